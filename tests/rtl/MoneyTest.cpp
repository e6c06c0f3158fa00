#include "rtl/money.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <random>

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

rtl::SignificantDigits Printed(long double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", value);
    std::string digits = std::string(1, buffer[0]) + std::string(buffer + 2, 17);
    return {std::stoull(digits), std::atoi(buffer + 20)};
}

void ExpectDigitsAsPrinted(long double value) {
    const rtl::SignificantDigits digits = rtl::SignificantDigitsOf(value);
    const rtl::SignificantDigits printed = Printed(value);
    ASSERT_EQ(digits.digits, printed.digits) << std::setprecision(21) << value;
    ASSERT_EQ(digits.exponent, printed.exponent) << std::setprecision(21) << value;
}

// The digits every amount and rate is shown from must be printf's to the last one: random values
// over every magnitude a deposit has and beyond, the values whose cut is exactly a half (rounded
// to even), and the values next to powers of ten.
TEST(FormatMoney, significantDigitsAreThoseThatPrintfWrites) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(1, 10);
    for (int i = 0; i < 300000; ++i) {
        const int exponent = static_cast<int>(random() % 40) - 15;
        const long double value = unit(random) * std::pow(10.0L, exponent) +
                                  static_cast<long double>(random() % 1000) / 7;
        ExpectDigitsAsPrinted(value);
        ExpectDigitsAsPrinted(std::nextafter(value, 0.0L));
        ExpectDigitsAsPrinted(value / 3);
    }
    for (long double whole = 1e15L; whole < 1e17L; whole = whole * 3 + 1) {
        for (const long double part : {0.125L, 0.375L, 0.25L, 0.75L, 0.5L, 0.0625L}) {
            ExpectDigitsAsPrinted(whole + part);
        }
    }
    for (int exponent = -12; exponent < 20; ++exponent) {
        const long double power = std::pow(10.0L, exponent);
        for (const long double near :
             {power, std::nextafter(power, 0.0L), std::nextafter(power, 1e30L)}) {
            ExpectDigitsAsPrinted(near);
        }
    }
}

// Reading the shown text back gives the value RoundMoney gives.
TEST(FormatMoney, roundMoneyIsTheShownTextReadBack) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> amount(-1e9, 1e9);
    for (int i = 0; i < 200000; ++i) {
        const long double value = static_cast<long double>(amount(random)) / 3;
        const long double read = std::strtold(rtl::FormatMoney(value).c_str(), nullptr);
        ASSERT_EQ(rtl::RoundMoney(value), read) << std::setprecision(21) << value;
        std::string shown;
        ASSERT_EQ(rtl::ShowMoney(value, shown), read) << std::setprecision(21) << value;
        ASSERT_EQ(shown, rtl::FormatMoney(value));
        rtl::WriteMoney(value, shown);
        ASSERT_EQ(shown, rtl::FormatMoney(value));
    }
    // "0.00" reads back as zero, never minus zero, whichever zero went in.
    for (const long double zero : {0.0L, -0.0L}) {
        EXPECT_EQ(rtl::FormatMoney(zero), "0.00");
        EXPECT_FALSE(std::signbit(rtl::RoundMoney(zero)));
        std::string shown = "stale";
        EXPECT_FALSE(std::signbit(rtl::ShowMoney(zero, shown)));
        EXPECT_EQ(shown, "0.00");
        shown = "stale";
        rtl::WriteMoney(zero, shown);
        EXPECT_EQ(shown, "0.00");
    }
}

TEST(FormatMoney, specialValues) {
    EXPECT_EQ(rtl::FormatMoney(std::numeric_limits<long double>::quiet_NaN()), "NAN");
    EXPECT_EQ(rtl::FormatMoney(std::numeric_limits<long double>::infinity()), "INF");
    EXPECT_EQ(rtl::FormatMoney(-std::numeric_limits<long double>::infinity()), "-INF");
    // Beyond the whole cents a 64-bit integer holds, and beyond numbers, the text written in
    // place is FormatMoney's.
    for (const long double value : {std::numeric_limits<long double>::quiet_NaN(),
                                    std::numeric_limits<long double>::infinity(),
                                    -std::numeric_limits<long double>::infinity(), 1e20L, -3.25e25L,
                                    99999999999999999.995L}) {
        std::string shown;
        rtl::WriteMoney(value, shown);
        EXPECT_EQ(shown, rtl::FormatMoney(value)) << value;
    }
}

