// vantel-cli run by a shell on hostile destinations and inputs: nothing it is given to write may
// be destroyed or reported written when it was not, and nothing it reads may be misread quietly.

#include "../TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct ShellRun {
    int status;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs the command line in the folder, with the program as $CLI and the data folder as $DATA.
ShellRun Shell(const std::string& command, const TempDir& dir) {
    const fs::path script = dir.Path() / ".script";
    const fs::path out = dir.Path() / ".out";
    const fs::path err = dir.Path() / ".err";
    std::ofstream(script) << "cd '" << dir.Path().string() << "'\nexport CLI='" << VANTEL_CLI
                          << "' DATA='" << VANTEL_DATA_DIR << "'\n"
                          << command << "\n";
    const int raw = std::system(
        ("bash '" + script.string() + "' > '" + out.string() + "' 2> '" + err.string() + "'")
            .c_str());
    ShellRun run{WEXITSTATUS(raw), ReadFile(out), ReadFile(err)};
    for (const fs::path& file : {script, out, err}) {
        fs::remove(file);
    }
    return run;
}

const std::string kTime =
    "$CLI time --amount 10000 --deposit 2006-12-02 --withdrawal 2008-12-16 --term 12";
const std::string kFailingTime =
    "$CLI time --amount 10000 --deposit 2008-12-16 --withdrawal 2006-12-02 --term 12";

std::string Expected(const TempDir& dir, const std::string& format) {
    return Shell(kTime + " --format " + format, dir).out;
}

