// Books and tables of any shape, from files, devices and standard input as it comes: every row is
// priced or told why not, a book that breaks off is told apart from one with bad rows, memory
// stays bounded, and nothing is read in the wrong encoding without a word.

#include "../TempDir.h"
#include "RunCli.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string kCli = VANTEL_CLI;
const std::string kHeader = "id,product,amount,deposit,withdrawal,name\n";

std::string Row(int id, const std::string& name = "x") {
    return std::to_string(id) + ",flexible,500,2015-01-01,2016-01-01," + name + "\n";
}

std::string Rows(int from, int to) {
    std::string rows;
    for (int id = from; id <= to; ++id) {
        rows += Row(id);
    }
    return rows;
}

struct BookCase {
    const char* name;
    std::string book;    // written as book.csv
    std::string command; // run by the shell in the folder; $CLI is the program
    int status;
    std::string err; // exactly
    std::string out; // exactly, unless empty
};

void PrintTo(const BookCase& c, std::ostream* os) {
    *os << c.name;
}

Result RunCase(const BookCase& c, const TempDir& dir) {
    dir.Write("book.csv", c.book);
    return Shell("cd '" + dir.Path().string() + "' && CLI='" + kCli + "' && " + c.command, dir);
}

struct CutShortCase {
    const char* name;
    std::string book;      // written as book.csv
    std::string arguments; // of the batch
    bool standardInput;    // the book comes on standard input
    std::string err;       // exactly
    int linesWritten;      // the header and the rows before the fault
};

void PrintTo(const CutShortCase& c, std::ostream* os) {
    *os << c.name;
}

class BookCutShort : public testing::TestWithParam<CutShortCase> {};

// A book that breaks off in a fault of its own: the rows before the fault are written, the status
// is 3, the message names the line and the rows written, and --output replaces nothing.
TEST_P(BookCutShort, writesTheRowsBeforeTheFaultAndSaysWhere) {
    const CutShortCase& c = GetParam();
    TempDir dir;
    dir.Write("book.csv", c.book);
    dir.Write("out.csv", "old\n");
    const std::string run = "cd '" + dir.Path().string() + "' && " + kCli + " batch " +
                            c.arguments + (c.standardInput ? " - < book.csv" : " book.csv");
    const Result shown = Shell(run + " > shown.txt", dir);
    EXPECT_EQ(shown.status, 3);
    EXPECT_EQ(shown.err, c.err);
    const std::string out = FileBytes((dir.Path() / "shown.txt").string());
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.linesWritten);
    const Result intoFile = Shell(run + " --output out.csv", dir);
    EXPECT_EQ(intoFile.status, 3);
    EXPECT_EQ(FileBytes((dir.Path() / "out.csv").string()), "old\n");
}

const std::string kQuoteFault =
    "的引号不合CSV规则：带引号的字段要以引号结束，字段里的引号要写成两个";

std::string ManyLines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += std::string(99, 'y') + "\n";
    }
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    HostileBooks, BookCutShort,
    testing::Values(
        // The quote opens on line 4 and is never closed: the fault is told there, not at the end.
        CutShortCase{"aQuoteNeverClosed", kHeader + Rows(1, 2) + "3,flexible,\"500\n" + Rows(4, 6),
                     "", false, "book.csv: 第4行" + kQuoteFault + "；账本在此中断，已写出2行\n", 3},
        CutShortCase{"aStrayQuoteAfterManyBlocks", kHeader + Rows(1, 3000) + "3001,fle\"xible\n",
                     "--format json", false,
                     "book.csv: 第3002行" + kQuoteFault + "；账本在此中断，已写出3000行\n", 3000},
        // Text measures the book first: the fault comes before anything is written.
        CutShortCase{"aQuoteFaultInText", kHeader + Rows(1, 5) + "6,\"x\"y\n", "--format text",
                     false, "book.csv: 第7行" + kQuoteFault + "；账本在此中断，已写出0行\n", 0},
        CutShortCase{"aQuoteFaultFromStandardInput", kHeader + Rows(1, 2) + "3,\"x\"y\n", "", true,
                     "-: 第4行" + kQuoteFault + "；账本在此中断，已写出2行\n", 3},
        // A record that never ends is stopped at the longest record a table may have.
        CutShortCase{"aQuotedFieldToTheEndOfALargeBook",
                     kHeader + Row(1) + "2,\"" + ManyLines(20000), "", false,
                     "book.csv: 第3行起的一条记录超过1 MB，不是本程序能读的表格（引号没有配对？）；"
                     "账本在此中断，已写出1行\n",
                     2},
        // Standard input judged as it comes: the rows before the line that contradicts them.
        CutShortCase{"aGbkLineAfterUtf8Lines",
                     kHeader + Row(1, "张三") + Row(2) +
                         "3,flexible,500,2015-01-01,2016-01-01,\xD5\xC5\n",
                     "", true,
                     "-: 第4行是GBK编码，前面的行已按UTF-8读出：请把整个文件另存为UTF-8或GBK；"
                     "账本在此中断，已写出2行\n",
                     3},
        CutShortCase{"aLineThatIsNotTheEncodingNamed", kHeader + Row(1) + Row(2, "张三"),
                     "--encoding gbk", true,
                     "-: 第3行不是--encoding指明的GBK编码；账本在此中断，已写出1行\n", 2}),
    [](const auto& info) { return std::string(info.param.name); });

