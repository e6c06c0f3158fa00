/*
 * Checks how a rate is looked up in a table of dated rows and how interest is taxed across rate
 * changes. Small grids are built in memory, with year, month and day in the first three columns
 * and the values under coded headings. Lookup tests ask for a term on a date and expect either a
 * rate or the text of the error raised. Tax tests turn rows into parallel lists of dates and
 * rates, closed by a sentinel, and share interest over them. The last test asks a prebuilt index
 * and the plain table the same questions and requires the same answers.
 */
#include "rates/Rates.h"
#include "../TableFixture.h"
#include "Zdyzh/Grid.h"
#include "rtl/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using rtl::EncodeDate;
using Zdyzh::Grid;

// Only rtl::Exception is turned into text; anything else escapes and fails the test. "no error"
// stands for a normal return, so a test can also require merely that something was raised.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const rtl::Exception& e) {
        return e.what();
    }
    return "no error";
}

TEST(RateInForce, aChangeTakesEffectTheDayAfterItsDate) {
    const Grid rates =
        MakeTable({"N4.0", "N2.0", "N2.0", "C0", "C12"},
                  {{"2002", "2", "21", "0.72", "1.98"}, {"2006", "8", "19", "0.72", "2.52"}});
    // The second row's own date still gives 1.98, the rate of the 2002 row; 2.52 starts one day
    // later.
    const rtl::DateSerial d2 = EncodeDate(2006, 8, 19);
    EXPECT_EQ(rates::RateInForce(rates, d2, 12), 1.98L);
    EXPECT_EQ(rates::RateInForce(rates, d2 + 1, 12), 2.52L);
    EXPECT_EQ(rates::RateInForce(rates, d2 + 1, 0), 0.72L);
}

// The only row is dated 2002-02-21 and counts from the next day, so asking on that very day finds
// nothing. A term without a column fails with the same wording, and a grid without cells raises
// too.
TEST(RateInForce, noRowBeforeTheDateOrNoColumn_raisesNamingTermAndDate) {
    const Grid rates = MakeTable({"N4.0", "N2.0", "N2.0", "C12"}, {{"2002", "2", "21", "1.98"}});
    EXPECT_EQ(ErrorOf([&] { rates::RateInForce(rates, EncodeDate(2002, 2, 21), 12); }),
              "利率表中没有一年期在2002-02-21以前的利率");
    EXPECT_EQ(ErrorOf([&] { rates::RateInForce(rates, EncodeDate(2003, 1, 1), 3); }),
              "利率表中没有三个月期在2003-01-01以前的利率");
    EXPECT_NE(ErrorOf([&] { rates::RateInForce(Grid(), EncodeDate(2003, 1, 1), 0); }), "no error");
}

TEST(RateInForce, twoColumnsWithOneCode_leftOneAnswers) {
    const Grid rates =
        MakeTable({"N4.0", "N2.0", "N2.0", "C3", "C3"}, {{"2000", "1", "1", "1.00", "2.00"}});
    EXPECT_EQ(rates::RateInForce(rates, EncodeDate(2001, 1, 1), 3), 1.0L);
    // Both columns share the rows, so the right one cannot answer either before 2000.
    EXPECT_NE(ErrorOf([&] { rates::RateInForce(rates, EncodeDate(1999, 1, 1), 3); }), "no error");
}

TEST(RateInForce, aKeyNamesItsColumnInOnePlace) {
    EXPECT_EQ(rates::ColumnCode({rates::RateProduct::Deposit, 12}), "C12");
    EXPECT_EQ(rates::ColumnCode({rates::RateProduct::Deposit, 0}), "C0");
}

// A trailing space or a lower-case letter makes a different heading, so the first two value
// columns are passed over and the third answers with 3.
TEST(RateInForce, headingsCompareAsWholeTexts) {
    const Grid rates = MakeTable({"N4.0", "N2.0", "N2.0", "C12 ", "c12", "C12"},
                                 {{"2000", "1", "1", "1", "2", "3"}});
    EXPECT_EQ(rates::RateInForce(rates, EncodeDate(2001, 1, 1), 12), 3.0L);
}

