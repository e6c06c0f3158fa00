// The deposit-insurance note through vantel-cli: a line after the summary and the JSON's
// "insurance" where principal and interest exceed 500,000 yuan; nothing below it, and nothing for
// a savings bond, which is no deposit.

#include "RunCli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

// Prices large deposits with vantel-cli and checks the insurance amounts it reports. Each
// InsuranceCase goes through InsuranceNote twice, once as text and once as JSON, and the two forms
// must give the same amounts or both stay silent. The InsuredBook tests go through batch instead,
// where --insured names a second output file that sums the book's rows by bank and depositor. The
// expected amounts rest on the big-banks rate set, so a change to its bundled rates changes them
// too.
struct InsuranceCase {
    const char* name;
    std::vector<std::string> args;
    const char* above; // empty: no note
    // The principal that grows to just the limit at the same rate and term; not read when above is
    // empty.
    const char* coveredPrincipal;
};

class InsuranceNote : public testing::TestWithParam<InsuranceCase> {};

TEST_P(InsuranceNote, saysWhatLiesAboveTheLimit) {
    const InsuranceCase& c = GetParam();
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--rate-set", "big-banks"});
    const Result text = RunCli(args);
    ASSERT_EQ(text.status, 0) << text.err;
    // args already carries the rate set, so this run prices the same deposit as the text run.
    args.insert(args.end(), {"--format", "json"});
    const Result json = RunCli(args);
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json typed = nlohmann::json::parse(json.out);
    // With no note due, the return keeps the lookups below from running on a missing "insurance"
    // object.
    if (*c.above == 0) {
        EXPECT_EQ(text.out.find("存款保险"), std::string::npos) << text.out;
        EXPECT_FALSE(typed.contains("insurance"));
        return;
    }
    EXPECT_NE(text.out.find(std::string("超出限额（500000元）") + c.above + "元；本金不超过" +
                            c.coveredPrincipal + "元可全额受保"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(typed["insurance"]["covered"], "500000.00");
    EXPECT_EQ(typed["insurance"]["above"], c.above);
    EXPECT_EQ(typed["insurance"]["coveredPrincipal"], c.coveredPrincipal);
}

INSTANTIATE_TEST_SUITE_P(
    FiveYears, InsuranceNote,
    testing::Values(
        // 600,000 at 1.30 % for five years: 639,000; 500,000 ÷ 1.065 keeps covered.
        InsuranceCase{"above_600000",
                      {"time", "--amount", "600000", "--deposit", "2025-06-01", "--withdrawal",
                       "2030-06-01", "--term", "60"},
                      "139000.00",
                      "469483.57"},
        InsuranceCase{"within_400000",
                      {"time", "--amount", "400000", "--deposit", "2025-06-01", "--withdrawal",
                       "2030-06-01", "--term", "60"},
                      "",
                      ""},
        InsuranceCase{"aBondIsNoDeposit",
                      {"bond", "--kind", "certificate", "--amount", "600000", "--deposit",
                       "2024-03-10", "--term", "60"},
                      "",
                      ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A book naming banks and depositors: what each depositor holds at each bank, summed, and what
// lies above the limit; the bond on the same bank is not counted.
TEST(InsuredBook, sumsEachDepositorsDepositsByBank) {
    TempDir dir;
    const std::string book =
        dir.Write("book.csv", "bank,depositor,product,kind,amount,deposit,withdrawal,term\n"
                              "工商银行,张三,time,,400000,2025-06-01,2030-06-01,60\n"
                              "工商银行,张三,time,,200000,2025-06-01,2026-06-01,12\n"
                              "建设银行,张三,time,,300000,2025-06-01,2030-06-01,60\n"
                              "工商银行,李四,flexible,,100000,2025-06-01,2026-06-01,\n"
                              "工商银行,张三,bond,certificate,600000,2024-03-10,,60\n");
    const std::string insured = (dir.Path() / "insured.csv").string();
    const Result batch =
        RunCli({"batch", book, "--rate-set", "big-banks", "--insured", insured, "--jobs", "2"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    // First row: 400000 at 1.30 % for five years is 426000, 200000 at 0.95 % for one year is
    // 201900; together 627900, which is 127900 over the limit. The bond leaves the count at 2.
    // Rows of one bank stand together, although the book has the other bank's row in between.
    EXPECT_EQ(FileBytes(insured), "bank,depositor,deposits,value,above\r\n"
                                  "工商银行,张三,2,627900.00,127900.00\r\n"
                                  "工商银行,李四,1,100570.00,0.00\r\n"
                                  "建设银行,张三,1,319500.00,0.00\r\n");
}

TEST(InsuredBook, withoutABankColumn_isRefusedAndWritesNothing) {
    TempDir dir;
    const std::string book = dir.Write("book.csv", "product,amount,deposit,withdrawal,term\n"
                                                   "time,600000,2025-06-01,2030-06-01,60\n");
    const std::string insured = (dir.Path() / "insured.csv").string();
    const Result batch = RunCli({"batch", book, "--insured", insured});
    EXPECT_EQ(batch.status, 1);
    // rfind from position 0 tests for a prefix, so more text may follow the message.
    EXPECT_EQ(batch.err.rfind("--insured：账本的表头没有bank列", 0), 0u) << batch.err;
    // The book's one row is a complete deposit, so the missing column alone must keep the file
    // from being made.
    EXPECT_FALSE(std::filesystem::exists(insured));
}

} // namespace
