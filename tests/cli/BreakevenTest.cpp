// vantel-cli breakeven: the textbook's critical days, and both paths priced as the time deposit's
// own command prices their legs.

#include "RunCli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Runs a command with JSON output and returns the parsed answer, which the tests below read field
// by field. The formula cases compare the critical number of days with worked examples. The path
// test prices each leg with the time command and feeds the result of one leg into the next, then
// compares the end amounts with breakeven's own.
nlohmann::json Json(std::vector<std::string> args) {
    args.insert(args.end(), {"--format", "json"});
    const Result result = RunCli(args);
    EXPECT_EQ(result.status, 0) << result.err;
    return nlohmann::json::parse(result.out);
}

struct FormulaCase {
    const char* name;
    std::vector<std::string> args;
    const char* criticalDays;
};

class BreakevenFormula : public testing::TestWithParam<FormulaCase> {};

TEST_P(BreakevenFormula, givesTheTextbooksCriticalDays) {
    std::vector<std::string> args = {"breakeven", "--amount", "10000"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    EXPECT_EQ(Json(args)["criticalDays"], GetParam().criticalDays);
}

// Both figures follow from 360 × years × (new rate - old rate) / (new rate - demand rate). Three
// years: 1080 × 0.465 / 4.715 = 106.51; one year: 360 × 0.25 / 2.39 = 37.66. The first deposit is
// 12 days old on the day asked about and the second 67, so one lies below its critical number and
// the other above.
INSTANTIATE_TEST_SUITE_P(Examples, BreakevenFormula,
                         testing::Values(
                             // 3 years 4.65 → 5.115, demand 0.40
                             FormulaCase{"threeYears",
                                         {"--deposit", "2012-06-08", "--term", "36", "--rate",
                                          "4.65", "--new-rate", "5.115", "--on", "2012-06-20"},
                                         "106.51"},
                             // 1 year 2.50 → 2.75, demand 0.36
                             FormulaCase{"oneYear",
                                         {"--deposit", "2010-10-20", "--term", "12", "--rate",
                                          "2.50", "--new-rate", "2.75", "--on", "2010-12-26"},
                                         "37.66"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Breaking: the early withdrawal, then the new term on its proceeds, each the time command's.
TEST(BreakevenPaths, agreeWithTheirLegsPricedOneByOne) {
    const nlohmann::json answer =
        Json({"breakeven", "--amount", "10000", "--deposit", "2007-03-18", "--term", "36", "--rate",
              "4.41", "--new-rate", "4.68", "--on", "2007-05-19"});
    // The new term of 36 months starts on the day of the switch, and both paths are measured at
    // its end.
    const std::string end = answer["end"];
    EXPECT_EQ(end, "2010-05-19");
    // Kept as the printed string, so the second leg starts from exactly the amount the first one
    // paid out.
    const std::string early =
        Json({"time", "--amount", "10000", "--deposit", "2007-03-18", "--withdrawal", "2007-05-19",
              "--term", "36", "--no-rollover", "--rate", "4.41"})["totals"]["afterTax"];
    const nlohmann::json renewed =
        Json({"time", "--amount", early, "--deposit", "2007-05-19", "--withdrawal", end, "--term",
              "36", "--no-rollover", "--rate", "4.68"})["totals"];
    EXPECT_EQ(answer["break"]["afterTax"], renewed["afterTax"]);
    const std::string held =
        Json({"time", "--amount", "10000", "--deposit", "2007-03-18", "--withdrawal", "2010-03-18",
              "--term", "36", "--no-rollover", "--rate", "4.41"})["totals"]["afterTax"];
    // Kept: to maturity, then the 62 days to the same end at the new rate on whole yuan.
    const long double after =
        static_cast<long double>(static_cast<long long>(std::stold(held))) * 4.68L / 100 * 62 / 360;
    // The expected sum is not rounded while the answer is, which can set them up to 0.005 apart.
    EXPECT_NEAR(std::stold(answer["keep"]["afterTax"].get<std::string>()), std::stold(held) + after,
                0.006);
}

TEST(BreakevenPaths, aDayOutsideTheTerm_isRefused) {
    // The term ends on 2008-03-18, so the day asked about is 14 days past maturity.
    const Result result =
        RunCli({"breakeven", "--amount", "10000", "--deposit", "2007-03-18", "--term", "12",
                "--rate", "2.52", "--new-rate", "2.79", "--on", "2008-04-01"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "转存日应在存入日和到期日之间\n");
}

} // namespace