// The files left in the folder but those a case made itself: no temporary may stay behind.
std::vector<std::string> Leftovers(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        if (entry.path().filename().string().starts_with(".vantel-")) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

struct DestinationCase {
    const char* name;
    friend void PrintTo(const DestinationCase& c, std::ostream* os) { *os << c.name; }
    std::string setUp;   // shell commands run first
    std::string run;     // the program's run, onto the destination
    int status;          // of the run
    std::string check;   // shell commands that must then succeed
    std::string content; // of the file "f" afterwards ("csv", "old+csv" or bytes), or "" to skip
};

// A file of the test's own in /dev/shm, a regular file where its name suggests a device.
const std::string kShmFile =
    "s=$(mktemp /dev/shm/vantel-test.XXXXXX) && echo $s > shm && echo old > $s";
const std::string kShm = "$(cat shm)";

class OutputDestination : public testing::TestWithParam<DestinationCase> {};

TEST_P(OutputDestination, isWrittenAsTheShellWouldAndNeverDestroyed) {
    const DestinationCase& c = GetParam();
    TempDir dir;
    const std::string csv = Expected(dir, "csv");
    ASSERT_EQ(Shell(c.setUp, dir).status, 0);
    const ShellRun run = Shell(c.run, dir);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(Shell(c.check, dir).status, 0) << c.check;
    if (!c.content.empty()) {
        const std::string expected = c.content == "csv"       ? csv
                                     : c.content == "old+csv" ? "old\n" + csv
                                                              : c.content;
        EXPECT_EQ(ReadFile(dir.Path() / "f"), expected);
    }
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, OutputDestination,
    testing::Values(
        DestinationCase{"aPrivateFileKeepsItsMode", "echo old > f && chmod 600 f",
                        kTime + " --format csv --output f", 0, "test \"$(stat -c %a f)\" = 600",
                        "csv"},
        DestinationCase{"aSymlinkIsFollowedAndStaysALink", "echo old > f && ln -s f link",
                        kTime + " --format csv --output link", 0, "test -L link", "csv"},
        DestinationCase{"hardLinksAllSeeTheNewContent", "echo old > f && ln f g",
                        kTime + " --format csv --output g", 0, "test f -ef g && cmp f g", "csv"},
        DestinationCase{"aNameOfTheLongestLength", "true",
                        kTime + " --format csv --output $(printf 'n%.0s' {1..255})", 0,
                        "test -s $(printf 'n%.0s' {1..255})", ""},
        DestinationCase{"aFifoIsWrittenToItsReader", "mkfifo fifo && (cat fifo > f &)",
                        kTime + " --format csv --output fifo && sleep 0.2", 0, "test -p fifo",
                        "csv"},
        DestinationCase{"aProcessSubstitution", "true",
                        kTime + " --format csv --output >(cat > f) && sleep 0.2", 0, "true", "csv"},
        DestinationCase{"standardOutputByName", "true",
                        kTime + " --format csv --output /dev/stdout > f", 0, "true", "csv"},
        DestinationCase{"aFailedRunKeepsTheOldFile", "echo old > f", kFailingTime + " --output f",
                        1, "true", "old\n"},
        // What the destination is decides, not how it is spelled.
        DestinationCase{"aFileUnderDevShmIsReplacedOnlyOnSuccess", kShmFile,
                        kFailingTime + " --output " + kShm, 1,
                        "test \"$(cat " + kShm + ")\" = old && " + kTime +
                            " --format csv --output " + kShm + " && cp " + kShm + " f && rm " +
                            kShm + " && ! ls -A /dev/shm | grep -q '^\\.vantel-'",
                        "csv"},
        DestinationCase{"aFileThroughProcSelfCwdIsReplacedOnlyOnSuccess", "echo old > f",
                        kFailingTime + " --output /proc/self/cwd/f", 1,
                        "test \"$(cat f)\" = old && " + kTime +
                            " --format csv --output /proc/self/cwd/f",
                        "csv"},
        DestinationCase{"standardOutputByNameKeepsTheShellsAppend", "echo old > f",
                        kTime + " --format csv --output /dev/stdout >> f", 0, "true", "old+csv"},
        DestinationCase{"aFailedPdfKeepsTheOldFile", "echo old > f",
                        kFailingTime + " --format pdf --output f", 1, "true", "old\n"},
        DestinationCase{"aMissingFolderWritesNothing", "true", kTime + " --output missing/f", 1,
                        "test ! -e missing", ""},
        DestinationCase{"helpOnAFullDevice", "true", "$CLI --help > /dev/full", 1, "true", ""},
        DestinationCase{"versionOnAFullDevice", "true", "$CLI --version > /dev/full", 1, "true",
                        ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A command that reads a table file x and writes where it is told.
struct Reader {
    const char* name;
    std::string setUp; // makes x
    std::string run;   // with IN and OUT for the input and the output
};

const Reader kReaders[] = {
    {"batch",
     "printf 'id,product,amount,deposit,withdrawal\\n1,flexible,500,2015-01-01,2016-01-01\\n' > x",
     "$CLI batch IN OUT"},
    {"ledger",
     "printf 'D8,C20,N14.2,N14.2\\r\\nd,s,a,b\\r\\n20050601,a,10000,\\r\\n20050901,b,-3000,\\r\\n' "
     "> x",
     "$CLI ledger IN OUT"},
    {"grid", "printf 'a,b\\n1,2\\n' > x", "$CLI grid IN --layout csv --format csv OUT"},
};

// How the output names the input: each either works, the input read whole before it is replaced,
// or is refused before anything is written.
struct OverInput {
    const char* name;
    std::string setUp; // after x is made
    std::string in;
    std::string out;
    bool refused;
    std::string check; // shell commands that must then succeed
};

const OverInput kOverInputs[] = {
    {"theSameName", "true", "x", "--output x", false, "true"},
    {"throughASymlink", "ln -s x link", "link", "--output x", false, "test -L link"},
    {"ontoASymlink", "ln -s x link", "x", "--output link", false, "test -L link"},
    {"aHardLink", "ln x h", "x", "--output h", false, "test x -ef h"},
    {"throughProc", "true", "x", "--output /proc/self/cwd/x", false, "true"},
    {"standardOutputAppendedToIt", "true", "x", "--output /dev/stdout >> x", true, "true"},
    {"readFromStandardInput", "true", "- < x", "--output /dev/stdout >> x", true, "true"},
};

std::string Filled(std::string text, const std::string& in, const std::string& out) {
    text.replace(text.find("IN"), 2, in);
    text.replace(text.find("OUT"), 3, out);
    return text;
}

class OutputIsInput : public testing::TestWithParam<std::tuple<Reader, OverInput>> {};

TEST_P(OutputIsInput, worksOrIsRefusedAndNothingIsLost) {
    const auto& [reader, way] = GetParam();
    TempDir dir;
    ASSERT_EQ(Shell(reader.setUp + " && cp x before && " + way.setUp, dir).status, 0);
    const ShellRun expected = Shell(Filled(reader.run, "before", ""), dir);
    const ShellRun run = Shell(Filled(reader.run, way.in, way.out), dir);
    if (way.refused) {
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("输出文件就是输入文件："), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(dir.Path() / "x"), ReadFile(dir.Path() / "before"));
    } else {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadFile(dir.Path() / "x"), expected.out);
    }
    EXPECT_EQ(Shell(way.check, dir).status, 0) << way.check;
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Hostile, OutputIsInput,
                         testing::Combine(testing::ValuesIn(kReaders),
                                          testing::ValuesIn(kOverInputs)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Device files and a full disk, made in a mount namespace of the test's own so that the machine's
// own /dev is never at stake.
class PrivateMounts : public testing::Test {
  protected:
    void SetUp() override {
        if (Shell("unshare -m true", dir).status != 0) {
            GTEST_SKIP() << "no private mount namespace can be made here (unshare -m failed)";
        }
    }
    // Runs the commands inside a fresh namespace.
    ShellRun Inside(const std::string& commands) {
        return Shell("unshare -m bash -c 'mount --make-rprivate / && " + commands + "'", dir);
    }
    TempDir dir;
};

TEST_F(PrivateMounts, aDeviceIsWrittenInPlaceAndNeverReplaced) {
    const ShellRun run = Inside("mount -t tmpfs none /dev && mknod -m 666 /dev/null c 1 3 && "
                                "mknod -m 666 /dev/full c 1 7 && " +
                                kTime + " --output /dev/null && test -c /dev/null && ! " + kTime +
                                " --format pdf --output /dev/full 2> err && test -c /dev/full && "
                                "grep -q 无法写入文件：/dev/full err");
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(PrivateMounts, aFullDiskKeepsAHardLinkedFileByteForByte) {
    const ShellRun run = Inside(
        "mkdir small && mount -t tmpfs -o size=64k none small && "
        "head -c 40000 /dev/urandom > small/f && ln small/f small/g && cp small/f before && "
        "(echo id,product,amount,deposit,withdrawal; for i in $(seq 2000); do echo "
        "$i,flexible,500,2015-01-01,2016-01-01; done) > book.csv && ! $CLI batch book.csv "
        "--output small/g 2> err && grep -q 无法写入文件：small/g err && cmp small/f before && "
        "test small/f -ef small/g && test -z \"$(ls -A small | grep -v '^[fg]$')\"");
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(PrivateMounts, aFullDiskFailsTheRunAndKeepsTheOldPdf) {
    const ShellRun run = Inside("mkdir small && mount -t tmpfs -o size=16k none small && "
                                "echo old > small/f.pdf && ! " +
                                kTime +
                                " --format pdf --output small/f.pdf && "
                                "test \"$(cat small/f.pdf)\" = old && "
                                "test -z \"$(ls -A small | grep -v f.pdf)\"");
    EXPECT_EQ(run.status, 0) << run.err;
}

// A run ended by any signal that ends a program removes its temporaries: the output's, beside
// it, and standard input's copy of a FIFO, in the temporary folder. The run is caught while it
// waits on the FIFO.
TEST(Interrupted, removesEveryTemporary) {
    for (const char* signal : {"INT", "TERM", "HUP", "QUIT", "ABRT", "PIPE", "ALRM", "USR1"}) {
        TempDir dir;
        // Job control, so that the background run takes SIGINT as a foreground one would.
        const ShellRun run =
            Shell("set -m; ulimit -c 0; mkdir tmp && mkfifo in.dhf\n"
                  "TMPDIR=$PWD/tmp $CLI grid in.dhf --format csv --output out.csv &\n"
                  "pid=$!; exec 3> in.dhf\n"
                  "for i in $(seq 100); do test -n \"$(ls -A tmp)\" && break; sleep 0.05; done\n"
                  "ls -A tmp . > seen; kill -" +
                      std::string(signal) +
                      " $pid\n"
                      "(sleep 10; kill -KILL $pid) 2> /dev/null & wait $pid; echo $? > status\n"
                      "echo $((128 + $(kill -l " +
                      signal + "))) > want",
                  dir);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(ReadFile(dir.Path() / "seen").find(".vantel-"), std::string::npos)
            << "the run was stopped before it made its temporaries";
        EXPECT_EQ(ReadFile(dir.Path() / "status"), ReadFile(dir.Path() / "want")) << signal;
        EXPECT_EQ(Leftovers(dir), std::vector<std::string>()) << signal;
        EXPECT_TRUE(fs::is_empty(dir.Path() / "tmp")) << signal;
        EXPECT_FALSE(fs::exists(dir.Path() / "out.csv")) << signal;
    }
}

// The ways a run ends on its own: a reader that goes away, a file-size limit. No temporary stays,
// and an old file keeps its content.
TEST(Interrupted, aClosedPipeOrAFileSizeLimitLeavesNoTemporary) {
    TempDir dir;
    const std::string book = "(echo id,product,amount,deposit,withdrawal; for i in $(seq 20000); "
                             "do echo $i,flexible,500,2015-01-01,2016-01-01; done) > book.csv";
    ASSERT_EQ(Shell(book + " && mkdir tmp && echo old > f", dir).status, 0);
    for (const std::string format : {"text", "csv"}) {
        const ShellRun piped = Shell("TMPDIR=$PWD/tmp $CLI batch - --format " + format +
                                         " < book.csv | head -n 1 > /dev/null; "
                                         "echo ${PIPESTATUS[0]}",
                                     dir);
        EXPECT_TRUE(piped.out == "141\n" || piped.out == "0\n") << format << piped.out;
        EXPECT_TRUE(fs::is_empty(dir.Path() / "tmp")) << format;
    }
    const ShellRun limited =
        Shell("ulimit -f 64; TMPDIR=$PWD/tmp $CLI batch book.csv --format text --output f", dir);
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "无法写入文件：f\n");
    EXPECT_EQ(ReadFile(dir.Path() / "f"), "old\n");
    EXPECT_TRUE(fs::is_empty(dir.Path() / "tmp"));
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>());
}

// A file with other hard links keeps its inode and gets the new content copied in: a failure on
// the way, here the file-size limit past the old size, leaves the old bytes and the links.
TEST(CopyIn, aFailureLeavesTheOldBytesAndTheLinks) {
    TempDir dir;
    ASSERT_EQ(Shell("head -c 30000 /dev/urandom > f && ln f g && cp f before && "
                    "(echo id,product,amount,deposit,withdrawal; for i in $(seq 3000); do echo "
                    "$i,flexible,500,2015-01-01,2016-01-01; done) > book.csv",
                    dir)
                  .status,
              0);
    const ShellRun run = Shell("ulimit -f 40; $CLI batch book.csv --output g", dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Shell("cmp f before && test f -ef g", dir).status, 0);
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>());
    // And with room, every link sees the new content.
    EXPECT_EQ(
        Shell("$CLI batch book.csv --output g && test f -ef g && ! cmp -s f before", dir).status,
        0);
}

// A thread the system will not start leaves fewer workers, and an address space too small for
// the workers is told in words: never an abort.
TEST(Threads, aLimitGivesFewerWorkersOrAClearError) {
    TempDir dir;
    // The program and its data copied where another user can run them: the process limit holds
    // only for a user other than root.
    ASSERT_EQ(Shell("(echo id,product,amount,deposit,withdrawal; for i in $(seq 5000); do echo "
                    "$i,flexible,500,2015-01-01,2016-01-01; done) > book.csv && cp $CLI . && "
                    "mkdir data && cp $DATA/*.dhf data/ && chmod -R a+rX .",
                    dir)
                  .status,
              0);
    const ShellRun alone = Shell("$CLI batch book.csv", dir);
    const ShellRun fewProcesses =
        Shell("VANTEL_DATA_DIR=$PWD/data setpriv --reuid=65534 --regid=65534 --clear-groups "
              "bash -c 'ulimit -u 3; ./vantel-cli batch book.csv --jobs 8'",
              dir);
    EXPECT_EQ(fewProcesses.status, 0) << fewProcesses.err;
    EXPECT_EQ(fewProcesses.out, alone.out);
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's shadow memory does not fit an address-space limit";
#endif
    for (const char* kilobytes : {"150000", "400000", "3000000"}) {
        const ShellRun small =
            Shell(std::string("ulimit -v ") + kilobytes + "; $CLI batch book.csv --jobs 256", dir);
        if (small.status == 0) {
            EXPECT_EQ(small.out, alone.out) << kilobytes;
        } else {
            EXPECT_EQ(small.status, 1) << kilobytes;
            EXPECT_EQ(small.err, "内存不足：请给程序更多内存，或用--jobs少开工作线程\n")
                << kilobytes;
        }
    }
}

struct InputCase {
    const char* name;
    friend void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }
    std::string command;
    int status;
    std::string err; // exactly, when it fails
};

class HostileInput : public testing::TestWithParam<InputCase> {};

TEST_P(HostileInput, isReadRightOrRefusedWithItsName) {
    TempDir dir;
    const ShellRun run = Shell(GetParam().command, dir);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    if (GetParam().status != 0) {
        EXPECT_EQ(run.err, GetParam().err);
        EXPECT_EQ(run.out, "");
    }
}

const std::string kLedger = "$DATA/vantelhq.dhf";

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileInput,
    testing::Values(
        // Standard input in every role is read in the rate-table form, as the files are.
        InputCase{"ledgerFromStandardInput",
                  "cmp <($CLI ledger - < " + kLedger + " 2>&1) <($CLI ledger " + kLedger + " 2>&1)",
                  0, ""},
        InputCase{"ratesFromStandardInput",
                  "cmp <(" + kTime + " --rates - < $DATA/vantel利率.dhf | head -n -1) <(" + kTime +
                      ")",
                  0, ""},
        InputCase{"taxFromStandardInput",
                  "cmp <(" + kTime + " --tax - < $DATA/vantel利息税率.dhf) <(" + kTime + ")", 0,
                  ""},
        // grid streams CSV and JSON from standard input, judging lines past the first megabyte
        // as they come.
        InputCase{"gridStreamsStandardInput",
                  "cmp <($CLI grid - --layout dhf --format json < $DATA/vantel利率.dhf) <($CLI "
                  "grid $DATA/vantel利率.dhf --format json)",
                  0, ""},
        InputCase{
            "aUtf8LineLateInAGbkStream",
            "(printf 'D8,C20,N14.2\\n日期,摘要,金额\\n' | iconv -t gbk; yes 20240101,存入,100 | "
            "head -n 70000 | iconv -t gbk; echo 20240101,结息,) | $CLI grid - --layout dhf "
            "--format csv > /dev/null",
            1, "-: 第70003行是UTF-8编码，前面的行已按GBK读出：请把整个文件另存为UTF-8或GBK\n"},
        // A calculation's output goes out as it is made: a full device fails the run.
        InputCase{"aScheduleOntoAFullDevice", kTime + " --format json > /dev/full", 1,
                  "无法写入标准输出\n"},
        InputCase{"emptyStandardInput", "$CLI ledger - < /dev/null", 1, "-: 标准输入没有内容\n"},
        InputCase{
            "aGbkLedgerWithUtf8LinesAppended",
            "cp " + kLedger + " l.dhf && echo 20080101,支取,-100 >> l.dhf && $CLI ledger l.dhf", 1,
            "l.dhf: 文件混用两种编码：第2行是GBK，第4行是UTF-8：请把整个文件另存为UTF-8或GBK\n"},
        InputCase{"escapesInAFileName", "$CLI ledger $'a\\e[2J\\n.dhf'", 1,
                  "a\\x1B[2J\\x0A.dhf: File not found\n"},
        InputCase{"escapesInAnOutputName", kTime + " --output $'no/\\e]0;x\\a'", 1,
                  "无法写入文件：no/\\x1B]0;x\\x07\n"},
        InputCase{"escapesInTheDataFolder", "VANTEL_DATA_DIR=$'/no\\x9b' " + kTime, 1,
                  "vantel利率.dhf 不在以下位置：/no\\x9B\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostileEnvironment, relativeXdgFoldersAreIgnored) {
    TempDir dir;
    const ShellRun run =
        Shell("mkdir -p rel/vantel && cp $DATA/* rel/vantel/ && cp $CLI . && "
              "HOME=$PWD XDG_DATA_HOME=rel XDG_DATA_DIRS=rel ./vantel-cli time --amount 1 "
              "--deposit 2006-12-02 --withdrawal 2008-12-16 --term 12",
              dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.find("rel"), std::string::npos) << run.err;
}

TEST(HostileEnvironment, aRateFileFoundThroughTheDataFolderIsNamed) {
    TempDir dir;
    const ShellRun run = Shell("VANTEL_DATA_DIR=$DATA " + kTime, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("利率表：人民银行基准利率（" + std::string(VANTEL_DATA_DIR) +
                           "/vantel利率.dhf）"),
              std::string::npos);
}

} // namespace