// Rows are tried from the last upwards and the search stops at the first one that applies. For
// 2001-01-01 the last row, 30 February, is met first and raises. Without it the 2000 row answers
// before "bad" is read, while a date in 1999 passes that row and reaches "bad".
TEST(RateInForce, faultyCellsRaiseOnlyWhenVisited) {
    const Grid rates =
        MakeTable({"N4.0", "N2.0", "N2.0", "C0"},
                  {{"bad", "1", "1", "x"}, {"2000", "1", "1", "0.72"}, {"2001", "2", "30", "0.5"}});
    EXPECT_EQ(ErrorOf([&] { rates::RateInForce(rates, EncodeDate(2001, 1, 1), 0); }),
              "Invalid argument to date encode");
    const Grid good = MakeTable({"N4.0", "N2.0", "N2.0", "C0"},
                                {{"bad", "1", "1", "x"}, {"2000", "1", "1", "0.72"}});
    EXPECT_EQ(rates::RateInForce(good, EncodeDate(2001, 1, 1), 0), 0.72L);
    EXPECT_EQ(ErrorOf([&] { rates::RateInForce(good, EncodeDate(1999, 1, 1), 0); }),
              "'bad' is not a valid integer value");
}

// Two rows give three slots: the sentinel date 800000 with rate 0 ends the last real period.
// Serial 2 is 1900-01-01, as days count from 1899-12-30.
TEST(TaxTable, buildHasOneSlotPerRowAndTheSentinel) {
    const Grid tax = MakeTable({"N4.0", "N2.0", "N2.0", "N5.2"},
                               {{"1900", "1", "1", "0"}, {"1999", "11", "1", "20"}});
    const rates::TaxTable table = rates::BuildTaxTable(tax);
    EXPECT_EQ(table.dates, (std::vector<rtl::DateSerial>{2, EncodeDate(1999, 11, 1), 800000}));
    EXPECT_EQ(table.rates, (std::vector<long double>{0, 20, 0}));
}

TEST(TaxTable, aCellThatDoesNotConvert_raisesTheConversionError) {
    const Grid tax = MakeTable({"N4.0", "N2.0", "N2.0", "N5.2"},
                               {{"1900", "1", "1", "0"}, {"1999", "11", "1", "2O"}});
    EXPECT_EQ(ErrorOf([&] { rates::BuildTaxTable(tax); }),
              "'2O' is not a valid floating point value");
}

class TaxOnInterestTest : public testing::Test {
  protected:
    long double Tax(rtl::DateSerial start, rtl::DateSerial end, long double interest) const {
        return rates::TaxOnInterest(start, end, interest, dates, taxRates);
    }

    // Declared before dates, whose initializer reads it; members are initialized in order of
    // declaration.
    const rtl::DateSerial d = EncodeDate(2000, 1, 1);
    std::vector<rtl::DateSerial> dates{d, d + 100, rates::kTaxSentinelDate};
    std::vector<long double> taxRates{0, 20, 0};
};

// 20 of the 40 days fall in the 20 % period, so half of the 100 is taxed: 50 × 20 % = 10.
TEST_F(TaxOnInterestTest, spanAcrossAChange_isSharedByDays) {
    EXPECT_EQ(Tax(d + 80, d + 120, 100), 10.0L);
}

TEST_F(TaxOnInterestTest, spanInsideOnePeriod_bearsThatPeriodsRate) {
    EXPECT_EQ(Tax(d + 10, d + 90, 100), 0.0L);
    EXPECT_EQ(Tax(d + 100, d + 5000, 37.5L), 7.5L); // the last real period counts too
}

// The first span lies in the taxed period but has no days to share the interest over, so it must
// give zero rather than a division by zero. A span that ends before it starts gives zero too.
TEST_F(TaxOnInterestTest, emptySpansAndSpansBeforeTheTable_bearNoTax) {
    EXPECT_EQ(Tax(d + 150, d + 150, 100), 0.0L);
    EXPECT_EQ(Tax(d - 50, d - 10, 100), 0.0L);
    EXPECT_EQ(Tax(d - 50, d + 200, 100), 0.0L); // starts before the first date: no tax at all
    EXPECT_EQ(Tax(d + 200, d + 150, 100), 0.0L);
}

// Interest taken back (below zero) in a tax-free period bears a tax of zero, not minus zero; an
// interest that is no number stays no number, tax-free period or not.
TEST_F(TaxOnInterestTest, taxFreePeriods_addNothingToTheTax) {
    EXPECT_FALSE(std::signbit(Tax(d + 10, d + 90, -100)));
    EXPECT_EQ(Tax(d + 80, d + 120, -100), -10.0L);
    // Infinity times a rate of zero is not a number, so skipping tax-free periods outright would
    // wrongly give 0 here.
    EXPECT_TRUE(std::isnan(Tax(d + 10, d + 90, std::numeric_limits<long double>::infinity())));
}

// 200 × 5 % = 10. Starting one day earlier drops the tax on the whole span, not just on that day.
TEST(TaxOnInterest, singleRowTable_taxesEverySpanFromItsDate) {
    const std::vector<rtl::DateSerial> dates{1000, rates::kTaxSentinelDate};
    const std::vector<long double> taxRates{5, 0};
    EXPECT_EQ(rates::TaxOnInterest(1000, 1360, 200, dates, taxRates), 10.0L);
    EXPECT_EQ(rates::TaxOnInterest(999, 1360, 200, dates, taxRates), 0.0L);
}

} // namespace

