/*
 * Checks the conversion between calendar dates and day serials, and the leap year and month length
 * rules beneath it. Known days are encoded and decoded from one table, so the two directions
 * cannot drift apart unnoticed. Impossible dates must raise a conversion error with a fixed
 * message.
 */
#include "rtl/dates.h"
#include "rtl/errors.h"

#include <gtest/gtest.h>

namespace {

struct SerialCase {
    const char* name;
    rtl::Ymd date;
    rtl::DateSerial serial;
    friend void PrintTo(const SerialCase& c, std::ostream* os) { *os << c.name; }
};

class DateSerialTest : public testing::TestWithParam<SerialCase> {};

TEST_P(DateSerialTest, encodesAndDecodesBothWays) {
    const SerialCase& c = GetParam();
    EXPECT_EQ(rtl::EncodeDate(c.date.year, c.date.month, c.date.day), c.serial);
    EXPECT_EQ(rtl::DecodeDate(c.serial), c.date);
}

// Serials count days from 1899-12-30, so 1900-01-01 is 2 and the day before the epoch is -1. Year
// 1 gives a large negative number, which means that serials must stay signed.
INSTANTIATE_TEST_SUITE_P(KnownDays, DateSerialTest,
                         testing::Values(SerialCase{"epoch", {1899, 12, 30}, 0},
                                         SerialCase{"firstOf1900", {1900, 1, 1}, 2},
                                         SerialCase{"firstSettlementDate", {1991, 3, 21}, 33318},
                                         SerialCase{"leapDay2000", {2000, 3, 21}, 36606},
                                         SerialCase{"lastSettlementDate", {2100, 12, 21}, 73405},
                                         SerialCase{"beforeEpoch", {1899, 12, 29}, -1},
                                         SerialCase{"firstYear", {1, 1, 1}, -693593}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EncodeDate, impossibleDays_raiseDateEncodeError) {
    // 2100 is divisible by 100 but not by 400, so it has no 29 February. Years 0 and 10000 lie
    // just outside the accepted range of 1 to 9999.
    const rtl::Ymd bad[] = {{2007, 2, 29}, {2100, 2, 29}, {2006, 4, 31}, {2006, 13, 1},
                            {2006, 0, 1},  {2006, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
    for (const auto& d : bad) {
        try {
            rtl::EncodeDate(d.year, d.month, d.day);
            ADD_FAILURE() << d.year << "-" << d.month << "-" << d.day;
        } catch (const rtl::EConvertError& e) {
            EXPECT_STREQ(e.what(), "Invalid argument to date encode");
        }
    }
}

TEST(Calendar, leapYearsAndMonthLengths_followGregorianRule) {
    EXPECT_TRUE(rtl::IsLeapYear(2000));
    EXPECT_TRUE(rtl::IsLeapYear(2008));
    EXPECT_FALSE(rtl::IsLeapYear(2100));
    EXPECT_FALSE(rtl::IsLeapYear(1999));
    EXPECT_EQ(rtl::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(rtl::DaysInMonth(1999, 2), 28);
    EXPECT_EQ(rtl::DaysInMonth(2006, 4), 30);
    EXPECT_EQ(rtl::DaysInMonth(2006, 12), 31);
}

} // namespace