// The money text worked out in decimal text alone: printf's 18 significant digits, cut to the
// cents and rounded half away from zero on the first digit cut.
std::string CentsFromPrintedDigits(long double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", std::fabs(value));
    const std::string digits = std::string(1, buffer[0]) + std::string(buffer + 2, 17);
    const int exponent = std::atoi(buffer + 20);
    // value = 0.digits * 10^(exponent + 1): the cents are the first exponent + 3 digits.
    const int kept = exponent + 3;
    std::string cents = kept <= 0 ? "0" : digits.substr(0, static_cast<std::size_t>(kept));
    cents.resize(std::max<std::size_t>(cents.size(), static_cast<std::size_t>(std::max(kept, 1))),
                 '0');
    if (kept >= 0 && kept < 18 && digits[static_cast<std::size_t>(kept)] >= '5') {
        std::size_t i = cents.size();
        while (i > 0 && cents[i - 1] == '9') {
            cents[--i] = '0';
        }
        if (i == 0) {
            cents.insert(0, "1");
        } else {
            ++cents[i - 1];
        }
    }
    cents.erase(0, std::min(cents.find_first_not_of('0'), cents.size() - 1));
    cents.insert(0, std::string(cents.size() < 3 ? 3 - cents.size() : 0, '0'));
    cents.insert(cents.size() - 2, ".");
    return (value < 0 && cents != "0.00" ? "-" : "") + cents;
}

// Amounts, rates and interest of every size a deposit has, and values a half cent apart.
TEST(FormatMoney, centsAreThoseOfTheEighteenPrintedDigits) {
    std::mt19937_64 random(23);
    std::uniform_real_distribution<double> unit(1, 10);
    for (int i = 0; i < 200000; ++i) {
        const int exponent = static_cast<int>(random() % 22) - 4;
        const long double value =
            (random() % 2 ? -1 : 1) * unit(random) * std::pow(10.0L, exponent) / 3;
        ASSERT_EQ(rtl::FormatMoney(value), CentsFromPrintedDigits(value))
            << std::setprecision(21) << value;
        const long double halfCent = std::round(value * 100) / 100 + 0.005L;
        ASSERT_EQ(rtl::FormatMoney(halfCent), CentsFromPrintedDigits(halfCent))
            << std::setprecision(21) << halfCent;
    }
}

// A value's hundredfold just below a half, at a half, just above, and a thousandth of a cent
// below: the cents must be those of its 18 digits, whether or not those digits round up to the
// half, at every magnitude up to and past 2^40 yuan.
TEST(FormatMoney, valuesNearAHalfCentRoundAsTheirEighteenDigits) {
    std::mt19937_64 random(31);
    for (int magnitude = 0; magnitude <= 14; ++magnitude) {
        for (int i = 0; i < 400; ++i) {
            const auto cents = static_cast<long double>(random() % 1000 + 1) *
                               std::pow(10.0L, magnitude) * (1 + static_cast<int>(random() % 7));
            for (const long double offset : {0.5L, 0.5L - 1.0L / 1024, 0.499L, 0.4995L}) {
                long double value = (cents + offset) / 100;
                for (int step = 0; step < 40; ++step) {
                    for (const long double near : {value, -value}) {
                        ASSERT_EQ(rtl::FormatMoney(near), CentsFromPrintedDigits(near))
                            << std::setprecision(21) << near;
                        ASSERT_EQ(rtl::RoundMoney(near),
                                  std::strtold(CentsFromPrintedDigits(near).c_str(), nullptr))
                            << std::setprecision(21) << near;
                    }
                    value = std::nextafter(value, step < 20 ? 0.0L : 1e30L);
                    if (step == 19) {
                        value = std::nextafter((cents + offset) / 100, 1e30L);
                    }
                }
            }
        }
    }
}

} // namespace
