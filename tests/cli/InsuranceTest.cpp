// The deposit-insurance note through vantel-cli: a line after the summary and the JSON's
// "insurance" where principal and interest exceed 500,000 yuan; nothing below it, and nothing for
// a savings bond, which is no deposit.

#include "RunCli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

struct InsuranceCase {
    const char* name;
    std::vector<std::string> args;
    const char* above; // empty: no note
    const char* coveredPrincipal;
};

class InsuranceNote : public testing::TestWithParam<InsuranceCase> {};

TEST_P(InsuranceNote, saysWhatLiesAboveTheLimit) {
    const InsuranceCase& c = GetParam();
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--rate-set", "big-banks"});
    const Result text = RunCli(args);
    ASSERT_EQ(text.status, 0) << text.err;
    args.insert(args.end(), {"--format", "json"});
    const Result json = RunCli(args);
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json typed = nlohmann::json::parse(json.out);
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

} // namespace