class BookRefused : public testing::TestWithParam<BookCase> {};

// A book whose header or bytes cannot be a book is refused before any row, naming the file.
TEST_P(BookRefused, beforeAnyRowWithTheFilesName) {
    TempDir dir;
    const Result run = RunCase(GetParam(), dir);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.err, GetParam().err);
    EXPECT_EQ(run.out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    HostileBooks, BookRefused,
    testing::Values(
        BookCase{"aSecondProductColumn", "id,product,amount,product\n1,time,100,flexible\n",
                 "$CLI batch book.csv", 1,
                 "book.csv: 表头的第4列和第2列都叫product：每个列名只能有一列\n", ""},
        BookCase{"anOptionColumnTwice", "product,amount,deposit,amount\n", "$CLI batch book.csv", 1,
                 "book.csv: 表头的第4列和第2列都叫amount：每个列名只能有一列\n", ""},
        BookCase{"aColumnNamedAfterAFigure", "product,amount,interest\n", "$CLI batch book.csv", 1,
                 "book.csv: 表头的第3列叫interest，与批量计算写出的结果列同名：请给它改个名字\n",
                 ""},
        BookCase{"aColumnNamedError", "error,product\n", "$CLI batch book.csv", 1,
                 "book.csv: 表头的第1列叫error，与批量计算写出的结果列同名：请给它改个名字\n", ""},
        // A field without end, from a device or standard input, at the longest line a table may
        // have; neither fills the memory nor the disk first.
        BookCase{"zerosOnStandardInput", "", "head -c 3000000 /dev/zero | $CLI batch -", 1,
                 "-: 第1行超过1 MB，不是本程序能读的表格（文件没有换行？）\n", ""},
        BookCase{"aDeviceNamedAsTheBook", "", "$CLI batch /dev/zero", 1,
                 "/dev/zero: 第1行超过1 MB，不是本程序能读的表格（文件没有换行？）\n", ""},
        BookCase{"aDeviceReadTwiceForText", "", "$CLI batch /dev/zero --format text", 1,
                 "/dev/zero: 第1行超过1 MB，不是本程序能读的表格（文件没有换行？）\n", ""},
        BookCase{"aDeviceThroughGrid", "", "$CLI grid /dev/zero --layout csv --format text", 1,
                 "/dev/zero: 第1行超过1 MB，不是本程序能读的表格（文件没有换行？）\n", ""},
        // Text is for a person: a line a megabyte wide is refused before anything is written.
        BookCase{"aTextLineTooWide",
                 "id,product,note,more\n1,time," + std::string(600000, 'a') +
                     ",\n2,time,b,\n3,time,," + std::string(600000, 'c') + "\n",
                 "$CLI batch book.csv --format text", 1,
                 "book.csv: 文本的每行会有1200061个字符宽，超过1 MB：请用--format csv或json\n",
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The batch's own cells never start a spreadsheet formula; the user's cells stay as they are.
TEST(HostileBooks, errorCellsBeginWithAWordAndTheUsersCellsStayTheirBytes) {
    TempDir dir;
    const std::string book = dir.Write("book.csv", "id,product,amount,deposit,term\n"
                                                   "=1+1,time,100,2015-01-01,\n"
                                                   "@x,time,100,2015-01-01,7\n"
                                                   "-2,flexible,abc,2015-01-01,\n");
    const Result run = RunCli({"batch", book});
    EXPECT_EQ(run.out, "id,interest,tax,afterTax,error\r\n"
                       "=1+1,,,,错误：--withdrawal is required\r\n"
                       "@x,,,,\"错误：--term: 7 not in {3,6,12,24,36,60}\"\r\n"
                       "-2,,,,错误：--withdrawal is required\r\n");
}

// Standard input's rows go out as they are read, before the input ends: the writer of the book
// is still waiting when the first rows come back.
TEST(HostileBooks, standardInputRowsComeOutBeforeTheInputEnds) {
    TempDir dir;
    for (const std::string command : {"batch - --jobs 1", "batch - --jobs 3 --format json",
                                      "grid - --layout csv --format csv"}) {
        const Result run = Shell(
            "cd '" + dir.Path().string() + "' && rm -f in out && mkfifo in && (" + kCli + " " +
                command + " < in > out &) && exec 3> in && printf '" + kHeader + Row(1, "first") +
                "' >&3 && for i in $(seq 200); do grep -q first out && break; sleep 0.05; done; "
                "grep -c first out; printf '" +
                Row(2, "second") + "' >&3; exec 3>&-; sleep 0.5; grep -c second out",
            dir);
        EXPECT_EQ(run.out, "1\n1\n") << command;
    }
}

class StandardInputEncoding : public testing::TestWithParam<BookCase> {};

// Plain ASCII fits both encodings: however long the ASCII head, the first line that is not ASCII
// decides, and only a real contradiction is refused.
TEST_P(StandardInputEncoding, theFirstLineThatIsNotAsciiDecides) {
    TempDir dir;
    const Result run = RunCase(GetParam(), dir);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    EXPECT_EQ(run.err, GetParam().err);
    EXPECT_EQ(run.out, GetParam().out);
}

const std::string kLongAsciiHead = kHeader + Rows(1, 40000);

INSTANTIATE_TEST_SUITE_P(
    HostileBooks, StandardInputEncoding,
    testing::Values(
        BookCase{"utf8AfterALongAsciiHead", kLongAsciiHead + Row(40001, "张三"),
                 "$CLI batch - < book.csv 2> /dev/null | tail -n 1", 0, "",
                 "40001,张三,8.25,0.00,508.25,\r\n"},
        BookCase{"gbkAfterALongAsciiHead", kLongAsciiHead + Row(40001, "张三"),
                 "iconv -t gbk book.csv | $CLI batch - 2> /dev/null | tail -n 1", 0, "",
                 "40001,张三,8.25,0.00,508.25,\r\n"},
        BookCase{"gridUtf8AfterALongAsciiHead", kLongAsciiHead + Row(40001, "张三"),
                 "$CLI grid - --layout csv --format csv < book.csv | tail -n 1", 0, "",
                 "40001,flexible,500,2015-01-01,2016-01-01,张三\r\n"},
        // A line that reads as either was read as GBK: a later UTF-8 line asks for the encoding.
        BookCase{"eitherThenUtf8", kHeader + Row(1, "café") + Row(2, "张三"),
                 "$CLI batch - < book.csv > /dev/null", 3,
                 "-: 第3行是UTF-8编码，第2行已按GBK读出（它也能读作UTF-8）：请用--encoding "
                 "utf-8指明编码；账本在此中断，已写出1行\n",
                 ""},
        BookCase{"gridWithTheEncodingNamed", kHeader + Row(1, "café"),
                 "$CLI grid - --layout csv --format csv --encoding utf-8 < book.csv | tail -n 1", 0,
                 "", "1,flexible,500,2015-01-01,2016-01-01,café\r\n"},
        BookCase{"eitherWithTheEncodingNamed", kHeader + Row(1, "café") + Row(2, "张三"),
                 "$CLI batch - --encoding utf-8 < book.csv 2> /dev/null | cut -d, -f2", 0, "",
                 "name\ncafé\n张三\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The sharding recipe with the book's encoding named gives the bytes of one run, though the late
// shards hold only names that would read as either encoding.
TEST(HostileBooks, shardsWithTheEncodingNamedGiveTheBytesOfOneRun) {
    TempDir dir;
    std::string book = kHeader + Row(0, "张三");
    for (int id = 1; id <= 3000; ++id) {
        book += Row(id, id < 1500 ? "x" : "Zoé");
    }
    dir.Write("book.csv", book);
    const std::string cd = "cd '" + dir.Path().string() + "' && ";
    const Result whole = Shell(cd + kCli + " batch book.csv", dir);
    const Result sharded = Shell(
        cd + "{ head -n 1 book.csv | " + kCli +
            " batch - --encoding utf-8; parallel --pipe --header : --keep-order --block 20k " +
            kCli + " batch - --no-header --encoding utf-8 < book.csv; }",
        dir);
    EXPECT_EQ(sharded.out, whole.out);
    EXPECT_NE(whole.out.find("3000,Zoé,"), std::string::npos);
}

class RateFileCell : public testing::TestWithParam<BookCase> {};

// A cell of a rate or tax file that is no number is named by its file and line; where the
// certificate's rate can stand in for it, the message says so.
TEST_P(RateFileCell, thatIsNoNumberIsNamedByItsFileAndLine) {
    TempDir dir;
    const Result run = RunCase(GetParam(), dir);
    std::string err = GetParam().err;
    if (const std::size_t folder = err.find("$PWD"); folder != std::string::npos) {
        err.replace(folder, 4, dir.Path().string());
    }
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.out, "");
}

// The data folder with one line of a file changed: sed on its UTF-8 text, written back in GBK.
std::string DataWith(const std::string& file, const std::string& edit) {
    return "mkdir data && cp '" + std::string(VANTEL_DATA_DIR) + "'/*.dhf data/ && iconv -f gbk '" +
           std::string(VANTEL_DATA_DIR) + "/" + file + "' | sed '" + edit +
           "' | iconv -t gbk > 'data/" + file + "' && VANTEL_DATA_DIR=$PWD/data ";
}

INSTANTIATE_TEST_SUITE_P(
    HostileBooks, RateFileCell,
    testing::Values(
        BookCase{"aTermRate", "",
                 DataWith("vantel利率.dhf", "4s/8.64/8.6x/") +
                     "$CLI time --amount 1000 --deposit 1990-09-01 --withdrawal 1991-09-01 "
                     "--term 12",
                 1, "vantel利率.dhf第4行的“8.6x”不是利率：请输入存单上的利率（--rate）\n", ""},
        BookCase{"theDemandRate", "",
                 DataWith("vantel利率.dhf", "4s/2.16/2.1x/") +
                     "$CLI time --amount 1000 --deposit 1990-09-01 --withdrawal 1990-12-15 "
                     "--term 3 --no-rollover",
                 1, "vantel利率.dhf第4行的“2.1x”不是利率\n", ""},
        BookCase{"aProductRate", "",
                 DataWith("vantel利率-储种.dhf", "4s/3.33/3.3x/") +
                     "$CLI recurring --monthly 100 --deposit 1999-01-01 --term 12",
                 1, "vantel利率-储种.dhf第4行的“3.3x”不是利率：请输入存单上的利率（--rate）\n", ""},
        BookCase{"aRowDate", "",
                 DataWith("vantel利率.dhf", "4s/1990,8,21/1990,8,x/") +
                     "$CLI time --amount 1000 --deposit 1990-09-01 --withdrawal 1991-09-01 "
                     "--term 12",
                 1, "vantel利率.dhf第4行的“1990,8,x”不是年、月、日：请输入存单上的利率（--rate）\n",
                 ""},
        BookCase{"aTaxRate", "",
                 DataWith("vantel利息税率.dhf", "4s/,20/,2o/") +
                     "$CLI time --amount 1000 --deposit 1990-09-01 --withdrawal 1991-09-01 "
                     "--term 12",
                 1, "$PWD/data/vantel利息税率.dhf: 第4行的“2o”不是税率\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
