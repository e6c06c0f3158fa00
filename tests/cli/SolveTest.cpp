// vantel-cli solve: for every product that takes an amount, the amount found reaches the target
// through the product's own command and one step less does not; the rate found gives the interest
// printed; and what no amount or rate can give is said so.

#include "RunCli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iomanip>

namespace {

// Checks inverse calculations by running them forwards: a solve command leaves out one quantity
// (the amount, the rate or the term), and what it finds is put back into the product's ordinary
// command. For amounts and terms the answer must reach the target while the next smaller candidate
// falls short, so the two runs together show it is the smallest. The amount cases are a table run
// through one parameterised test; the rate and term tests build their own commands. Exit status 1
// marks a question with no answer, 2 a command that lacks a needed option.
struct SolveCase {
    const char* name;
    std::vector<std::string> args; // the product's command and its options but the amount
    const char* amountOption;      // "--amount" or "--monthly"
    const char* target;
    long double step; // the product's step: the fen, or a bond's hundred yuan
};

// A failed run comes back as "refused: " and its message instead of failing the test here, because
// the caller accepts a refusal for the smaller amount but not for the solved one. The arguments
// are taken by value, so the case's own list stays unchanged between the two calls.
std::string AfterTax(std::vector<std::string> args, const std::string& option,
                     const std::string& amount) {
    args.insert(args.end(), {option, amount, "--format", "json"});
    const Result result = RunCli(args);
    if (result.status != 0) {
        return "refused: " + result.err;
    }
    return nlohmann::json::parse(result.out)["totals"]["afterTax"];
}

// Two fixed decimals give the option a plain amount and round away what the subtraction leaves
// behind: 96385.56 less 0.01 is passed as 96385.55, and a bond's 20000 less 100 as 19900.00.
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
    // No amount option is passed, which makes the amount the quantity to solve for.
    args.insert(args.end(), {"--target", c.target, "--format", "json"});
    const Result solved = RunCli(args);
    ASSERT_EQ(solved.status, 0) << solved.err;
    const nlohmann::json json = nlohmann::json::parse(solved.out)["solved"];
    // The key differs between products, so the value is taken by position. A nlohmann::json object
    // is ordered by key, so the amount must stay the first key in alphabetical order, and it must
    // be a string.
    const std::string amount = json.begin().value();
    const std::string reached = AfterTax(c.args, c.amountOption, amount);
    // The solved amount itself must be accepted. Stopping here also keeps std::stold from throwing
    // on the refusal text.
    ASSERT_EQ(reached.rfind("refused", 0), std::string::npos) << reached;
    EXPECT_GE(std::stold(reached), std::stold(c.target)) << amount;
    const std::string less = AfterTax(c.args, c.amountOption, Money(std::stold(amount) - c.step));
    // One step less may fall below what the product accepts; a refusal then shows just as well
    // that no smaller amount would do.
    if (less.rfind("refused", 0) != 0) {
        EXPECT_LT(std::stold(less), std::stold(c.target)) << amount;
    }
}

// A new product needs its command without the amount, the option that carries the amount, and the
// step its amounts move in. Too small a step would make the lower run a refusal that proves
// nothing, too large a one would hide an answer that is not the smallest. The names become part of
// the test names, so they must be unique and made of letters, digits or underscores.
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
    // The amount and the term are both fixed here, leaving the rate as the unknown.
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
    // 10000 × 1.25 % × 3 years = 375.00.
    EXPECT_EQ(rate, "1.25");
    // The rate goes back in as text, exactly as printed, so its two decimals must be enough to
    // give the same interest.
    std::vector<std::string> check = deposit;
    check.insert(check.end(), {"--rate", rate, "--format", "json"});
    EXPECT_EQ(nlohmann::json::parse(RunCli(check).out)["totals"]["interest"], "375.00");

    std::vector<std::string> none = args;
    // One step of 0.01 % moves this interest by 3.00, from 375.00 to 378.00, so 375.01 lies
    // between two rates and has no solution.
    none.insert(none.end(), {"--interest", "375.01"});
    const Result refused = RunCli(none);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "没有利率（0.01%至100%）能得出利息375.01元\n");
}

// With the amount given and no term, the shortest term the product offers whose maturity reaches
// the target: the one below it falls short through the product's own command.
TEST(SolveTerm, isTheShortestReaching_orSaysNoneDoes) {
    struct Case {
        std::vector<std::string> product;
        const char* target;
        int term;
        const char* maturity;
        int shorter; // the term below, 0 where the term is the shortest offered
        const char* shorterMaturity;
    };
    // At 1.30 % five years give 10650 and at 1.25 % three years give 10375, so 10500 needs 60
    // months. A target equal to the deposit is met by the shortest term. The certificate at 2.0 %
    // gives 212000 after three years and 208000 after two, around its target of 210000.
    const Case cases[] = {
        {{"time", "--amount", "10000", "--deposit", "2025-06-01", "--rate-set", "big-banks"},
         "10500",
         60,
         "2030-06-01",
         36,
         "2028-06-01"},
        {{"time", "--amount", "10000", "--deposit", "2025-06-01", "--rate-set", "big-banks"},
         "10000",
         3,
         "2025-09-01",
         0,
         ""},
        {{"large-cd", "--amount", "200000", "--deposit", "2025-06-01", "--rate", "2.0"},
         "210000",
         36,
         "2028-06-01",
         24,
         "2027-06-01"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"solve"};
        args.insert(args.end(), c.product.begin(), c.product.end());
        args.insert(args.end(), {"--target", c.target, "--format", "json"});
        const Result solved = RunCli(args);
        ASSERT_EQ(solved.status, 0) << solved.err;
        EXPECT_EQ(nlohmann::json::parse(solved.out)["solved"]["term"], c.term) << c.target;
        // Withdrawing on the maturity date prices the full term, with no early or overdue days.
        // The check inside is an EXPECT because an ASSERT cannot be used in a function that
        // returns a value.
        const auto afterTax = [&c](int term, const char* maturity) {
            std::vector<std::string> priced = c.product;
            priced.insert(priced.end(), {"--term", std::to_string(term), "--withdrawal", maturity,
                                         "--format", "json"});
            const Result result = RunCli(priced);
            EXPECT_EQ(result.status, 0) << result.err;
            return std::stold(
                nlohmann::json::parse(result.out)["totals"]["afterTax"].get<std::string>());
        };
        EXPECT_GE(afterTax(c.term, c.maturity), std::stold(c.target));
        if (c.shorter) {
            EXPECT_LT(afterTax(c.shorter, c.shorterMaturity), std::stold(c.target));
        }
    }
    // Doubling the deposit is out of reach: even five years at 1.30 % give 10650.
    const Result none = RunCli({"solve", "time", "--amount", "10000", "--deposit", "2025-06-01",
                                "--rate-set", "big-banks", "--target", "20000"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "没有存期能使本息合计（税后）达到20000元\n");
    // Seeking the amount, the term is still needed.
    const Result noTerm = RunCli({"solve", "time", "--deposit", "2025-06-01", "--withdrawal",
                                  "2028-06-01", "--target", "10000"});
    EXPECT_EQ(noTerm.status, 2);
    EXPECT_EQ(noTerm.err.rfind("--term is required", 0), 0u) << noTerm.err;
}

} // namespace
