/*
 * Puts command lines to vantel-cli and checks what comes back: exit status, standard output and
 * standard error. RunCli takes the arguments as a list, while Shell serves the tests that need an
 * environment variable or a copied program. Expected results are mostly fixed texts, but a ledger
 * is also worked out inside the test through calc, Zdyzh and cli and compared with the program's
 * output. Input and output files go into a TempDir belonging to the test. Status 2 goes with
 * refused usage, such as an unknown format, and 1 with failures such as a missing rate file.
 */
#include "../TempDir.h"
#include "RunCli.h"
#include "Zdyzh/Zdyzh.h"
#include "calc/Catalogue.h"
#include "calc/Demand.h"
#include "calc/Tables.h"
#include "cli/Commands.h"
#include "cli/Output.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The shared example covers two full terms of 12 months and 14 days beyond them, so it yields term
// rows and an overdue row at once. The extra options go after the subcommand, since they are
// options of time.
std::vector<std::string> TimeArgs(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"time",         "--amount",   "10000",  "--deposit", "2006-12-02",
                                  "--withdrawal", "2008-12-16", "--term", "12"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(CliTime, text_printsAlignedColumnsThenTheSummary) {
    const Result result = RunCli(TimeArgs());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // Interest is earned on whole yuan. The second term starts from 10000 + 252.00 - 39.11 =
    // 10212.89 and earns 10212 × 3.87 % = 395.20; the last 14 days earn 10591 × 0.36 % × 14 / 360
    // = 1.48. The totals are rounded from the exact amounts and not summed from the cells: the
    // interest shown adds up to 648.68 and the tax to 55.95, a cent below each printed total.
    EXPECT_EQ(result.out, "期数   年利率(%)  税前利息(元)  利息税(元)\n"
                          "第1期  2.52       252.00        39.11\n"
                          "第2期  3.87       395.20        16.84\n"
                          "逾期   0.36       1.48          0.00\n"
                          "合计              648.69        55.96\n"
                          "本息合计（税后）：10592.73元\n");
}

TEST(CliTime, csvAndNoRollover) {
    const Result result = RunCli(TimeArgs({"--no-rollover", "--format", "csv"}));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.substr(0, result.out.find("\r\n")),
              "期数,年利率(%),税前利息(元),利息税(元)");
    // The overdue row directly after the first term shows that no second term was started.
    EXPECT_NE(result.out.find("第1期,2.52,252.00,39.11\r\n逾期,"), std::string::npos);
    // CSV carries the table only, without the summary sentence.
    EXPECT_EQ(result.out.find("本息合计"), std::string::npos);
}

TEST(CliFlexible, json_holdsEveryCellAndTheSummary) {
    // From 2006-12-02 to 2006-12-20 are 18 days: 10000 × 0.72 % × 18 / 360 = 3.60. Tax at 20 %
    // takes 0.72 and leaves 10002.88. Comparing raw text, not parsed JSON, also fixes the order of
    // the keys.
    const Result result = RunCli({"flexible", "--amount", "10000", "--deposit", "2006-12-02",
                                  "--withdrawal", "2006-12-20", "--format", "json"});
    EXPECT_EQ(result.status, 0);
    // The cells and the summary lead, exactly as they always did; the typed fields follow.
    EXPECT_EQ(result.out.substr(0, result.out.find(",\"inputs\"")),
              "{\"cells\":[[\"摘要\",\"年利率(%)\",\"税前利息(元)\",\"利息税(元)\"],"
              "[\"未到期\",\"0.72\",\"3.60\",\"0.72\"],"
              "[\"合计\",\"\",\"3.60\",\"0.72\"],[\"\",\"\",\"\",\"\"]],"
              "\"summary\":\"本息合计（税后）：10002.88元\"");
}

struct TypedJsonCase {
    const char* name;
    // Leaves out --amount and --format, which the test appends to every case. The subcommand must
    // therefore come first.
    std::vector<std::string> args;
    std::vector<std::string> kinds; // of the result rows, in order
    friend void PrintTo(const TypedJsonCase& c, std::ostream* os) { *os << c.name; }
};

class CliTypedJson : public testing::TestWithParam<TypedJsonCase> {};

