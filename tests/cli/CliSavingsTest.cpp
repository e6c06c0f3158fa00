// vantel-cli's savings-product subcommands and the certificate's rate on time and flexible
// deposits: the worked examples end to end, the typed JSON, and every way a command line can be
// refused.

#include "../TempDir.h"
#include "RunCli.h"
#include "cli/Commands.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

TEST(CliSavings, recurringOverdue_printsTheExampleZ2) {
    // The twelve deposits of 300 earn for 12, 11 and so on down to 1 month, which makes 78 months
    // of 300: 300 × 78 × 9 % / 12 = 175.50. From maturity on 1997-02-28 to the withdrawal there
    // are 92 days, and the whole 3600 earns 1.98 % over a year of 360 days: 3600 × 1.98 % × 92 /
    // 360 = 18.22. Together that is 193.72, on top of the 3600 paid in.
    const Result result = RunCli({"recurring", "--monthly", "300", "--deposit", "1996-02-28",
                                  "--term", "12", "--withdrawal", "1997-05-31", "--rate", "9"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The whole output is compared, padding included, so a change in column widths fails here just
    // as a wrong figure does.
    EXPECT_EQ(result.out, "摘要  年利率(%)  税前利息(元)  利息税(元)\n"
                          "到期  9.00       175.50        0.00\n"
                          "逾期  1.98       18.22         0.00\n"
                          "合计             193.72        0.00\n"
                          "本息合计（税后）：3793.72元\n");
}

// The printed page names the product and the inputs it asks for, the certificate's rate among
// them.
TEST(CliSavings, pdf_printsTheProductsPage) {
    TempDir dir;
    const std::string pdf = (dir.Path() / "payout.pdf").string();
    // A year at 1.25 % on 100000 earns 1250.00, and 12 months hold four intervals of 3. Hence the
    // page must reach a fourth withdrawal and end at 101250.00.
    const Result result =
        RunCli({"payout", "--amount", "100000", "--deposit", "2023-01-10", "--term", "12",
                "--every", "3", "--rate", "1.25", "--format", "pdf", "--output", pdf});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string text = (dir.Path() / "payout.txt").string();
    // The result is 0 only when the shell finds pdftotext and it succeeds, so a machine without
    // the tool fails here and not at the searches below. The single quotes keep each path whole if
    // the directory's name holds a space.
    ASSERT_EQ(std::system(("pdftotext '" + pdf + "' '" + text + "'").c_str()), 0);
    std::ifstream in(text);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    // Each text is looked for on its own because the order and spacing of the extracted lines
    // depend on pdftotext. A miss prints the whole page.
    for (const char* shown : {"存本取息利息计算", "间隔：每3个月取息", "存单利率（%）：1.25",
                              "第4次取息", "本息合计（税后）：101250.00元"}) {
        EXPECT_NE(content.find(shown), std::string::npos) << shown << "\n" << content;
    }
}

// The name becomes part of the test's name, so it must be unique in the suite and hold only
// letters, digits and underscores. GoogleTest finds PrintTo through the argument's type; without
// it a failure would show the object's raw bytes.
struct JsonCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> inputKeys; // the product's own, besides the dates and conventions
    // Compared as text, decimals included: 220100.00 and 220100 are different here.
    std::string afterTax;
    friend void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }
};

class CliSavingsJson : public testing::TestWithParam<JsonCase> {};

// The same keys as the time deposit's, each product's own inputs among the inputs, and rows that
// add up to the totals.
TEST_P(CliSavingsJson, hasTheTimeDepositsKeysAndItsOwnInputs) {
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--format", "json"});
    const Result result = RunCli(args);
    // This has to come before the parse: a refused command leaves standard output empty, the parse
    // would throw, and the reason on standard error would go unseen.
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    for (const std::string& key : GetParam().inputKeys) {
        EXPECT_TRUE(json["inputs"].contains(key)) << key;
    }
    // Six of the eight cases pass no --withdrawal, so for them the program must supply the key
    // itself.
    EXPECT_TRUE(json["inputs"].contains("withdrawal"));
    EXPECT_EQ(json["totals"]["afterTax"], GetParam().afterTax);
    EXPECT_EQ(json["summary"], "本息合计（税后）：" + GetParam().afterTax + "元");
    long double interest = 0;
    for (const auto& row : json["rows"]) {
        interest += std::stold(row["interest"].get<std::string>());
    }
    // The allowance grows with the number of rows because each row's interest is rounded to the
    // cent separately. Rounding can shift a row by half a cent, and 0.011 leaves room above that.
    EXPECT_NEAR(static_cast<double>(interest),
                std::stod(json["totals"]["interest"].get<std::string>()),
                0.011 * json["rows"].size());
}

