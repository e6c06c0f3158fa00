#include "../TempDir.h"
#include "Zdyzh/Zdyzh.h"
#include "rtl/errors.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

const char kTooLarge[] = "表格超出本程序能容纳的大小（6700万个单元格或384 MB）；"
                         "vantel-cli grid 可以逐行转换任意大小的表格";

std::string Repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

std::string LoadError(const TempDir& dir, const std::string& name, const std::string& bytes) {
    Zdyzh::Grid grid;
    try {
        Zdyzh::LoadTableFile(dir.Write(name, bytes), grid);
    } catch (const rtl::Exception& e) {
        return e.what();
    }
    return "no error";
}

// A wide row followed by many empty lines would repeat its cells in every row below.
TEST(HostileFiles, shortLinesUnderAWideRow_failInsteadOfExhaustingMemory) {
    TempDir dir;
    const int columns = 5000;
    const std::string header = std::string("C1").append(Repeat(",C1", columns - 1)) + "\n";
    const std::string titles = std::string("t").append(Repeat(",t", columns - 1)) + "\n";
    EXPECT_EQ(LoadError(dir, "wide.dhf", header + titles + std::string(20000, '\n')), kTooLarge);
    EXPECT_EQ(LoadError(dir, "wide.txt",
                        header.substr(0, 2) + Repeat("`C1", columns - 1) + "\n" +
                            Repeat("t`", columns) + "\n" + std::string(20000, '\n')),
              kTooLarge);
}

struct TooLargeCase {
    const char* name;
    std::string bytes;
    std::string message;
};

class TooLargeTable : public testing::TestWithParam<TooLargeCase> {};

