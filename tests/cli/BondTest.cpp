// Savings bonds through vantel-cli bond: the worked examples of both kinds to the fen, the fee as
// its own row, no tax; and each refusal with its message and exit status.

#include "RunCli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace {

// Runs the bond command on tables of arguments and compares its figures and messages as strings.
// BondExamples takes the runs that must succeed and reads the totals and the fee row from their
// JSON; BondRefusals takes those that must fail and looks at the exit status and standard error.
// The last two tests reach bonds by other ways, through the comparison and through a batch book.
// Each entry of the two tables runs as a test of its own, named by its first field.
struct BondCase {
    const char* name;
    std::vector<std::string> args; // after "bond --amount 10000"
    const char* interest;          // the total's interest
    // What is paid out: the principal plus the interest less the fee. B3 gives 10000 + 221.10 -
    // 10.00 = 10211.10, and B5, which earns nothing, 10000 - 10.00 = 9990.00.
    const char* afterTax;
    // Written with its minus sign, as the row shows it. It is 10.00 on 10000 for each redemption
    // before maturity in the table.
    const char* fee; // empty: no fee row
};

class BondExamples : public testing::TestWithParam<BondCase> {};

TEST_P(BondExamples, giveTheFiguresToTheFen) {
    const BondCase& c = GetParam();
    std::vector<std::string> args = {"bond", "--amount", "10000", "--format", "json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result result = RunCli(args);
    // A failed run leaves no figures to parse, so the test stops here and shows the message.
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["totals"]["interest"], c.interest);
    EXPECT_EQ(json["totals"]["tax"], "0.00");
    EXPECT_EQ(json["totals"]["afterTax"], c.afterTax);
    std::string fee;
    for (const auto& row : json["rows"]) {
        EXPECT_EQ(row["tax"], "0.00") << row["label"];
        if (row["kind"] == "fee") {
            // The fee stands in the interest field of its own row, but the total's interest leaves
            // it out: in B3 that stays 221.10 and only afterTax is lowered. Without such a row the
            // string stays empty, as the case then expects.
            fee = row["interest"];
        }
    }
    EXPECT_EQ(fee, c.fee);
}

