#include "rtl/money.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct MoneyCase {
    const char* name;
    long double value;
    const char* text;
    friend void PrintTo(const MoneyCase& c, std::ostream* os) { *os << c.name; }
};

class FormatMoneyTest : public testing::TestWithParam<MoneyCase> {};

TEST_P(FormatMoneyTest, writesTwoDecimals) {
    EXPECT_EQ(rtl::FormatMoney(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FormatMoneyTest,
    testing::Values(
        // The binary value of 10.205 lies just below; 18 digits first make it a half.
        MoneyCase{"halfBelowInBinary_roundsUp", 10.205L, "10.21"},
        MoneyCase{"negativeHalf_roundsAwayFromZero", -10.205L, "-10.21"},
        MoneyCase{"exactHalf_roundsAwayFromZero", 0.125L, "0.13"},
        MoneyCase{"halfCent", 0.005L, "0.01"}, MoneyCase{"belowHalfCent", 0.0049999L, "0.00"},
        MoneyCase{"halfAfterRoundingTo18Digits_roundsUp", 1.00499999999999999999L, "1.01"},
        MoneyCase{"belowHalfAt17Digits", 1.0049999999999999L, "1.00"},
        MoneyCase{"carryThroughAllDigits", 999.995L, "1000.00"},
        MoneyCase{"whole", 10000.0L, "10000.00"}, MoneyCase{"zero", 0.0L, "0.00"},
        MoneyCase{"negativeRoundingToZero", -0.001L, "0.00"},
        MoneyCase{"workedExampleInterest", 29.303728L, "29.30"},
        MoneyCase{"rateWithTwoDecimals", 2.52L, "2.52"},
        MoneyCase{"demandRateTimes100", 0.0072L * 100, "0.72"},
        MoneyCase{"large", 123456789012.345L, "123456789012.35"},
        MoneyCase{"beyond18Digits", 1e20L, "100000000000000000000.00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatMoney, specialValues) {
    EXPECT_EQ(rtl::FormatMoney(std::numeric_limits<long double>::quiet_NaN()), "NAN");
    EXPECT_EQ(rtl::FormatMoney(std::numeric_limits<long double>::infinity()), "INF");
    EXPECT_EQ(rtl::FormatMoney(-std::numeric_limits<long double>::infinity()), "-INF");
}

} // namespace
