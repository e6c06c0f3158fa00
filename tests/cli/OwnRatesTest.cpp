// The saver's own rows over a bundled set: added and removed with vantel-cli rates, they change
// every command's figures exactly as the same row in a rate file would.

#include "../TempDir.h"
#include "RunCli.h"
#include "rtl/gbk.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

namespace {

// The user's data folder, fresh for each test.
class OwnRates : public ::testing::Test {
  protected:
    // Points the data home at this test's folder before any command runs, so that rows already
    // kept by the user neither change the figures nor get changed. The old value is copied into a
    // string because the setenv call may invalidate the pointer getenv returned.
    void SetUp() override {
        if (const char* kept = std::getenv("XDG_DATA_HOME")) {
            kept_ = kept;
        }
        setenv("XDG_DATA_HOME", home_.Path().c_str(), 1);
    }
    // Puts the environment back for later tests in the same process. A variable that was unset is
    // unset again, not left empty, as the two can mean different things to a program.
    void TearDown() override {
        if (kept_) {
            setenv("XDG_DATA_HOME", kept_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }
    // Where the own rows for big-banks are kept: the file carries the set's Chinese name, not its
    // code. Tests use it to see whether a row was kept and to plant broken files. It does not
    // cover the rows of other sets.
    std::string OwnFile() const {
        return (home_.Path() / "vantel/自行添加利率/大型银行挂牌利率.dhf").string();
    }

    // home_ stands in for the data home; dir_ holds the books and rate files a test writes, so
    // they never mix with what the program keeps.
    TempDir home_;
    TempDir dir_;

  private:
    // Empty when XDG_DATA_HOME was not set at all, which TearDown must tell from a value.
    std::optional<std::string> kept_;
};

// A command's figures, without what names the rate set: the cells and the summary.
std::string Figures(std::vector<std::string> args) {
    args.insert(args.end(), {"--format", "json"});
    const Result result = RunCli(args);
    // EXPECT, since ASSERT cannot be used in a function that returns a value. After a failed run,
    // parse throws on output that is not JSON, which fails the test as well.
    EXPECT_EQ(result.status, 0) << result.err;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    return json["cells"].dump() + json.value("summary", "");
}

struct Command {
    const char* name;
    std::vector<std::string> args;
};

// The dates are chosen around the row of 2025-09-01 that the first test adds: deposits made after
// it, and deposits made before it but withdrawn after it. The first entry must stay one whose rate
// the row changes, because that test uses kCommands[0] to prove the row has an effect.
const Command kCommands[] = {
    {"oneYearAfterTheRow",
     {"time", "--amount", "10000", "--deposit", "2025-10-01", "--withdrawal", "2026-12-01",
      "--term", "12"}},
    {"oneYearAcrossTheRow",
     {"time", "--amount", "10000", "--deposit", "2025-03-01", "--withdrawal", "2027-03-01",
      "--term", "12"}},
    {"threeMonthsRolledOver",
     {"time", "--amount", "5000", "--deposit", "2025-06-15", "--withdrawal", "2026-02-01", "--term",
      "3"}},
    {"flexible",
     {"flexible", "--amount", "8000", "--deposit", "2025-04-01", "--withdrawal", "2026-05-01"}},
    {"compare",
     {"compare", "--amount", "10000", "--deposit", "2025-10-01", "--withdrawal", "2027-10-01"}},
};

// Takes the figures before the row, compares the own row with a rate file holding the same row,
// then removes it and compares with the first figures. before is matched to kCommands by index, so
// both loops must run in the same order.
TEST_F(OwnRates, anAddedRow_givesTheFiguresOfTheSameRowInARateFile_andRemovingItRestoresThem) {
    std::vector<std::string> before;
    for (const Command& command : kCommands) {
        std::vector<std::string> args = command.args;
        args.insert(args.end(), {"--rate-set", "big-banks"});
        before.push_back(Figures(args));
    }
    // Only two rates are given; the rate file below must therefore repeat the other five from the
    // last bundled row.
    const Result added = RunCli(
        {"rates", "add", "--rate-set", "big-banks", "--date", "2025-09-01", "C0=0.10", "C12=1.00"});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_NE(added.out.find("大型银行挂牌利率＋自行添加1行"), std::string::npos) << added.out;

    // The bundled table with the row the saver gave, the other rates as they stood.
    const std::string bundled = FileBytes(VANTEL_DATA_DIR "/vantel利率-大型银行.dhf");
    // The line break is added only when the bundled file does not end in one; without it the new
    // row would run on from the last. The row is plain ASCII, so it has the same bytes in GBK and
    // UTF-8. 0.10 is C0 and 1.00 is C12.
    const std::string rateFile =
        dir_.Write("same.dhf", bundled + (bundled.ends_with('\n') ? "" : "\n") +
                                   "2025,9,1,0.10,0.65,0.85,1.00,1.05,1.25,1.30\n");
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        SCOPED_TRACE(kCommands[i].name);
        std::vector<std::string> own = kCommands[i].args;
        own.insert(own.end(), {"--rate-set", "big-banks"});
        std::vector<std::string> file = kCommands[i].args;
        file.insert(file.end(), {"--rates", rateFile});
        EXPECT_EQ(Figures(own), Figures(file));
    }
    std::vector<std::string> changed = kCommands[0].args;
    changed.insert(changed.end(), {"--rate-set", "big-banks"});
    // Equal figures alone would not show that the row counts. This deposit of 2025-10-01 has a
    // 12-month term, so it must take 1.00.
    EXPECT_NE(Figures(changed), before[0]) << "the row changes the year's rate";
    // The batch prices its rows on the same set.
    const std::string book = dir_.Write("book.csv", "product,amount,deposit,withdrawal,term\n"
                                                    "time,10000,2025-10-01,2026-12-01,12\n"
                                                    "flexible,8000,2025-04-01,2026-05-01,\n");
    const Result ownBook = RunCli({"batch", book, "--rate-set", "big-banks"});
    ASSERT_EQ(ownBook.status, 0) << ownBook.err;
    // The whole output is compared here, not only the figures.
    EXPECT_EQ(ownBook.out, RunCli({"batch", book, "--rates", rateFile}).out);

    ASSERT_EQ(RunCli({"rates", "remove", "--rate-set", "big-banks", "--date", "2025-09-01"}).status,
              0);
    // Removing the last own row removes the file too, not just its content.
    EXPECT_FALSE(std::filesystem::exists(OwnFile()));
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        std::vector<std::string> args = kCommands[i].args;
        args.insert(args.end(), {"--rate-set", "big-banks"});
        EXPECT_EQ(Figures(args), before[i]) << kCommands[i].name;
    }
}

TEST_F(OwnRates, aProductsRow_isTheListedRate_andTheNameSaysSo) {
    const std::vector<std::string> recurring = {
        "recurring",  "--monthly", "500", "--deposit",  "2025-07-01", "--withdrawal",
        "2026-07-01", "--term",    "12",  "--rate-set", "big-banks"};
    // Without an own row the run fails, so the success further down can come only from the added
    // L12.
    EXPECT_EQ(RunCli(recurring).status, 1) << "the large banks' list stops in 2024";
    // A question mark is accepted in place of a rate and is kept in the file as it is.
    ASSERT_EQ(RunCli({"rates", "add", "--rate-set", "big-banks", "--date", "2025-06-01", "L12=1.10",
                      "D36=?"})
                  .status,
              0);
    std::vector<std::string> typed = recurring;
    typed.insert(typed.end(), {"--rate", "1.10"});
    // The own row must act just as the same rate typed with --rate.
    EXPECT_EQ(Figures(recurring), Figures(typed));

    std::vector<std::string> json = recurring;
    json.insert(json.end(), {"--format", "json"});
    const nlohmann::json out = nlohmann::json::parse(RunCli(json).out);
    // Counts rows, not rates: L12 and D36 share one date.
    EXPECT_EQ(out["inputs"]["ownRows"], 1);
    EXPECT_NE(out["inputs"]["rateSetName"].get<std::string>().find("＋自行添加1行"),
              std::string::npos);

    // A second row on the same day gives more rates, and what it repeats it replaces.
    ASSERT_EQ(
        RunCli({"rates", "add", "--rate-set", "big-banks", "--date", "2025-06-01", "L12=1.20"})
            .status,
        0);
    // The file is kept in GBK, hence the conversion. It has the three date columns and then only
    // the columns the saver has used. Both adds share one line: L12 went from 1.10 to 1.20, while
    // D36 stays from the first.
    EXPECT_EQ(rtl::GbkToUtf8(FileBytes(OwnFile())),
              "N4.0,N2.0,N2.0,L12,D36\n年,月,日,零存整取等一年,大额存单三年\n2025,6,1,1.20,?\n");
}

// An argument that cannot be parsed, such as a missing equals sign or 30 February, ends with
// status 2. One that parses but holds a rate out of range or a column the set lacks ends with
// status 1.
TEST_F(OwnRates, refusals_nameWhatIsWrong_andKeepNothing) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {"columnTheSetLacks", {"--date", "2025-09-01", "D36=3.1"}, 1, "人民银行基准利率"},
        {"rateAbove30",
         {"--rate-set", "big-banks", "--date", "2025-09-01", "C12=31"},
         1,
         "利率“31”不是0到30之间的数"},
        {"rateNotANumber",
         {"--rate-set", "big-banks", "--date", "2025-09-01", "C12=1,5"},
         1,
         "利率“1,5”不是0到30之间的数"},
        {"negativeRate",
         {"--rate-set", "big-banks", "--date", "2025-09-01", "C12=-1"},
         1,
         "不是0到30之间的数"},
        {"noEquals",
         {"--rate-set", "big-banks", "--date", "2025-09-01", "C12"},
         2,
         "'C12' is not CODE=RATE"},
        {"notADate", {"--rate-set", "big-banks", "--date", "2025-02-30", "C12=1"}, 2, "--date"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        std::vector<std::string> args = {"rates", "add"};
        args.insert(args.end(), each.args.begin(), each.args.end());
        const Result result = RunCli(args);
        EXPECT_EQ(result.status, each.status);
        EXPECT_NE(result.err.find(each.message), std::string::npos) << result.err;
        // The cases share one data home, so this is checked after each of them and not once at the
        // end.
        EXPECT_FALSE(std::filesystem::exists(OwnFile()));
    }
    const Result none =
        RunCli({"rates", "remove", "--rate-set", "big-banks", "--date", "2025-09-01"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "自行添加的利率中没有2025-09-01的一行\n");
}

TEST_F(OwnRates, aBrokenFile_isRefusedByName_andTheBundledSetStays) {
    const std::vector<std::string> time = {"time",       "--amount",     "10000",      "--deposit",
                                           "2025-10-01", "--withdrawal", "2026-12-01", "--term",
                                           "12",         "--rate-set",   "big-banks"};
    // Taken before the broken file exists, as the figures each case must still give.
    const std::string bundled = Figures(time);
    // No rates add has run in this test, so the folder has to be made by hand.
    std::filesystem::create_directories(std::filesystem::path(OwnFile()).parent_path());
    const struct {
        const char* name;
        const char* bytes;
        const char* message;
    } cases[] = {
        {"rateNotANumber", "N4.0,N2.0,N2.0,C12\n年,月,日,一年\n2025,9,1,abc\n",
         "第3行的“abc”不是利率"},
        {"notADate", "N4.0,N2.0,N2.0,C12\n年,月,日,一年\n2025,13,1,1.00\n", "第3行"},
        {"columnTheSetLacks", "N4.0,N2.0,N2.0,X9\n年,月,日,某\n2025,9,1,1.00\n", "没有X9列"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the program reads them. Opening it again replaces the previous case's content.
        std::ofstream(OwnFile(), std::ios::binary) << each.bytes;
        std::vector<std::string> args = time;
        args.insert(args.end(), {"--format", "json"});
        const Result result = RunCli(args);
        // A broken own file is only a warning on standard error; the calculation still succeeds.
        EXPECT_EQ(result.status, 0);
        EXPECT_NE(result.err.find("无法载入自行添加的利率（" + OwnFile()), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find(each.message), std::string::npos) << result.err;
        const nlohmann::json json = nlohmann::json::parse(result.out);
        // Built the same way as in Figures, which cannot be used here because the test needs the
        // error text of the same run.
        EXPECT_EQ(json["cells"].dump() + json.value("summary", ""), bundled);
        EXPECT_FALSE(json["inputs"].contains("ownRows"));
    }
}

TEST_F(OwnRates, aSetOfOnesOwn_beginsAsTheBundledSet_andTakesItsOwnRows) {
    const std::vector<std::string> time = {"time",       "--amount",   "10000",
                                           "--deposit",  "2025-10-01", "--withdrawal",
                                           "2026-12-01", "--term",     "12"};
    // Copies the common arguments on each call, so one set's name never carries over to the next
    // run.
    const auto on = [&time](const std::string& set) {
        std::vector<std::string> args = time;
        args.insert(args.end(), {"--rate-set", set});
        return args;
    };
    EXPECT_EQ(RunCli(on("邮储银行")).status, 2) << "no such set yet";
    const Result created = RunCli({"rates", "new", "邮储银行", "--from", "big-banks"});
    ASSERT_EQ(created.status, 0) << created.err;
    // With no own rows yet, the new set must price as the set it was made from.
    EXPECT_EQ(Figures(on("邮储银行")), Figures(on("big-banks")));

    ASSERT_EQ(RunCli({"rates", "add", "--rate-set", "邮储银行", "--date", "2025-09-01", "C12=1.20"})
                  .status,
              0);
    EXPECT_NE(Figures(on("邮储银行")), Figures(on("big-banks")));
    std::vector<std::string> json = on("邮储银行");
    json.insert(json.end(), {"--format", "json"});
    const Result named = RunCli(json);
    // Searched in the raw text, so the order of the two keys and the lack of spaces are checked as
    // well.
    EXPECT_NE(named.out.find("\"ownSet\":\"邮储银行\",\"rateSetName\":\"邮储银行＋自行添加1行\""),
              std::string::npos)
        << named.out;
    EXPECT_NE(named.out.find("\"rate\":\"1.20\""), std::string::npos);
    // The batch takes it too.
    const std::string book = dir_.Write("book.csv", "product,amount,deposit,withdrawal,term\n"
                                                    "time,10000,2025-10-01,2026-12-01,12\n");
    const Result batch = RunCli({"batch", book, "--rate-set", "邮储银行"});
    EXPECT_EQ(batch.status, 0) << batch.err;
    // 10000 at 1.20 % for the year to 2026-10-01 gives 120.00. The other 0.86 is for the 61 days
    // until 2026-12-01, which fits 0.05 % on 10120 over 61/360 of a year (0.857).
    EXPECT_NE(batch.out.find("120.86,0.00,10120.86"), std::string::npos) << batch.out;

    // Names already in use, by the set just made or by a bundled set's code or Chinese name, and
    // names that would not make a plain visible file name.
    for (const char* taken :
         {"邮储银行", "big-banks", "大型银行挂牌利率", "", "../up", ".hidden", "a/b"}) {
        const Result refused = RunCli({"rates", "new", taken});
        EXPECT_EQ(refused.status, 1) << taken;
        EXPECT_NE(refused.err.find("利率表"), std::string::npos) << refused.err;
    }
    // Where "../up" would end up if it were joined to a folder directly under vantel.
    EXPECT_FALSE(std::filesystem::exists(home_.Path() / "vantel/up"));
}

} // namespace
