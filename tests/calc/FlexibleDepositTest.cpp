/*
 * Prices a flexible deposit of 10,000 yuan for several holding periods and checks both the
 * schedule written to the grid and the closing summary. Each case fixes two dates and the expected
 * rows. The parameterised test calls Flexible first, because the grid rows it then reads through
 * the fixture are the result of that call. A separate test covers a withdrawal dated before the
 * deposit.
 */
#include "ScheduleFixture.h"

namespace {

struct BandCase {
    // Also used as the suffix of the generated test name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    rtl::Ymd deposit;
    rtl::Ymd withdrawal;
    // Counts the heading row too, so it is one more than the size of rows.
    int rowCount;
    std::vector<std::vector<std::string>> rows;
    const char* summary;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name on failure
    // instead of its raw bytes.
    friend void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }
};

class FlexibleBandTest : public ScheduleTest, public testing::WithParamInterface<BandCase> {};

TEST_P(FlexibleBandTest, termFromTheWholeMonthsAt60PerCent) {
    const BandCase& c = GetParam();
    const auto outcome = Flexible("10000", c.deposit, c.withdrawal);
    EXPECT_EQ(Row(0), (Cells{"摘要", "年利率(%)", "税前利息(元)", "利息税(元)"}));
    EXPECT_EQ(grid.RowCount(), c.rowCount);
    // Row 0 holds the headings, so expected row i sits at grid row i + 1.
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        EXPECT_EQ(Row(static_cast<int>(i) + 1), c.rows[i]) << "row " << i + 1;
    }
    EXPECT_EQ(outcome.Summary(), c.summary);
}

// The rate column shows the full listed rate, while the term's interest is 60 % of what that rate
// gives: six months at 2.40 % on 10000 is 120.00, shown as 72.00, less 20 % tax of 14.40. Demand
// interest is not reduced: 18 days at 0.72 % give 3.60. Thirty months still get the one-year term.
// Six months from 31 August would end on a day February lacks, so the term matures on 1 March and
// no overdue days remain.
INSTANTIATE_TEST_SUITE_P(
    Bands, FlexibleBandTest,
    testing::Values(BandCase{"underOneMonth_demandRateAndAnEmptyRowLeft",
                             {2006, 12, 2},
                             {2006, 12, 20},
                             4,
                             {{"未到期", "0.72", "3.60", "0.72"},
                              {"合计", "", "3.60", "0.72"},
                              {"", "", "", ""}},
                             "本息合计（税后）：10002.88元"},
                    BandCase{"twoMonths_demandRate",
                             {2006, 12, 2},
                             {2007, 2, 2},
                             3,
                             {{"未到期", "0.72", "12.40", "2.48"}, {"合计", "", "12.40", "2.48"}},
                             "本息合计（税后）：10009.92元"},
                    BandCase{"threeMonthsExactly_threeMonthTermMaturingOnTheWithdrawal",
                             {2006, 12, 2},
                             {2007, 3, 2},
                             4,
                             {{"期内(3个月)", "2.00", "30.00", "6.00"},
                              {"逾期", "0.72", "0.00", "0.00"},
                              {"合计", "", "30.00", "6.00"}},
                             "本息合计（税后）：10024.00元"},
                    BandCase{"eightMonths_sixMonthTermThenDemand",
                             {2006, 12, 2},
                             {2007, 8, 2},
                             4,
                             // 61 days from 2 June 2007 on 10057 (of 10057.60).
                             {{"期内(6个月)", "2.40", "72.00", "14.40"},
                              {"逾期", "0.72", "12.27", "2.45"},
                              {"合计", "", "84.27", "16.85"}},
                             "本息合计（税后）：10067.42元"},
                    BandCase{"thirtyMonths_oneYearTermThenDemand",
                             {2006, 12, 2},
                             {2009, 6, 2},
                             4,
                             // 548 days from 2 December 2007 on 10144.
                             {{"期内(12个月)", "3.00", "180.00", "36.00"},
                              {"逾期", "0.72", "111.18", "22.24"},
                              {"合计", "", "291.18", "58.24"}},
                             "本息合计（税后）：10232.94元"},
                    BandCase{"sixMonthsFrom31August_maturesOn1March",
                             {2006, 8, 31},
                             {2007, 3, 1},
                             4,
                             {{"期内(6个月)", "2.40", "72.00", "14.40"},
                              {"逾期", "0.72", "0.00", "0.00"},
                              {"合计", "", "72.00", "14.40"}},
                             "本息合计（税后）：10057.60元"}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusal comes back as a flag on the outcome, not as an exception, and even the heading row
// stays blank. One day too early is enough.
TEST_F(ScheduleTest, flexibleWithdrawalBeforeDeposit_takesTheErrorPath) {
    const auto outcome = Flexible("10000", {2007, 3, 1}, {2007, 2, 28});
    EXPECT_TRUE(outcome.withdrawalBeforeDeposit);
    EXPECT_EQ(Row(0), (Cells{"", "", "", ""}));
}

} // namespace