// The rows add up to the totals as shown, and the after-tax total is the summary's figure.
TEST_P(CliTypedJson, rowsAndTotalsAgreeWithTheSummary) {
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--amount", "10000", "--format", "json"});
    const Result result = RunCli(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    const std::string summary = json["summary"];
    // Both sides come from the same run, so this holds the typed total and the sentence together
    // without fixing the figure itself.
    EXPECT_EQ(summary, "本息合计（税后）：" + json["totals"]["afterTax"].get<std::string>() + "元");
    std::vector<std::string> kinds;
    long double interest = 0;
    long double tax = 0;
    for (const auto& row : json["rows"]) {
        kinds.push_back(row["kind"]);
        interest += std::stold(row["interest"].get<std::string>());
        tax += std::stold(row["tax"].get<std::string>());
        EXPECT_TRUE(row.contains("rate"));
    }
    EXPECT_EQ(kinds, GetParam().kinds);
    // The rows are rounded one by one and the total separately, so they may differ by a cent or
    // so. With rollover on, the interest shown adds up to 648.68 against a total of 648.69; three
    // rows allow 0.033.
    EXPECT_NEAR(static_cast<double>(interest),
                std::stod(json["totals"]["interest"].get<std::string>()), 0.011 * kinds.size());
    EXPECT_NEAR(static_cast<double>(tax), std::stod(json["totals"]["tax"].get<std::string>()),
                0.011 * kinds.size());
    // The amount comes back as the text typed, with no decimals added. The other two are the names
    // of the defaults, since no case passes --rate-set or --rules.
    EXPECT_EQ(json["inputs"]["amount"], "10000");
    EXPECT_EQ(json["inputs"]["rateSet"], "benchmark");
    EXPECT_EQ(json["inputs"]["rules"], "vantel");
    // The cells of the total row are the typed totals.
    const auto& cells = json["cells"];
    // The row is found by its label because the number of rows above it varies with the schedule
    // and a blank row can follow it. In it, column 2 is the interest and column 3 the tax.
    const auto total =
        std::find_if(cells.begin(), cells.end(), [](const auto& row) { return row[0] == "合计"; });
    ASSERT_NE(total, cells.end());
    EXPECT_EQ((*total)[2], json["totals"]["interest"]);
    EXPECT_EQ((*total)[3], json["totals"]["tax"]);
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, CliTypedJson,
    testing::Values(TypedJsonCase{"rolloverOn",
                                  {"time", "--deposit", "2006-12-02", "--withdrawal", "2008-12-16",
                                   "--term", "12"},
                                  {"term", "term", "remainder"}},
                    TypedJsonCase{"rolloverOff",
                                  {"time", "--deposit", "2006-12-02", "--withdrawal", "2008-12-16",
                                   "--term", "12", "--no-rollover"},
                                  {"term", "remainder"}},
                    TypedJsonCase{
                        "flexible",
                        {"flexible", "--deposit", "2006-12-02", "--withdrawal", "2007-08-20"},
                        {"term", "remainder"}},
                    TypedJsonCase{"remainderOnly",
                                  {"time", "--deposit", "2006-12-02", "--withdrawal", "2007-03-01",
                                   "--term", "12"},
                                  {"remainder"}}),
    [](const testing::TestParamInfo<TypedJsonCase>& info) { return info.param.name; });

// Parsed objects are compared, so the order of keys does not matter here, but types do: term is a
// number and rollover a boolean, while amounts and rates are strings that keep their decimals.
TEST(CliJson, timeInputsAndRowsAreTyped) {
    const Result result = RunCli(TimeArgs({"--format", "json"}));
    const nlohmann::json json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["inputs"], nlohmann::json::parse(R"({"amount":"10000","deposit":"2006-12-02",
                  "withdrawal":"2008-12-16","term":12,"rollover":true,"rateSet":"benchmark",
                  "rules":"vantel"})"));
    // The second term runs over 29 February 2008 and so has 366 days, yet its interest is a full
    // year's, 10212 × 3.87 % = 395.20, and not a count of days.
    EXPECT_EQ(json["rows"][1],
              nlohmann::json::parse(R"({"kind":"term","label":"第2期","start":"2007-12-02",
                  "end":"2008-12-02","days":366,"rate":"3.87","interest":"395.20",
                  "tax":"16.84"})"));
    EXPECT_EQ(json["totals"], nlohmann::json::parse(
                                  R"({"interest":"648.69","tax":"55.96","afterTax":"10592.73"})"));
}

TEST(CliJson, compareAndLedgerAreTyped) {
    const Result compare = RunCli({"compare", "--amount", "10000", "--deposit", "2006-12-02",
                                   "--withdrawal", "2008-12-16", "--format", "json"});
    const nlohmann::json choices = nlohmann::json::parse(compare.out)["choices"];
    // Fourteen deposit choices, and 整存零取 and 存本取息 for each term and interval.
    ASSERT_EQ(choices.size(), 14u + 18u);
    // The list is sorted with the best choice first, so index 0 is the winner. Its 10592.73 is the
    // figure the time subcommand gives for the same dates.
    EXPECT_EQ(choices[0]["name"], "整存整取一年（自动转存）");
    EXPECT_EQ(choices[0]["afterTax"], "10592.73");

    TempDir dir;
    // The headings and the settlement mark are written as GBK bytes. The second line ends after
    // its mark, with no amount field, and must still be taken as a settlement.
    const std::string ledgerFile = dir.Write("ledger.dhf", "D8,C20,N14.2,N14.2\r\n"
                                                           "\xc8\xd5\xc6\xda,\xd5\xaa\xd2\xaa,"
                                                           "\xbd\xf0\xb6\xee,\xd3\xe0\xb6\xee\r\n"
                                                           "20061202,a,10000\r\n"
                                                           "20081216,\xbd\xe1\xcf\xa2\r\n");
    const Result ledger = RunCli({"ledger", ledgerFile, "--format", "json"});
    ASSERT_EQ(ledger.status, 0) << ledger.err;
    const nlohmann::json entries = nlohmann::json::parse(ledger.out)["entries"];
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["balance"], "10000.00");
    EXPECT_EQ(entries[1]["summary"], "结息");
    EXPECT_EQ(entries[1]["settlement"], true);
    // The settlement's credited amount is its interest less its tax.
    EXPECT_NEAR(std::stod(entries[1]["amount"].get<std::string>()),
                std::stod(entries[1]["interest"].get<std::string>()) -
                    std::stod(entries[1]["tax"].get<std::string>()),
                0.011);
    // Two heading rows come before the entries, so the second entry is row 3 of the cells. Column
    // 0 holds the line number, which puts the balance in column 4.
    EXPECT_EQ(entries[1]["balance"], nlohmann::json::parse(ledger.out)["cells"][3][4]);
}

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message; // the first line on standard error
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class CliFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(CliFailure, printsNothingAndExitsWithItsStatus) {
    const Result result = RunCli(GetParam().args);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), GetParam().message);
}

