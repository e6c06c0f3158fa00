/*
 * Runs time-deposit calculations against the fixture's small rate and tax tables, then reads the
 * result grid back as text, so rounding, row order and wording are all pinned. Calls within one
 * ScheduleTest case share a grid, and several cases rely on what an earlier call left there; gtest
 * builds a fresh fixture for each case. The maturity and whole-month tests check the date
 * arithmetic alone, without grid or tables.
 */
#include "ScheduleFixture.h"

#include "rtl/errors.h"

namespace {

const Cells kHeadings{"期数", "年利率(%)", "税前利息(元)", "利息税(元)"};

TEST_F(ScheduleTest, rolledOver_eachTermAtTheRateBeforeItsStartOnTheGrownPrincipal) {
    // Net interest joins the principal after each term: 10000 + 300 - 60 = 10240, then 10240 +
    // 409.60 - 81.92 = 10567.68. The five rows are the headings, two terms, the overdue days and
    // the total.
    const auto outcome = Time("10000", {2006, 12, 2}, {2008, 12, 16});
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(Row(0), kHeadings);
    EXPECT_EQ(Row(1), (Cells{"第1期", "3.00", "300.00", "60.00"}));
    // 10240 at the 4.00 in force since 1 January 2007.
    EXPECT_EQ(Row(2), (Cells{"第2期", "4.00", "409.60", "81.92"}));
    // 14 days on 10567 (of 10567.68) at 0.72: 2.95876, tax 0.591752.
    EXPECT_EQ(Row(3), (Cells{"逾期", "0.72", "2.96", "0.59"}));
    EXPECT_EQ(Row(4), (Cells{"合计", "", "712.56", "142.51"}));
    EXPECT_FALSE(outcome.withdrawalBeforeDeposit);
    EXPECT_EQ(outcome.Summary(), "本息合计（税后）：10570.05元");
}

TEST_F(ScheduleTest, withoutRollover_oneTermThenDemandRateToTheWithdrawal) {
    // Overdue interest uses actual days over a 360-day year: 10240 × 0.72% × 380 / 360 = 77.824.
    const auto outcome = Time("10000", {2006, 12, 2}, {2008, 12, 16}, 12, false);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(Row(1), (Cells{"第1期", "3.00", "300.00", "60.00"}));
    // 380 days from 2 December 2007 on 10240.
    EXPECT_EQ(Row(2), (Cells{"逾期", "0.72", "77.82", "15.56"}));
    EXPECT_EQ(Row(3), (Cells{"合计", "", "377.82", "75.56"}));
    EXPECT_EQ(outcome.Summary(), "本息合计（税后）：10302.26元");
}

TEST_F(ScheduleTest, withdrawalBeforeTheFirstMaturity_isAllAtTheDemandRate) {
    Time("10000", {2006, 12, 2}, {2007, 6, 2});
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(Row(1), (Cells{"未到期", "0.72", "36.40", "7.28"})); // 182 days
    EXPECT_EQ(Row(2), (Cells{"合计", "", "36.40", "7.28"}));
}

TEST_F(ScheduleTest, zeroDayRemainders_showZeroInterest) {
    // Withdrawal on the maturity date completes the term, yet the overdue row is still written,
    // with zero days.
    Time("10000", {2006, 12, 2}, {2007, 12, 2});
    EXPECT_EQ(Row(2), (Cells{"逾期", "0.72", "0.00", "0.00"}));
    Time("10000", {2006, 12, 2}, {2006, 12, 2});
    EXPECT_EQ(Row(1), (Cells{"未到期", "0.72", "0.00", "0.00"}));
    EXPECT_EQ(Row(2), (Cells{"合计", "", "0.00", "0.00"}));
    // The annual rate is multiplied by the term's years: 10000 × 4.80% × 5 = 2400.
    const auto outcome = Time("10000", {2001, 3, 15}, {2006, 3, 15}, 60);
    EXPECT_EQ(Row(1), (Cells{"第1期", "4.80", "2400.00", "480.00"}));
    EXPECT_EQ(Row(2), (Cells{"逾期", "0.72", "0.00", "0.00"}));
    EXPECT_EQ(outcome.Summary(), "本息合计（税后）：11920.00元");
}

TEST_F(ScheduleTest, depositOn29February_countsFrom1March) {
    // Three months from 1 March end on 1 June, so 31 May is one day short of maturity.
    Time("10000", {2008, 2, 29}, {2008, 5, 31}, 3);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(Row(1)[0], "未到期");
    EXPECT_EQ(Row(1)[2], "18.20"); // 91 days from 1 March
    Time("10000", {2008, 2, 29}, {2008, 6, 1}, 3);
    EXPECT_EQ(Row(1), (Cells{"第1期", "2.00", "50.00", "10.00"}));
    // The start has moved to 1 March, so even a same-day withdrawal counts as before the deposit.
    const auto outcome = Time("10000", {2008, 2, 29}, {2008, 2, 29}, 3);
    EXPECT_TRUE(outcome.withdrawalBeforeDeposit);
}

TEST_F(ScheduleTest, maturityOnThe31stRollsToThe1stAndADroppedTermLeavesAnEmptyRow) {
    // 31 January plus three months gives 1 May, and the next term would end on 1 August. Six whole
    // months leave room for two terms, but the second ends after 31 July, so its row is dropped
    // and the last one stays blank.
    Time("10000", {2006, 1, 31}, {2006, 7, 31}, 3);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(Row(1), (Cells{"第1期", "2.00", "50.00", "10.00"}));
    // 91 days from 1 May 2006 on 10040.
    EXPECT_EQ(Row(2), (Cells{"逾期", "0.72", "18.27", "3.65"}));
    EXPECT_EQ(Row(3)[0], "合计");
    EXPECT_EQ(Row(4), (Cells{"", "", "", ""}));

    // The third term ends exactly on 1 November, so all three are kept and no row is left over.
    Time("10000", {2006, 1, 31}, {2006, 11, 1}, 3);
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(Row(3)[0], "第3期");
    EXPECT_EQ(Row(4), (Cells{"逾期", "0.72", "0.00", "0.00"}));
}

struct RollCase {
    const char* name;
    rtl::Ymd start;
    int months;
    std::vector<rtl::Ymd> maturities;
    // gtest finds this overload by argument-dependent lookup and prints the case name instead of
    // the raw bytes of the struct.
    friend void PrintTo(const RollCase& c, std::ostream* os) { *os << c.name; }
};

class MaturityRollTest : public testing::TestWithParam<RollCase> {};

TEST_P(MaturityRollTest, rollsTermAfterTerm) {
    // One roll serves the whole sequence because each maturity starts the next term: 31 January
    // gives 1 May, then 1 August rather than 31 July.
    calc::MaturityRoll roll(GetParam().start);
    for (const rtl::Ymd& expected : GetParam().maturities) {
        const rtl::Ymd maturity = roll.Next(GetParam().months);
        EXPECT_EQ(maturity, expected)
            << maturity.year << "-" << maturity.month << "-" << maturity.day;
    }
}

// A day missing from the target month becomes the 1st of the following month, so the February
// cases depend on leap years; 2000 is one, being divisible by 400. The case names also become test
// names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Dates, MaturityRollTest,
    testing::Values(RollCase{"day31IntoApril_staysOnThe1st",
                             {2006, 1, 31},
                             3,
                             {{2006, 5, 1}, {2006, 8, 1}, {2006, 11, 1}, {2007, 2, 1}}},
                    RollCase{"day30IntoCommonFebruary", {2006, 11, 30}, 3, {{2007, 3, 1}}},
                    RollCase{"day29IntoLeapFebruary", {2007, 11, 29}, 3, {{2008, 2, 29}}},
                    RollCase{"day30IntoLeapFebruary", {2007, 11, 30}, 3, {{2008, 3, 1}}},
                    RollCase{"day29IntoFebruary2000", {1999, 11, 29}, 3, {{2000, 2, 29}}},
                    RollCase{
                        "day31IntoNovemberBecomesDecember1", {2006, 8, 31}, 3, {{2006, 12, 1}}},
                    RollCase{"yearsCarry", {2006, 12, 2}, 12, {{2007, 12, 2}, {2008, 12, 2}}},
                    RollCase{"fiveYears", {2003, 2, 28}, 60, {{2008, 2, 28}, {2013, 2, 28}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The day numbers alone decide the last month: 28 February is a month's end but does not reach day
// 31, so it counts as 0.
TEST(WholeMonths, countsAMonthWhenTheWithdrawalDayReachesTheDepositDay) {
    EXPECT_EQ(calc::WholeMonths({2006, 12, 2}, {2008, 12, 16}), 24);
    EXPECT_EQ(calc::WholeMonths({2006, 12, 2}, {2008, 12, 1}), 23);
    EXPECT_EQ(calc::WholeMonths({2006, 1, 31}, {2006, 2, 28}), 0);
    EXPECT_EQ(calc::WholeMonths({2006, 1, 31}, {2006, 3, 31}), 2);
}

// A rate must be dated strictly before the term starts: the 4.00 of 1 January 2007 first applies
// to a term starting on 2 January.
TEST_F(ScheduleTest, rateChangeDatedOnATermStart_doesNotApplyToThatTerm) {
    Time("10000", {2007, 1, 1}, {2008, 1, 1});
    EXPECT_EQ(Row(1)[1], "3.00");
    Time("10000", {2007, 1, 2}, {2008, 1, 2});
    EXPECT_EQ(Row(1)[1], "4.00");
}

TEST_F(ScheduleTest, amountWithAFraction_earnsOnWholeYuanAndSummaryKeepsTheFraction) {
    // The 0.99 earns nothing but is carried along: 10000.99 + 709.60 - 141.92 = 10568.67.
    const auto outcome = Time("10000.99", {2006, 12, 2}, {2008, 12, 2});
    EXPECT_EQ(Row(1)[2], "300.00");
    EXPECT_EQ(Row(2)[2], "409.60"); // 10240 of 10240.99
    EXPECT_EQ(Row(4), (Cells{"合计", "", "709.60", "141.92"}));
    EXPECT_EQ(outcome.Summary(), "本息合计（税后）：10568.67元");
}

TEST_F(ScheduleTest, withdrawalBeforeDeposit_emptiesEveryCellAndKeepsTheRowCount) {
    // Fills five rows first, so the next call has something to clear; the headings go too.
    Time("10000", {2006, 12, 2}, {2008, 12, 16});
    const auto outcome = Time("10000", {2006, 12, 2}, {2006, 12, 1});
    EXPECT_TRUE(outcome.withdrawalBeforeDeposit);
    EXPECT_EQ(outcome.Summary(), "");
    EXPECT_EQ(grid.RowCount(), 5);
    for (int row = 0; row < grid.RowCount(); ++row) {
        EXPECT_EQ(Row(row), (Cells{"", "", "", ""}));
    }
}

TEST_F(ScheduleTest, amountThatIsNoNumber_failsBeforeAnyCellIsWritten) {
    Time("10000", {2006, 12, 2}, {2008, 12, 16});
    EXPECT_EQ(Error([&] {
                  // The dates are also in the wrong order, which shows that the amount is parsed
                  // before they are compared.
                  Time("1..2", {2006, 12, 2}, {2006, 12, 1});
              }),
              "'1..2' is not a valid floating point value");
    EXPECT_EQ(Error([&] {
                  Time("", {2006, 12, 2}, {2008, 12, 16});
              }),
              "'' is not a valid floating point value");
    // Still the row from the first call, so neither failure touched the grid.
    EXPECT_EQ(Row(1), (Cells{"第1期", "3.00", "300.00", "60.00"}));
}

TEST_F(ScheduleTest, amountOf2To63_failsAfterTheHeadingsBeforeAnyRow) {
    // 2 to the 63rd is one more than a signed 64-bit integer can hold. The grid is already sized
    // and headed when the amount fails.
    EXPECT_EQ(Error([&] {
                  Time("9223372036854775808", {2006, 12, 2}, {2008, 12, 16});
              }),
              "Invalid floating point operation");
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(Row(0), kHeadings);
    EXPECT_EQ(Row(1), (Cells{"", "", "", ""}));
    // The largest double below 2 to the 63rd, 1024 less, still passes.
    Time("9223372036854774784", {2006, 12, 2}, {2006, 12, 2});
    EXPECT_EQ(Row(2)[0], "合计");
}

// Both one-year terms find their rate; the demand rate for the overdue days, looked up at the
// withdrawal date, is the first one missing.
TEST_F(ScheduleTest, missingRate_endsTheRunKeepingTheRowsWritten) {
    const Zdyzh::Grid onlyOneYear =
        MakeTable({"N4.0", "N2.0", "N2.0", "C12"}, {{"1990", "1", "1", "3.00"}});
    EXPECT_EQ(Error([&] {
                  calc::CalcTimeDeposit({"10000", {2006, 12, 2}, rtl::Ymd{2008, 12, 16}, 12, true},
                                        {onlyOneYear, taxTable}, grid);
              }),
              "利率表中没有活期在2008-12-16的利率：请改用其他利率表");
    EXPECT_EQ(Row(2)[0], "第2期");
    EXPECT_EQ(Row(3), (Cells{"", "", "", ""}));
}

} // namespace