// Each is refused before it has filled memory, by what it would hold rather than by its cells.
TEST_P(TooLargeTable, isRefusedAsBeyondWhatTheProgramHolds) {
    TempDir dir;
    EXPECT_EQ(LoadError(dir, "t.dhf", GetParam().bytes), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    HostileFiles, TooLargeTable,
    testing::Values(
        // One long cell that every empty line below repeats.
        TooLargeCase{"aLongCellRepeated",
                     "D8,C20\nd,s\n20240101," + std::string(100000, 'x') + "\n" +
                         std::string(5000, '\n'),
                     kTooLarge},
        // Few cells a row, but twelve million rows of them.
        TooLargeCase{"millionsOfLineFeeds", "C1,C1\nx,y\n1,2\n" + std::string(12000000, '\n'),
                     kTooLarge},
        TooLargeCase{"aHeadingOfAbsurdWidth", "C1" + Repeat(",C1", 40000) + "\n",
                     "表格有40001列，超过本程序能读的32767列"}),
    [](const auto& info) { return std::string(info.param.name); });

// Short lines repeating the row above are the format's own rule, however many the file has.
TEST(HostileFiles, shortLinesUnderAModestRow_load) {
    TempDir dir;
    const std::string header = std::string("C4").append(Repeat(",C4", 19)) + "\n";
    const std::string titles = std::string("t").append(Repeat(",t", 19)) + "\n";
    EXPECT_EQ(LoadError(dir, "short.dhf", header + titles + Repeat("1990,4,15\n", 6000)),
              "no error");
    EXPECT_EQ(LoadError(dir, "empty.dhf", header + titles + std::string(400, '\n')), "no error");
}

TEST(HostileFiles, ordinaryFilesStayWithinTheBudget) {
    TempDir dir;
    const std::string rows = Repeat("2006,8,19,0.72,1.80,2.25,2.52,3.06,3.69,4.14\n", 5000);
    EXPECT_EQ(LoadError(dir, "rates.dhf",
                        "N4.0,N2.0,N2.0,C0,C3,C6,C12,C24,C36,C60\n"
                        "y,m,d,a,b,c,d,e,f,g\n" +
                            rows),
              "no error");
    EXPECT_EQ(LoadError(dir, "empty.dhf", "C1,C1,C1\nx,y,z\n" + Repeat(",,\n", 1000)), "no error");
    EXPECT_EQ(LoadError(dir, "twolines.dhf", "C1,C1,C1\nx,y,z\n"), "no error");
}

// Memo fields of length 0 still show a number: two thousand of them in records of one byte each
// would make 80 million cells out of 100 kilobytes.
TEST(HostileFiles, dbfWithZeroLengthFieldsInTinyRecords_fails) {
    TempDir dir;
    const int fields = 2000;
    const int records = 40000;
    const int headerLength = 32 + 32 * fields + 1;
    std::string bytes(32, '\0');
    bytes[4] = static_cast<char>(records & 0xFF);
    bytes[5] = static_cast<char>(records >> 8);
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    for (int k = 0; k < fields; ++k) {
        std::string descriptor(32, '\0');
        descriptor[0] = 'M';
        descriptor[11] = 'M';
        bytes += descriptor;
    }
    bytes += '\r' + std::string(records, ' ');
    EXPECT_EQ(LoadError(dir, "memo.dbf", bytes), kTooLarge);
}

using Rows = std::vector<std::vector<std::string>>;

class CollectedRows : public Zdyzh::RowWriter {
  public:
    void Write(std::span<const std::string_view> cells) override {
        rows.emplace_back(cells.begin(), cells.end());
    }
    Rows rows;
};

struct CsvCase {
    const char* name;
    std::string bytes;
    Rows rows;           // when it loads
    std::string message; // when it is refused
};

class StrictCsv : public testing::TestWithParam<CsvCase> {};

TEST_P(StrictCsv, keepsEveryFieldOrNamesTheLineItCannotRead) {
    TempDir dir;
    CollectedRows collected;
    Zdyzh::RowStream stream(collected);
    std::string message;
    try {
        Zdyzh::StreamTableFile(dir.Write("t.csv", GetParam().bytes), stream, "csv");
    } catch (const rtl::Exception& error) {
        message = error.what();
    }
    EXPECT_EQ(message, GetParam().message);
    if (message.empty()) {
        EXPECT_EQ(collected.rows, GetParam().rows);
    }
}

const char kBadQuotes[] = "行的引号不合CSV规则：带引号的字段要以引号结束，字段里的引号要写成两个";

INSTANTIATE_TEST_SUITE_P(
    HostileFiles, StrictCsv,
    testing::Values(
        // A bank export's title line above the wider table.
        CsvCase{"aLongerRecordWidensTheTable",
                "title\r\na,b,c\r\n1,2,3\r\n",
                {{"title", "", ""}, {"a", "b", "c"}, {"1", "2", "3"}},
                ""},
        CsvCase{"aMarkBeforeAQuotedField", "\xEF\xBB\xBF\"x,y\",z\n", {{"x,y", "z"}}, ""},
        CsvCase{"aStrayQuote", "a,b\nc,d\"e\ng,h\n", {}, std::string("第2") + kBadQuotes},
        CsvCase{
            "aQuotedFieldNeverClosed", "a,b\n\"c,d\ng,h\n", {}, std::string("第2") + kBadQuotes},
        // The fault is told where its quote opened, not where the reader noticed it.
        CsvCase{"aQuotedFieldClosedLinesLaterWithJunk",
                "a,b\nc,\"d\ne\nf\"x,g\n",
                {},
                std::string("第2") + kBadQuotes},
        CsvCase{"aSecondFieldOpenedAfterARecordOfManyLines",
                "a,\"b\nb\",c\n1,2,\"3\n4\n",
                {},
                std::string("第3") + kBadQuotes},
        // A quoted field that runs to the end of a large file is stopped at the longest record.
        CsvCase{"aQuoteOpenedBeforeManyLines",
                "a,b\n\"" + Repeat(std::string(99, 'x') + "\n", 20000),
                {},
                "第2行起的一条记录超过1 MB，不是本程序能读的表格（引号没有配对？）"},
        CsvCase{"aLineWithoutEnd",
                "a,b\n" + std::string((1 << 20) + 1, 'x'),
                {},
                "第2行超过1 MB，不是本程序能读的表格（文件没有换行？）"},
        CsvCase{"noLineFeedsAtAll",
                std::string(3 << 20, '\0'),
                {},
                "第1行超过1 MB，不是本程序能读的表格（文件没有换行？）"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