// Values of the right shape are still checked against the calendar: 2007-02-29 does not exist.
// Ledger files write dates as 20061202, but an option refuses that form. An unreadable amount ends
// with status 1, an unreadable date with 2. The path and the file name join into one string
// because VANTEL_DATA_DIR is a string literal.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliFailure,
    testing::Values(FailureCase{"amountNoNumber",
                                {"time", "--amount", "1..2", "--deposit", "2006-12-02",
                                 "--withdrawal", "2008-12-16", "--term", "12"},
                                1,
                                "'1..2' is not a valid floating point value"},
                    FailureCase{"withdrawalBeforeDeposit",
                                {"flexible", "--amount", "1", "--deposit", "2008-12-17",
                                 "--withdrawal", "2008-12-16"},
                                1,
                                "错误（取款日期早于存款日期）！"},
                    FailureCase{"rateFileMissing",
                                {"time", "--amount", "1", "--deposit", "2006-12-02", "--withdrawal",
                                 "2008-12-16", "--term", "12", "--rates", "/nonexistent/r.dhf"},
                                1,
                                "/nonexistent/r.dhf: File not found"},
                    // The window names such a file alike when it is chosen as the rate set.
                    FailureCase{"taxFileAsRateFile",
                                {"time", "--amount", "1", "--deposit", "2006-12-02", "--withdrawal",
                                 "2008-12-16", "--term", "12", "--rates",
                                 VANTEL_DATA_DIR "/vantel利息税率.dhf"},
                                1,
                                VANTEL_DATA_DIR
                                "/vantel利息税率.dhf: "
                                "不是利率文件：缺少C0、C3、C6、C12、C24、C36、C60列"},
                    FailureCase{"dateNotARealDay",
                                {"time", "--amount", "1", "--deposit", "2007-02-29", "--withdrawal",
                                 "2008-12-16", "--term", "12"},
                                2,
                                "--deposit: '2007-02-29' is not a real day as YYYY-MM-DD"},
                    FailureCase{"dateInAnotherForm",
                                {"flexible", "--amount", "1", "--deposit", "20061202",
                                 "--withdrawal", "2008-12-16"},
                                2,
                                "--deposit: '20061202' is not a real day as YYYY-MM-DD"},
                    FailureCase{"termNotOffered",
                                {"time", "--amount", "1", "--deposit", "2006-12-02", "--withdrawal",
                                 "2008-12-16", "--term", "18"},
                                2,
                                "--term: 18 not in {3,6,12,24,36,60}"},
                    FailureCase{"missingAmount",
                                {"time", "--deposit", "2006-12-02", "--withdrawal", "2008-12-16",
                                 "--term", "12"},
                                2,
                                "--amount is required"},
                    FailureCase{"unknownFormat",
                                {"flexible", "--amount", "1", "--deposit", "2006-12-02",
                                 "--withdrawal", "2008-12-16", "--format", "xml"},
                                2,
                                "--format: xml not in {text,csv,json,pdf}"},
                    FailureCase{"noCommand", {}, 2, "A subcommand is required"}),
    [](const auto& info) { return std::string(info.param.name); });

// GoogleTest builds a new fixture for each test, so tests do not share a directory.
class CliLedger : public testing::Test {
  protected:
    // Puts the layout line and the headings above the given lines and returns the file's path.
    // Every call in a test writes the same file name, so a ledger must be run before the next one
    // is written.
    std::string WriteLedger(const std::string& gbkLines) {
        return dir.Write("ledger.dhf",
                         "D8,C20,N14.2,N14.2\r\n\xC8\xD5\xC6\xDA,b,c,d\r\n" + gbkLines);
    }
    TempDir dir;
};

TEST_F(CliLedger, worksTheLedgerOutAsTheCalculateButtonDoes) {
    // 结息 in GBK is BD E1 CF A2.
    const std::string file = WriteLedger("20050601,a,10000,\r\n20050901,b,-3000,\r\n"
                                         "20051201,\xBD\xE1\xCF\xA2,,\r\n");
    const Result result = RunCli({"ledger", file, "--format", "csv"});
    EXPECT_EQ(result.status, 0);
    // The first 10000 earns 10000 × 0.72 % × 92 / 360 = 18.40 until September, which is 14.72
    // after 20 % tax, so the balance is 10000 + 14.72 - 3000 = 7014.72. The next 91 days earn 7014
    // × 0.72 % × 91 / 360, or 10.21 after tax. That is the amount filled in on the settlement
    // line.
    EXPECT_NE(result.out.find("1,20050601,a,10000,10000.00\r\n"
                              "2,20050901,b,-3000,7014.72\r\n"
                              "3,20051201,结息,10.21,7024.93\r\n"),
              std::string::npos);
    // CSV writes the grid's blank rows too, 22 lines in all. Text stops after the two heading rows
    // and the three entries.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 22);
    const Result text = RunCli({"ledger", file});
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 5);
}