// Monthly payout rounds each payment: 100000 × 1.25 % / 12 = 104.17, and twelve of them make
// 1250.04, not 1250.00. Education saving earns 500 × 666 months × 4.25 % / 12 = 1179.38 on 18000.
// A time deposit that rolls over keeps the certificate's rate in its second term: 10210 × 2.1 % =
// 214.41. A flexible deposit gets 60 % of the given rate, here 1.5 %, or 150.00 for the year. The
// large certificate earns simple interest: 200000 × 3.35 % × 3 = 20100.
INSTANTIATE_TEST_SUITE_P(
    Products, CliSavingsJson,
    testing::Values(JsonCase{"recurring",
                             {"recurring", "--monthly", "100", "--deposit", "2023-01-10", "--term",
                              "12", "--missed", "2023-03", "--missed", "2023-04", "--rate-set",
                              "big-banks"},
                             {"monthly", "term", "missed"},
                             "1101.06"},
                    JsonCase{"instalments",
                             {"instalments", "--amount", "36000", "--deposit", "1997-10-10",
                              "--term", "36", "--every", "3", "--rate", "7.47"},
                             {"amount", "term", "every", "rate"},
                             "40268.62"},
                    JsonCase{"payout",
                             {"payout", "--amount", "100000", "--deposit", "2023-01-10", "--term",
                              "12", "--every", "1", "--rate-set", "big-banks"},
                             {"amount", "term", "every"},
                             "101250.04"},
                    JsonCase{"notice",
                             {"notice", "--amount", "100000", "--deposit", "2019-01-01", "--notice",
                              "7", "--part", "2019-01-05:50000", "--part", "2019-03-01:50000",
                              "--rate-set", "big-banks"},
                             {"amount", "notice", "parts"},
                             "100091.81"},
                    JsonCase{"education",
                             {"education", "--monthly", "500", "--deposit", "2012-07-06", "--term",
                              "36", "--rate", "4.25"},
                             {"monthly", "term", "certificate", "rate"},
                             "19179.38"},
                    JsonCase{"largeCd",
                             {"large-cd", "--amount", "200000", "--deposit", "2021-06-01", "--term",
                              "36", "--rate", "3.35"},
                             {"amount", "term", "rate"},
                             "220100.00"},
                    JsonCase{"timeAtTheCertificatesRate",
                             {"time", "--amount", "10000", "--deposit", "2020-01-01",
                              "--withdrawal", "2022-01-01", "--term", "12", "--rate", "2.1"},
                             {"amount", "term", "rate"},
                             "10424.41"},
                    JsonCase{"flexibleAtTheCertificatesRate",
                             {"flexible", "--amount", "10000", "--deposit", "2020-01-01",
                              "--withdrawal", "2021-01-01", "--rate", "2.5"},
                             {"amount", "rate"},
                             "10150.00"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    // In these cases 1 means that a product's limits or the rate table turn down a well-formed
    // command, and 2 that the command line cannot be taken as given.
    int status;
    const char* message; // the first line on standard error
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class CliSavingsRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(CliSavingsRefused, printsNothingAndExitsWithItsStatus) {
    const Result result = RunCli(GetParam().args);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.out, "");
    // Later lines are left out of the comparison. Without a line break, find returns npos and
    // substr keeps the whole text.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), GetParam().message);
}

// Where a limit exists, the value lies beyond it: 49999 against a minimum of 50000, and 600 × 36 =
// 21600 against a cap of 20000. With the account opened in 2023-01, the second to twelfth payments
// fall in 2023-02 to 2023-12, so 2022-12 is none of them. The three late deposits would mature in
// the year 10000 or 10001, and each gives --rate so that an unknown rate cannot be what stops it.
INSTANTIATE_TEST_SUITE_P(
    Products, CliSavingsRefused,
    testing::Values(
        RefusedCase{"unknownRate_asksForTheCertificatesRate",
                    {"payout", "--amount", "100000", "--deposit", "2003-01-10", "--term", "12",
                     "--every", "1"},
                    1,
                    "人民银行基准利率中没有存本取息一年在2003-01-10的利率：请输入存单上的利率（--"
                    "rate）"},
        RefusedCase{"belowTheMinimum",
                    {"notice", "--amount", "49999", "--deposit", "2019-01-01", "--notice", "7",
                     "--withdrawal", "2019-03-01", "--rate-set", "big-banks"},
                    1,
                    "通知存款起存金额为50000元"},
        RefusedCase{"overTheCap",
                    {"education", "--monthly", "600", "--deposit", "2012-07-06", "--term", "36"},
                    1,
                    "教育储蓄本金合计最多20000元：每月600.00元存36次共21600.00元"},
        RefusedCase{"termNotOffered",
                    {"recurring", "--monthly", "100", "--deposit", "2023-01-10", "--term", "24"},
                    2,
                    "--term: 24 not in {12,36,60}"},
        RefusedCase{"intervalNotOffered",
                    {"payout", "--amount", "10000", "--deposit", "2023-01-10", "--term", "12",
                     "--every", "2"},
                    2,
                    "--every: 2 not in {1,3,6}"},
        RefusedCase{"noticeWithoutAWithdrawal",
                    {"notice", "--amount", "50000", "--deposit", "2019-01-01", "--notice", "7"},
                    2,
                    "notice: --withdrawal or --part is required"},
        RefusedCase{"partNotDateAndAmount",
                    {"notice", "--amount", "50000", "--deposit", "2019-01-01", "--notice", "7",
                     "--part", "2019-03-01"},
                    2,
                    "--part '2019-03-01' is not DATE:AMOUNT[:unnotified]"},
        RefusedCase{"partsThatDoNotAddUp",
                    {"notice", "--amount", "100000", "--deposit", "2019-01-01", "--notice", "7",
                     "--part", "2019-03-01:50000", "--rate-set", "big-banks"},
                    2,
                    "各次支取合计少于存入金额100000.00元：请把最后一次支取写足"},
        RefusedCase{"missedMonthOutsideTheTerm",
                    {"recurring", "--monthly", "100", "--deposit", "2023-01-10", "--term", "12",
                     "--missed", "2022-12", "--rate-set", "big-banks"},
                    2,
                    "2022年12月不是开户后应存入的月份（第2至第12次存入）"},
        RefusedCase{"missedNotAMonth",
                    {"recurring", "--monthly", "100", "--deposit", "2023-01-10", "--term", "12",
                     "--missed", "2023-13"},
                    2,
                    "--missed: '2023-13' is not a month as YYYY-MM"},
        RefusedCase{"rateNotAPercentage",
                    {"time", "--amount", "1", "--deposit", "2006-12-02", "--withdrawal",
                     "2008-12-16", "--term", "12", "--rate", "0"},
                    2,
                    "--rate: '0' is not an annual rate in per cent (above 0, at most 100)"},
        // A maturity past the last day the program knows is told in words, for every product.
        RefusedCase{"recurringMaturingAfter9999",
                    {"recurring", "--monthly", "100", "--deposit", "9997-06-01", "--term", "36",
                     "--rate", "3"},
                    2,
                    "到期日在9999年以后，超出了本程序能算的日期"},
        RefusedCase{"largeCdMaturingAfter9999",
                    {"large-cd", "--amount", "300000", "--deposit", "9998-06-01", "--term", "36",
                     "--rate", "3"},
                    2,
                    "到期日在9999年以后，超出了本程序能算的日期"},
        RefusedCase{"payoutMaturingAfter9999",
                    {"payout", "--amount", "10000", "--deposit", "9999-06-01", "--term", "12",
                     "--every", "1", "--rate", "3"},
                    2,
                    "到期日在9999年以后，超出了本程序能算的日期"},
        RefusedCase{"pdfWithoutAFile",
                    {"large-cd", "--amount", "200000", "--deposit", "2021-06-01", "--term", "36",
                     "--rate", "3.35", "--format", "pdf"},
                    2,
                    "--output is required with --format pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