namespace {

// What a lookup gives, rate or message, for comparing two ways of asking.
std::string Answer(const std::function<std::optional<long double>()>& lookup) {
    // Rates are compared as text with six decimals, so a rate, an absent rate and an error message
    // can all be matched as strings.
    try {
        const std::optional<long double> rate = lookup();
        return rate ? std::to_string(static_cast<double>(*rate)) : "none";
    } catch (const rtl::Exception& e) {
        return e.what();
    }
}

} // namespace

// Every lookup on the index, twice over, gives what the same lookup on the table gives.
void ExpectIndexAnswersAsTable(const Grid& rates) {
    // Built once, outside the loops, so the second round asks an index that has already met every
    // lookup and every fault.
    const rates::RateIndex index(rates);
    for (int round = 0; round < 2; ++round) {
        // The dates include 2000-01-01 and the day after, and 2005-06-01, which are row dates in
        // the tables below; there the two effective-day rules can pick different rows.
        for (const rtl::DateSerial date :
             {EncodeDate(1999, 6, 1), EncodeDate(2000, 1, 1), EncodeDate(2000, 1, 2),
              EncodeDate(2002, 1, 1), EncodeDate(2005, 6, 1), EncodeDate(2009, 1, 1)}) {
            // The last key has no column in those tables, so the missing-column case is compared
            // too.
            for (const rates::RateKey key : {rates::RateKey{rates::RateProduct::Deposit, 0},
                                             rates::RateKey{rates::RateProduct::Deposit, 12},
                                             rates::RateKey{rates::RateProduct::Instalment, 12},
                                             rates::RateKey{rates::RateProduct::Deposit, 3}}) {
                for (const rates::EffectiveDay effective :
                     {rates::EffectiveDay::After, rates::EffectiveDay::On}) {
                    const std::string where = rtl::IsoDate(rtl::DecodeDate(date)) + " " +
                                              rates::ColumnCode(key) + " round " +
                                              std::to_string(round);
                    EXPECT_EQ(
                        Answer([&] { return rates::ListedRate(index, date, key, effective); }),
                        Answer([&] { return rates::ListedRate(rates, date, key, effective); }))
                        << where;
                    // RateInForce returns a bare rate and raises when there is none; wrapping it
                    // in an optional lets Answer take both kinds of lookup.
                    EXPECT_EQ(
                        Answer([&] {
                            return std::optional(rates::RateInForce(index, date, key, effective));
                        }),
                        Answer([&] {
                            return std::optional(rates::RateInForce(rates, date, key, effective));
                        }))
                        << where;
                }
            }
        }
    }
}

// An index read once answers every lookup as the table does, faults included, and a fault is
// raised again each time a lookup reaches it rather than remembered as an answer: with a date
// that does not read, with dates in order (one day twice), and with dates out of order.
TEST(RateIndex, answersEveryLookupAsTheTableDoes) {
    // C12 appears twice, so the index must also keep the choice between columns of one code,
    // including where the left cell is blank.
    const std::vector<std::string> heads = {"N4.0", "N2.0", "N2.0", "C0", "C12", "C12", "L12"};
    ExpectIndexAnswersAsTable(MakeTable(heads, {{"bad", "1", "1", "x", "1", "2", "3"},
                                                {"2000", "1", "1", "0.72", "", "2.25", "1.5"},
                                                {"2003", "2", "30", "0.5", "1.98", "2", "y"},
                                                {"2005", "6", "1", "0.36", "2.25", "2.5", ""}}));
    ExpectIndexAnswersAsTable(MakeTable(heads, {{"1999", "1", "1", "0.99", "1", "2", "3"},
                                                {"2000", "1", "1", "0.72", "", "2.25", "1.5"},
                                                {"2000", "1", "1", "0.7", "1.9", "2.2", "1.4"},
                                                {"2005", "6", "1", "0.36", "2.25", "2.5", "z"}}));
    // With dates out of order, the row reached first from the bottom wins: for 2002-01-01 that is
    // 1999-06-02, not the later 2000-01-01. An index that sorted the rows or searched by halves
    // could answer differently.
    ExpectIndexAnswersAsTable(MakeTable(heads, {{"2003", "2", "28", "0.5", "1.98", "2", "1"},
                                                {"2000", "1", "1", "0.72", "", "2.25", "1.5"},
                                                {"2005", "6", "1", "0.36", "2.25", "2.5", ""},
                                                {"1999", "6", "2", "0.99", "1", "2", "3"}}));
}
