// vantel-cli solve: for every product that takes an amount, the amount found reaches the target
// through the product's own command and one step less does not; the rate found gives the interest
// printed; and what no amount or rate can give is said so.

#include "RunCli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iomanip>

namespace {

struct SolveCase {
    const char* name;
    std::vector<std::string> args; // the product's command and its options but the amount
    const char* amountOption;      // "--amount" or "--monthly"
    const char* target;
    long double step; // the product's step: the fen, or a bond's hundred yuan
};

std::string AfterTax(std::vector<std::string> args, const std::string& option,
                     const std::string& amount) {
    args.insert(args.end(), {option, amount, "--format", "json"});
    const Result result = RunCli(args);
    if (result.status != 0) {
        return "refused: " + result.err;
    }
    return nlohmann::json::parse(result.out)["totals"]["afterTax"];
}

std::string Money(long double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << value;
    return text.str();
}

class SolveAmount : public testing::TestWithParam<SolveCase> {};

TEST_P(SolveAmount, reachesTheTargetAndOneStepLessDoesNot) {
    const SolveCase& c = GetParam();
    std::vector<std::string> args = {"solve"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--target", c.target, "--format", "json"});
    const Result solved = RunCli(args);
    ASSERT_EQ(solved.status, 0) << solved.err;
    const nlohmann::json json = nlohmann::json::parse(solved.out)["solved"];
    const std::string amount = json.begin().value();
    const std::string reached = AfterTax(c.args, c.amountOption, amount);
    ASSERT_EQ(reached.rfind("refused", 0), std::string::npos) << reached;
    EXPECT_GE(std::stold(reached), std::stold(c.target)) << amount;
    const std::string less = AfterTax(c.args, c.amountOption, Money(std::stold(amount) - c.step));
    if (less.rfind("refused", 0) != 0) {
        EXPECT_LT(std::stold(less), std::stold(c.target)) << amount;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryProductWithAnAmount, SolveAmount,
    testing::Values(
        SolveCase{"time",
                  {"time", "--deposit", "2025-06-01", "--withdrawal", "2028-06-01", "--term", "36",
                   "--rate-set", "big-banks"},
                  "--amount",
                  "100000",
                  0.01L},
        SolveCase{"flexible",
                  {"flexible", "--deposit", "2010-06-01", "--withdrawal", "2011-03-01"},
                  "--amount",
                  "50000",
                  0.01L},
        SolveCase{"recurring",
                  {"recurring", "--deposit", "2020-01-01", "--term", "36", "--rate", "1.5"},
                  "--monthly",
                  "20000",
                  0.01L},
        SolveCase{"instalments",
                  {"instalments", "--deposit", "2012-01-01", "--term", "36", "--every", "3"},
                  "--amount",
                  "30000",
                  0.01L},
        SolveCase{"payout",
                  {"payout", "--deposit", "2012-01-01", "--term", "12", "--every", "1"},
                  "--amount",
                  "30000",
                  0.01L},
        SolveCase{
            "notice",
            {"notice", "--deposit", "2012-01-05", "--notice", "7", "--withdrawal", "2012-06-01"},
            "--amount",
            "80000",
            0.01L},
        SolveCase{"education",
                  {"education", "--deposit", "2012-07-06", "--term", "36", "--rate", "4.25"},
                  "--monthly",
                  "15000",
                  0.01L},
        SolveCase{"largeCd",
                  {"large-cd", "--deposit", "2021-06-01", "--term", "36", "--rate", "3.35"},
                  "--amount",
                  "300000",
                  0.01L},
        SolveCase{"bondCertificate",
                  {"bond", "--kind", "certificate", "--deposit", "2024-03-10", "--term", "36"},
                  "--amount",
                  "20000",
                  100},
        SolveCase{"bondElectronic",
                  {"bond", "--kind", "electronic", "--deposit", "2025-06-10", "--term", "36"},
                  "--amount",
                  "20000",
                  100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SolveRate, givesThePrintedInterest_orSaysNoneDoes) {
    const std::vector<std::string> deposit = {"time",       "--amount",   "10000",
                                              "--deposit",  "2025-06-01", "--withdrawal",
                                              "2028-06-01", "--term",     "36"};
    std::vector<std::string> args = {"solve"};
    args.insert(args.end(), deposit.begin(), deposit.end());
    std::vector<std::string> found = args;
    found.insert(found.end(), {"--interest", "375.00", "--format", "json"});
    const Result solved = RunCli(found);
    ASSERT_EQ(solved.status, 0) << solved.err;
    const std::string rate = nlohmann::json::parse(solved.out)["solved"]["rate"];
    EXPECT_EQ(rate, "1.25");
    std::vector<std::string> check = deposit;
    check.insert(check.end(), {"--rate", rate, "--format", "json"});
    EXPECT_EQ(nlohmann::json::parse(RunCli(check).out)["totals"]["interest"], "375.00");

    std::vector<std::string> none = args;
    none.insert(none.end(), {"--interest", "375.01"});
    const Result refused = RunCli(none);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "没有利率（0.01%至100%）能得出利息375.01元\n");
}

} // namespace