// B4 can be followed from B2, the same issue: 714.00 over three years is 238.00 a year. Held for 1
// year and 183 days it earns 357.33, and the 180 days taken off are worth 238.00 × 180 / 365 =
// 117.37, which leaves 239.96. The last case is redeemed after its maturity on 2027-03-10 and so
// gives the figures of B1, without a fee.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, BondExamples,
    testing::Values(BondCase{"B1_certificateToMaturity",
                             {"--kind", "certificate", "--deposit", "2024-03-10", "--term", "36"},
                             "714.00",
                             "10714.00",
                             ""},
                    BondCase{"B2_electronicToMaturity",
                             {"--kind", "electronic", "--deposit", "2024-06-10", "--term", "36"},
                             "714.00",
                             "10714.00",
                             ""},
                    BondCase{"B3_certificateEarlyAtTheIssuesTier",
                             {"--kind", "certificate", "--deposit", "2023-03-10", "--term", "60",
                              "--withdrawal", "2024-09-10"},
                             "221.10",
                             "10211.10",
                             "-10.00"},
                    BondCase{"B4_electronicEarlyLess180Days",
                             {"--kind", "electronic", "--deposit", "2024-06-10", "--term", "36",
                              "--withdrawal", "2025-12-10"},
                             "239.96",
                             "10229.96",
                             "-10.00"},
                    BondCase{"B5_underSixMonthsEarnsNothing",
                             {"--kind", "electronic", "--deposit", "2025-06-10", "--term", "36",
                              "--withdrawal", "2025-10-10"},
                             "0.00",
                             "9990.00",
                             "-10.00"},
                    BondCase{"B6_electronicEarlyLess60Days",
                             {"--kind", "electronic", "--deposit", "2023-04-10", "--term", "60",
                              "--withdrawal", "2026-08-10"},
                             "988.99",
                             "10978.99",
                             "-10.00"},
                    BondCase{"typedTiers_standForTheIssues",
                             {"--kind", "certificate", "--deposit", "2022-03-10", "--term", "36",
                              "--withdrawal", "2024-09-10", "--tiers", "0.10,1.00,2.00"},
                             // 2 years and 184 of 365 days at 2.00: 10000 × 2 % × 2.50411
                             "500.82",
                             "10490.82",
                             "-10.00"},
                    BondCase{"afterMaturity_noFurtherInterest",
                             {"--kind", "certificate", "--deposit", "2024-03-10", "--term", "36",
                              "--rate", "2.38", "--withdrawal", "2028-01-01"},
                             "714.00",
                             "10714.00",
                             ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refusal {
    const char* name;
    std::vector<std::string> args;
    // In these cases 2 goes with options that are missing, malformed or do not fit together, and 1
    // with well-formed requests that cannot be priced, such as an unknown coupon or a date before
    // the start.
    int status;
    const char* message; // the first line of standard error starts with it
};

class BondRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(BondRefusals, sayWhyAndPrintNothing) {
    const Refusal& c = GetParam();
    // No amount is added here as it is in BondExamples, because the amount is itself one of the
    // things refused; each case brings its own.
    std::vector<std::string> args = {"bond"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result result = RunCli(args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix and lets further lines follow.
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
}

// tierNeededAndUnknown uses the deposit date and term of B1, which is priced to maturity;
// redeeming after a year and a half needs the second tier's rate as well, and that is what the
// message says is not known. The message for couponUnknown tells the user to type the rate with
// --rate.
INSTANTIATE_TEST_SUITE_P(
    EachPath, BondRefusals,
    testing::Values(
        Refusal{
            "amountNotAMultipleOf100",
            {"--kind", "electronic", "--amount", "1050", "--deposit", "2024-06-10", "--term", "36"},
            1,
            "储蓄国债从100元起购，金额应为100元的整数倍"},
        Refusal{
            "termNotOffered",
            {"--kind", "electronic", "--amount", "1000", "--deposit", "2024-06-10", "--term", "12"},
            2,
            "--term: 12 not in {36,60}"},
        Refusal{"tierNeededAndUnknown",
                {"--kind", "certificate", "--amount", "1000", "--deposit", "2024-03-10", "--term",
                 "36", "--withdrawal", "2025-09-10"},
                1,
                "不知道2024-03-10起息的储蓄国债（凭证式）持有第2档的提前兑取利率"},
        Refusal{
            "couponUnknown",
            {"--kind", "electronic", "--amount", "1000", "--deposit", "2026-01-10", "--term", "36"},
            1,
            "不知道2026-01-10起息的储蓄国债（电子式）的票面利率：请输入凭证上的票面利率（--rate）"},
        Refusal{"redemptionBeforeTheValueDate",
                {"--kind", "certificate", "--amount", "1000", "--deposit", "2024-03-10", "--term",
                 "36", "--withdrawal", "2024-03-01"},
                1,
                "兑取日期早于起息日期"},
        Refusal{"kindMissing",
                {"--amount", "1000", "--deposit", "2024-03-10", "--term", "36"},
                2,
                "--kind is required"},
        Refusal{"tiersThatAreNoRates",
                {"--kind", "certificate", "--amount", "1000", "--deposit", "2024-03-10", "--term",
                 "36", "--tiers", "1,abc"},
                2,
                "--tiers: '1,abc' is not a list of annual rates in per cent"},
        Refusal{"tiersForTheElectronicKind",
                {"--kind", "electronic", "--amount", "1000", "--deposit", "2024-06-10", "--term",
                 "36", "--tiers", "1,2"},
                2,
                "--tiers is not taken by --kind electronic"}),
    [](const auto& info) { return std::string(info.param.name); });

// The comparison lists a bond whose coupon the issue table knows for the start date, named with
// it, and none for a start date that is no issue's value date.
TEST(BondComparison, listsAKnownIssueWithItsCoupon) {
    // Gives the bonds that a comparison lists for one deposit date, as a map from the name to the
    // amount after tax. The other choices are dropped by the prefix of their names.
    const auto bonds = [](const char* deposit) {
        const Result result = RunCli({"compare", "--amount", "10000", "--deposit", deposit,
                                      "--withdrawal", "2028-06-10", "--format", "json"});
        // The lambda returns a value, and ASSERT_EQ can be used only where the function returns
        // void.
        EXPECT_EQ(result.status, 0) << result.err;
        std::map<std::string, std::string> listed;
        const nlohmann::json json = nlohmann::json::parse(result.out);
        for (const auto& choice : json["choices"]) {
            const std::string name = choice["name"];
            if (name.rfind("储蓄国债", 0) == 0) {
                listed[name] = choice["afterTax"];
            }
        }
        return listed;
    };
    const std::map<std::string, std::string> known = bonds("2025-06-10");
    // Must hold before at() below, which throws when the name is not in the map.
    ASSERT_EQ(known.count("储蓄国债（电子式）三年（1.63%）"), 1u);
    // The withdrawal date is exactly three years after the deposit, so the bond runs to maturity:
    // 10000 × 1.63 % × 3 = 489.00 of interest.
    EXPECT_EQ(known.at("储蓄国债（电子式）三年（1.63%）"), "10489.00");
    // The five-year bond is listed too, although the withdrawal comes before its maturity; only
    // its presence is checked.
    EXPECT_EQ(known.count("储蓄国债（电子式）五年（1.70%）"), 1u);
    // One day later is no value date, so the list must hold no bond at all rather than the nearest
    // issue.
    EXPECT_TRUE(bonds("2025-06-11").empty());
}

// A book prices bonds by its kind column, with the single command's figures and messages.
TEST(BondBook, kindColumnPicksTheBond) {
    TempDir dir;
    // The first two rows repeat B3 and B4 and must give the same figures. The third leaves kind
    // empty, which counts as not given, and the fourth gives tiers to the electronic kind.
    const std::string book =
        dir.Write("book.csv", "product,kind,amount,deposit,withdrawal,term,tiers\n"
                              "bond,certificate,10000,2023-03-10,2024-09-10,60,\n"
                              "bond,electronic,10000,2024-06-10,2025-12-10,36,\n"
                              "bond,,10000,2024-06-10,,36,\n"
                              "bond,electronic,10000,2024-06-10,,36,1\n");
    const Result batch = RunCli({"batch", book, "--format", "csv"});
    // Two rows are priced and two fail, which makes the status 1. The output has no fee column, so
    // the 10.00 shows only in afterTax: 10000 + 221.10 is 11110 fen more than nothing here but
    // 10.00 above the 10211.10 printed.
    EXPECT_EQ(batch.status, 1) << batch.err;
    // A message that starts as a formula would is marked, as every error cell is.
    EXPECT_EQ(batch.out, "interest,tax,afterTax,error\r\n"
                         "221.10,0.00,10211.10,\r\n"
                         "239.96,0.00,10229.96,\r\n"
                         ",,,错误：--kind is required\r\n"
                         ",,,错误：--tiers is not taken by --kind electronic\r\n");
}

} // namespace