TEST_F(CliLedger, failuresGoToStandardError) {
    // A line of commas alone is not an entry, so the ledger counts as not filled in.
    const Result empty = RunCli({"ledger", WriteLedger(",,,\r\n")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "请填写存入和支取情况后计算！\n");
    const std::string none = (dir.Path() / "none.dhf").string();
    const Result missing = RunCli({"ledger", none});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, none + ": File not found\n");
    // The date is cut by position into four, two and two characters. From 2005-09-01 that gives
    // '2005', '-0' and '9-'; '-0' still reads as an integer, so the message names '9-'.
    const Result dashes = RunCli({"ledger", WriteLedger("20050601,a,1,\r\n2005-09-01,b,1,\r\n")});
    EXPECT_EQ(dashes.status, 1);
    EXPECT_EQ(dashes.err, "'9-' is not a valid integer value\n");
}

// The ledger read and worked out a line at a time shows what the window shows working it out
// whole in its grid: every format, and a fault found late prints nothing but its message.
struct StreamedLedgerCase {
    const char* name;
    // Lines may stop early or hold text in the fifth column, and an amount or balance already
    // present may be overwritten by the run. Both ways of working must treat such leftovers alike.
    const char* lines; // GBK, below the headings
    const char* rules;
};

class StreamedLedger : public testing::TestWithParam<StreamedLedgerCase> {};

TEST_P(StreamedLedger, showsWhatTheWholeGridShows) {
    TempDir dir;
    const std::string file = dir.Write(
        "ledger.dhf",
        std::string("D8,C20,N14.2,N14.2,C4\r\n\xC8\xD5\xC6\xDA,b,c,d,e\r\n") + GetParam().lines);
    // The expected side loads the rate and tax tables itself and works in the test's own process.
    // It shares no output with the program being run.
    const calc::LoadedTables loaded =
        calc::LoadTables(std::string(VANTEL_DATA_DIR "/") + calc::kRateFile,
                         std::string(VANTEL_DATA_DIR "/") + calc::kTaxFile);
    // The string is built because comparing two char pointers would compare addresses and not the
    // words.
    const calc::RuleSet rules =
        std::string(GetParam().rules) == "bank" ? calc::RuleSet::Bank : calc::RuleSet::Vantel;
    Zdyzh::Grid grid = calc::TermResultGrid();
    Zdyzh::LoadRateTableFile(file, grid);
    // At least 22 rows are needed for the blank ones that CSV prints. A longer ledger keeps its
    // own count: 22 entries below two heading rows make 24.
    grid.SetRowCount(std::max(grid.RowCount(), 22));
    std::string fault;
    try {
        // The grid is changed in place. When this throws, it may be worked out only in part, so
        // from then on just the message is used and the grid is never printed.
        calc::WorkOutLedger(grid, loaded.View(rules));
    } catch (const std::exception& error) {
        fault = error.what();
    }
    for (const auto& [format, shown] :
         {std::pair{"csv", cli::Format::Csv}, std::pair{"text", cli::Format::Text},
          std::pair{"json", cli::Format::Json}}) {
        const Result result =
            RunCli({"ledger", file, "--format", format, "--rules", GetParam().rules});
        // A fault has to look the same in every format. If the program wrote rows as it went, an
        // error on the last line would leave earlier rows on standard output, which the empty
        // comparison rules out.
        if (!fault.empty()) {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, fault + "\n");
            continue;
        }
        // The rows as the grid prints them; the note, the JSON's inputs and entries follow.
        std::ostringstream printed;
        cli::Print(printed, {grid}, shown);
        std::string rows = printed.str();
        if (shown == cli::Format::Json) {
            // The program puts more keys after the cells, so the closing brace and line break are
            // cut from the expected text. What is left must be the start of the real output.
            rows.erase(rows.size() - 2); // "}\n"
        }
        EXPECT_EQ(result.status, 0) << result.err;
        // Only the beginning is compared, as long as the expected rows, because a note or further
        // keys may follow.
        EXPECT_EQ(result.out.substr(0, rows.size()), rows) << format;
    }
}

// 结息 in GBK is BD E1 CF A2.
INSTANTIATE_TEST_SUITE_P(
    Ledgers, StreamedLedger,
    testing::Values(
        StreamedLedgerCase{"settled",
                           "20050601,a,10000,9,x\r\n20050901,b,-3000,\r\n"
                           "20051201,\xBD\xE1\xCF\xA2,5,,y\r\n",
                           "vantel"},
        StreamedLedgerCase{"settledAsTheBanksDo",
                           "20050601,a,10000,\r\n20050901,b,-3000,\r\n"
                           "20051201,\xBD\xE1\xCF\xA2,,\r\n",
                           "bank"},
        // The run stops at the line without an amount, which shows the settlement; the
        // settlement line further down shows nothing.
        StreamedLedgerCase{"stoppedBeforeTheSettlementLine",
                           "20050601,a,10000,\r\n20050901,b,,\r\n20051001,c,5,\r\n"
                           "20051201,\xBD\xE1\xCF\xA2,7,\r\n",
                           "vantel"},
        StreamedLedgerCase{"unsettledPastTheTemplatesRows",
                           "20050601,a,1,\r\n20050602,a,1,\r\n20050603,a,1,\r\n20050604,a,1,\r\n"
                           "20050605,a,1,\r\n20050606,a,1,\r\n20050607,a,1,\r\n20050608,a,1,\r\n"
                           "20050609,a,1,\r\n20050610,a,1,\r\n20050611,a,1,\r\n20050612,a,1,\r\n"
                           "20050613,a,1,\r\n20050614,a,1,\r\n20050615,a,1,\r\n20050616,a,1,\r\n"
                           "20050617,a,1,\r\n20050618,a,1,\r\n20050619,a,1,\r\n20050620,a,1,\r\n"
                           "20050621,a,1,\r\n20050622,a,1,\r\n",
                           "vantel"},
        StreamedLedgerCase{"aFaultOnTheLastLine",
                           "20050601,a,10000,\r\n20050901,b,-3000,\r\n20051201,c,x1,\r\n",
                           "vantel"},
        StreamedLedgerCase{"booksOutOfOrder",
                           "20050601,a,10000,\r\n20050901,b,-3000,\r\n20050801,c,1,\r\n", "bank"},
        StreamedLedgerCase{"theFirstLineSettles", "20050601,\xBD\xE1\xCF\xA2,10,\r\n", "vantel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliGrid, printsAnyLayoutWithItsCursorInJson) {
    TempDir dir;
    // The two data lines have a different character between the columns, a space and a bar, and
    // both split after three characters as the C3 in the first line says. Positions count from
    // zero, so with two fixed rows the cursor at column 1, row 2 is on the first numbered line's
    // first value.
    const std::string fixed = dir.Write("t.sdf", "C3 C2\nabc de\nxyz|12\n");
    const Result json = RunCli({"grid", fixed, "--format", "json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, "{\"cells\":[[\"\",\"C3\",\"C2\"],[\"\",\"abc\",\"de\"],"
                        "[\"1\",\"xyz\",\"12\"]],\"fixedRows\":2,\"col\":1,\"row\":2}\n");
    const Result csv = RunCli({"grid", dir.Write("t.csv", "a,\"b,c\"\n"), "--format", "csv"});
    EXPECT_EQ(csv.out, "a,\"b,c\",\r\n"); // every comma counts a column, quoted or not
    const std::string badFile = dir.Write("t.dhf", "N8,C1\nx,y\n");
    const Result bad = RunCli({"grid", badFile});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, badFile + ": '' is not a valid integer value\n");
    // Without a file the command line is incomplete, which is status 2 and not the 1 of a file
    // that cannot be read.
    EXPECT_EQ(RunCli({"grid"}).status, 2);
}

TEST(CliPdf, writesThePrintedScheduleToTheOutputFile) {
    TempDir dir;
    const std::string pdf = (dir.Path() / "schedule.pdf").string();
    const Result result = RunCli(TimeArgs({"--format", "pdf", "--output", pdf}));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    // The empty file matters only for the path that Write returns. With .txt added, it names a
    // place in the same directory for pdftotext to write to.
    const std::string text = dir.Write("read.sh", "") + ".txt";
    ASSERT_EQ(std::system(("pdftotext '" + pdf + "' '" + text + "'").c_str()), 0);
    std::ifstream in(text);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(content.find("本息合计（税后）：10592.73元"), std::string::npos) << content;
    EXPECT_NE(content.find("395.20"), std::string::npos);
}

TEST(CliPdf, needsAnOutputFileAndOnlySchedulesOfferIt) {
    EXPECT_EQ(RunCli(TimeArgs({"--format", "pdf"})).status, 2);
    // The file x.dhf need not exist: an unreadable file would give status 1, so 2 shows that the
    // format was refused first.
    EXPECT_EQ(RunCli({"grid", "x.dhf", "--format", "pdf"}).status, 2);
    // Here the options are in order and only the writing fails, because the directory is missing.
    // Hence status 1 and a message with the path.
    const Result unwritable =
        RunCli(TimeArgs({"--format", "pdf", "--output", "/nonexistent/dir/s.pdf"}));
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err, "无法写入文件：/nonexistent/dir/s.pdf\n");
}

// Only a PDF or a chart needs Qt: the other outputs start without loading any of it.
TEST(CliStart, textCsvAndJson_loadNoQtNorIcu) {
    TempDir dir;
    for (const std::string format : {"text", "csv", "json"}) {
        // LD_DEBUG=files makes the glibc loader report on standard error each shared object it
        // handles, so the libraries really loaded can be read from there.
        const Result result = Shell("LD_DEBUG=files " + std::string(VANTEL_CLI) +
                                        " time --amount 10000 --deposit 2006-12-02 --withdrawal "
                                        "2008-12-16 --term 12 --format " +
                                        format,
                                    dir);
        EXPECT_EQ(result.status, 0) << format;
        // Guards the two checks that follow. If the loader reported nothing, for instance because
        // it ignores LD_DEBUG, the absence of Qt and ICU would prove nothing.
        EXPECT_NE(result.err.find("file=libc.so"), std::string::npos) << "LD_DEBUG said nothing";
        EXPECT_EQ(result.err.find("libQt"), std::string::npos) << format;
        EXPECT_EQ(result.err.find("libicu"), std::string::npos) << format;
    }
}

// A program copied away from its drawing library still works out the schedule, and says why it
// cannot draw it rather than leave a file half made.
TEST(CliPdf, withoutTheDrawingLibrary_namesItAndWritesNothing) {
    TempDir dir;
    const std::filesystem::path lone = dir.Path() / "vantel-cli";
    // Only the program is copied, so the drawing library is not beside it. Both tables are passed
    // by full path, which keeps the schedule independent of where the moved copy would look for
    // them.
    std::filesystem::copy_file(VANTEL_CLI, lone);
    const std::string tables = " --rates '" + std::string(VANTEL_DATA_DIR) +
                               "/vantel利率.dhf' --tax '" + std::string(VANTEL_DATA_DIR) +
                               "/vantel利息税率.dhf'";
    const std::string pdf = (dir.Path() / "s.pdf").string();
    const std::string time = "'" + lone.string() +
                             "' time --amount 10000 --deposit 2006-12-02 --withdrawal 2008-12-16 "
                             "--term 12" +
                             tables;
    const Result drawn = Shell(time + " --format pdf --output '" + pdf + "'", dir);
    EXPECT_EQ(drawn.status, 1);
    EXPECT_EQ(drawn.err, "无法载入绘图库vantel-pages.so：未找到\n");
    // The library has to be found before the output file is opened; otherwise an empty or partial
    // PDF would be left behind.
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // The same command without the PDF options must succeed, which shows that the library is
    // needed only when something is drawn.
    const Result text = Shell(time, dir);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("本息合计（税后）：10592.73元"), std::string::npos) << text.out;
}

// Every product of the catalogue is a subcommand of its own, listed in the help.
TEST(CliCatalogue, everyProductIsASubcommand) {
    const Result help = RunCli({"--help"});
    for (const calc::Product& product : calc::Catalogue()) {
        // The space after the command makes the match end with the name, so a longer word that
        // merely begins with it does not count.
        EXPECT_NE(help.out.find(std::string(product.command) + " "), std::string::npos)
            << product.command;
        EXPECT_NE(help.out.find(product.description), std::string::npos) << product.command;
        EXPECT_EQ(RunCli({product.command, "--help"}).status, 0) << product.command;
    }
}

TEST(CliCompare, listsEveryChoiceBestFirst) {
    const Result result = RunCli({"compare", "--amount", "10000", "--deposit", "2006-12-02",
                                  "--withdrawal", "2008-12-16", "--format", "csv"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1 + 14 + 18);
    // The inner find ends the first line, and the outer one starts two characters later, past its
    // line break. The result is the headings and the best choice, without the second line's own
    // ending.
    EXPECT_EQ(result.out.substr(0, result.out.find("\r\n", result.out.find("\r\n") + 2)),
              "存款方式,税前利息(元),利息税(元),本息合计（税后）(元),年化收益率（税后，%）,"
              "复利年化（%）\r\n"
              // 592.73 after tax over 745 days: 2.904 % a year, 2.861 % compounded.
              "整存整取一年（自动转存）,648.69,55.96,10592.73,2.90,2.86");
}

TEST(CliOutput, chineseCharactersTakeTwoColumns) {
    // The width is neither bytes nor characters: these two characters are six bytes in UTF-8 and
    // take four columns. Full-width brackets and the full-width colon also count as two, while
    // ASCII brackets and the per cent sign count as one.
    EXPECT_EQ(cli::DisplayWidth("合计"), 4u);
    EXPECT_EQ(cli::DisplayWidth("年利率(%)"), 9u);
    EXPECT_EQ(cli::DisplayWidth("本息合计（税后）："), 18u);
}

} // namespace

namespace {

TEST(CliConventions, rateSetAndRulesAreAppliedAndNamed) {
    const std::vector<std::string> args{
        "time",   "--amount", "10000",      "--deposit", "2024-01-10", "--withdrawal", "2025-01-10",
        "--term", "12",       "--rate-set", "big-banks", "--rules",    "bank"};
    const Result text = RunCli(args);
    ASSERT_EQ(text.status, 0) << text.err;
    // 10000 × 1.45 % = 145.00 for the year, and the total of 10145.00 shows that no tax is taken.
    // The line naming both conventions must follow the summary directly.
    EXPECT_NE(text.out.find("第1期  1.45       145.00"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("本息合计（税后）：10145.00元\n"
                            "利率表：大型银行挂牌利率；计息规则：银行规定\n"),
              std::string::npos)
        << text.out;

    std::vector<std::string> json = args;
    json.insert(json.end(), {"--format", "json"});
    const nlohmann::json inputs = nlohmann::json::parse(RunCli(json).out)["inputs"];
    EXPECT_EQ(inputs["rateSet"], "big-banks");
    EXPECT_EQ(inputs["rules"], "bank");
}

TEST(CliConventions, defaultsPrintNoLineAndBankRulesChangeTheFigure) {
    const Result own = RunCli(
        {"compare", "--amount", "10000", "--deposit", "2006-12-02", "--withdrawal", "2008-12-16"});
    EXPECT_EQ(own.out.find("利率表"), std::string::npos);
    // One convention that differs from the default is enough to bring the line out; the rate set
    // is left alone here.
    const Result bank = RunCli(TimeArgs({"--no-rollover", "--rules", "bank"}));
    EXPECT_NE(bank.out.find("计息规则：银行规定"), std::string::npos);
}

// Figures that run past the set's last change say how current its rates are, as the window's line
// does: on the conventions' line, or a line of its own under the default set; JSON ratesUntil.
TEST(CliConventions, figuresPastTheSetsLastChange_sayHowCurrentItsRatesAre) {
    struct Case {
        std::vector<std::string> args;
        const char* line; // "" where the set knows the whole stretch
    };
    // The first four stretches end after the last change of their set. The final one ends on
    // 2015-06-01, before the change of 2015-10-24, and so gets no remark. The recurring deposit
    // passes no withdrawal date, so its maturity decides.
    const Case cases[] = {
        {{"time", "--amount", "10000", "--deposit", "2025-06-01", "--withdrawal", "2026-06-01",
          "--term", "12", "--rate-set", "big-banks"},
         "利率表：大型银行挂牌利率；计息规则：本程序规则；利率截至2025-05-20\n"},
        {{"time", "--amount", "10000", "--deposit", "2015-06-01", "--withdrawal", "2016-06-01",
          "--term", "12"},
         "本息合计（税后）：10225.00元\n利率截至2015-10-24\n"},
        {{"recurring", "--monthly", "100", "--deposit", "2015-01-01", "--term", "12"},
         "利率截至2015-10-24\n"},
        {{"compare", "--amount", "10000", "--deposit", "2025-06-01", "--withdrawal", "2026-06-01",
          "--rate-set", "big-banks"},
         "；利率截至2025-05-20\n"},
        {{"time", "--amount", "10000", "--deposit", "2014-06-01", "--withdrawal", "2015-06-01",
          "--term", "12"},
         ""},
    };
    for (const Case& c : cases) {
        const Result text = RunCli(c.args);
        ASSERT_EQ(text.status, 0) << text.err;
        std::vector<std::string> json = c.args;
        json.insert(json.end(), {"--format", "json"});
        const nlohmann::json typed = nlohmann::json::parse(RunCli(json).out);
        if (*c.line) {
            // The expected text must be the very end of the output, so nothing may be printed
            // after the remark.
            EXPECT_EQ(text.out.substr(text.out.size() - std::string(c.line).size()), c.line)
                << text.out;
            const std::string line(c.line);
            // The line ends in a date of ten characters and a line break. Starting 11 from the end
            // and taking 10 gives the date alone, for example 2015-10-24.
            EXPECT_EQ(typed["ratesUntil"], line.substr(line.size() - 11, 10));
        } else {
            EXPECT_EQ(text.out.find("利率截至"), std::string::npos) << text.out;
            // Where nothing is to be said the key is left out altogether, not set to null or an
            // empty string.
            EXPECT_FALSE(typed.contains("ratesUntil"));
        }
    }
}

// rates show: every table of the set as one, a row for each day any of them changes, each rate
// as the set has it on that day; a rate file shows its own rows.
TEST(CliRates, showListsEveryRateInForceOnEachChange) {
    const Result bundled = RunCli({"rates", "show", "--format", "json"});
    ASSERT_EQ(bundled.status, 0) << bundled.err;
    const nlohmann::json json = nlohmann::json::parse(bundled.out);
    EXPECT_EQ(json["inputs"]["rateSet"], "benchmark");
    // An unknown date returns a null value. Looking up a code in it gives null again, so the
    // comparison fails with a readable message instead of stopping the test.
    const auto row = [&json](const std::string& date) {
        for (const nlohmann::json& each : json["rows"]) {
            if (each["date"] == date) {
                return each["rates"];
            }
        }
        return nlohmann::json();
    };
    // A change of the products' table carries the deposit rates then in force.
    EXPECT_EQ(row("2015-08-26")["C12"], "1.75");
    EXPECT_EQ(row("2015-08-26")["T7"], "1.35");
    EXPECT_EQ(row("2015-10-24")["C12"], "1.50");
    EXPECT_EQ(json["cells"][0][0], "日期");
    // The rows run from oldest to newest. The last is the day that the remark on ratesUntil gives
    // for the same set.
    EXPECT_EQ(json["cells"].back()[0], "2015-10-24");

    TempDir dir;
    const std::string file =
        dir.Write("mine.dhf", "N4.0,N2.0,N2.0,C0,C3,C6,C12,C24,C36,C60,D36\r\n"
                              "年,月,日,活期,三个月,六个月,一年,二年,三年,五年,大额存单三年\r\n"
                              "2020,1,1,0.30,1.35,1.55,1.75,2.25,2.75,2.75,3.35\r\n"
                              "2021,6,1,0.25,1.35,1.55,1.75,2.25,2.75,2.75,\r\n");
    const Result own = RunCli({"rates", "show", "--rates", file, "--format", "csv"});
    ASSERT_EQ(own.status, 0) << own.err;
    // Year, month and day become one date column in ISO form. The second row has no value in the
    // last column, and it stays empty rather than carrying on the 3.35 from the row above.
    EXPECT_EQ(own.out, "日期,活期,三个月,六个月,一年,二年,三年,五年,大额存单三年\r\n"
                       "2020-01-01,0.30,1.35,1.55,1.75,2.25,2.75,2.75,3.35\r\n"
                       "2021-06-01,0.25,1.35,1.55,1.75,2.25,2.75,2.75,\r\n");
    EXPECT_EQ(RunCli({"rates"}).status, 2);
}

TEST(CliRates, chart_drawsAColumnsHistory_asSvgOrPng) {
    TempDir dir;
    const std::string svg = (dir.Path() / "c12.svg").string();
    // The ending of the output name chooses the kind of drawing, here SVG and further down PNG.
    const Result drawn =
        RunCli({"rates", "chart", "--rate-set", "big-banks", "--code", "L36", "--output", svg});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const std::string drawing = FileBytes(svg);
    for (const char* label : {"<svg", "零存整取等三年期利率走势", "零存整取等三年期挂牌利率",
                              "年利率", "日期", "1990-04"}) {
        EXPECT_NE(drawing.find(label), std::string::npos) << label;
    }
    const std::string png = (dir.Path() / "c0.png").string();
    ASSERT_EQ(RunCli({"rates", "chart", "--code", "C0", "--output", png}).status, 0);
    // These four bytes begin every PNG file, so the check tells a real PNG from an SVG written
    // under that name.
    EXPECT_EQ(FileBytes(png).substr(0, 4), "\x89PNG");

    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } refused[] = {
        {{"--code", "X1", "--output", png}, 2, "--code 'X1' is not a column code"},
        {{"--code", "D36", "--output", png}, 1, "人民银行基准利率没有D36列"},
        {{"--output", (dir.Path() / "c.jpg").string()}, 1, "图表文件须为.svg或.png"},
        {{}, 2, "--output FILE.svg or FILE.png is required"},
    };
    for (const auto& each : refused) {
        std::vector<std::string> args = {"rates", "chart"};
        args.insert(args.end(), each.args.begin(), each.args.end());
        const Result result = RunCli(args);
        EXPECT_EQ(result.status, each.status) << each.message;
        EXPECT_NE(result.err.find(each.message), std::string::npos) << result.err;
    }
    // The refusal must come before anything is written under the wrong ending.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "c.jpg"));
}

TEST(CliConventions, aRateSetAndARateFileTogether_isAUsageError) {
    // No x.dhf is ever written. Status 2 and not 1 shows that the clash of options is noticed
    // before the file is opened.
    const Result both = RunCli(TimeArgs({"--rate-set", "big-banks", "--rates", "x.dhf"}));
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(RunCli(TimeArgs({"--rules", "fair"})).status, 2);
}

} // namespace

namespace {

// The same ledger as GBK, as UTF-8 and as UTF-8 behind a byte-order mark: the same figures.
TEST(CliEncodings, aLedgerInUtf8GivesTheFiguresOfTheGbkLedger) {
    TempDir dir;
    const std::string gbk = "D8,C20,N14.2,N14.2\r\n\xC8\xD5\xC6\xDA,b,c,d\r\n"
                            "20050601,a,10000,\r\n20050901,b,-3000,\r\n"
                            "20051201,\xBD\xE1\xCF\xA2,,\r\n";
    const std::string utf8 = "D8,C20,N14.2,N14.2\r\n日期,b,c,d\r\n"
                             "20050601,a,10000,\r\n20050901,b,-3000,\r\n20051201,结息,,\r\n";
    const Result fromGbk = RunCli({"ledger", dir.Write("gbk.dhf", gbk), "--format", "csv"});
    ASSERT_EQ(fromGbk.status, 0) << fromGbk.err;
    // Fixes the figures of the GBK run first. Otherwise the comparisons below could pass with both
    // encodings giving the same wrong result.
    EXPECT_NE(fromGbk.out.find("3,20051201,结息,10.21,7024.93\r\n"), std::string::npos);
    for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8}) {
        const Result result = RunCli({"ledger", dir.Write("utf8.dhf", bytes), "--format", "csv"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, fromGbk.out);
    }
}

TEST(CliEncodings, aRateFileWithAByteOrderMarkLoads) {
    TempDir dir;
    // Read in binary, so the bytes and the CR LF line ends reach the new file unchanged.
    std::ifstream in(std::string(VANTEL_DATA_DIR) + "/vantel利率.dhf", std::ios::binary);
    const std::string gbk((std::istreambuf_iterator<char>(in)), {});
    // The headings' Chinese titles are the only bytes above ASCII: keep the line, drop them.
    const std::size_t titles = gbk.find('\n') + 1;
    // The layout line is kept, and the titles are replaced by ten ASCII names: three for the date
    // and seven for the rate columns. What follows is plain ASCII, which is the same in GBK and
    // UTF-8, so only the mark at the front is new.
    const std::string utf8 = "\xEF\xBB\xBF" + gbk.substr(0, titles) + "y,m,d,a,b,c,d,e,f,g\r\n" +
                             gbk.substr(gbk.find('\n', titles) + 1);
    const Result result = RunCli(TimeArgs({"--rates", dir.Write("rates.dhf", utf8)}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("本息合计（税后）：10592.73元"), std::string::npos);
}

TEST(CliMessages, aBinaryOrEscapeLadenFileGivesAShortPrintableMessage) {
    TempDir dir;
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        // As 37 is odd, each run of 256 steps hits every byte value once, zero and the control
        // characters included. The 4096 bytes repeat that 16 times.
        binary += static_cast<char>((i * 37) % 256);
    }
    for (const std::string& bytes :
         {binary, std::string("\x1B]0;owned\a\x1B[2J,C1\r\nx,y\r\n"), std::string(200000, '7')}) {
        const std::string file = dir.Write("hostile.dhf", bytes);
        const Result result = RunCli({"grid", file});
        EXPECT_EQ(result.status, 1);
        // The message may exceed the path by fewer than 200 bytes, so the 200000 digits of the
        // last input cannot be echoed in full.
        EXPECT_LT(result.err.size(), file.size() + 200);
        EXPECT_TRUE(result.err.starts_with(file + ": ")) << result.err;
        // The final line break is left out of the count. The cast matters because UTF-8 bytes are
        // negative where char is signed and would pass for control characters.
        EXPECT_EQ(
            std::count_if(result.err.begin(), result.err.end() - 1,
                          [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; }),
            0)
            << result.err;
    }
}

TEST(CliLayouts, aLayoutNameOverridesTheExtension) {
    TempDir dir;
    const std::string tsv = dir.Write("t.tsv", "C3\tC3\r\na\tb\r\nx y\tz\r\n");
    // The cell 'x y' stays whole, so columns split at tabs and not at spaces. The first two lines
    // are headings with an empty number, and numbering starts with the third.
    EXPECT_EQ(RunCli({"grid", tsv, "--layout", "tab", "--format", "csv"}).out,
              ",C3,C3\r\n,a,b\r\n1,x y,z\r\n");
    EXPECT_EQ(RunCli({"grid", tsv, "--layout", "fancy"}).status, 2);
}

} // namespace
