#pragma once
// The term schedules of a lump-sum time deposit and of a flexible deposit, written into a grid of
// four columns: headings, one row per completed term, the remainder at the demand rate, totals.

#include "calc/Tables.h"
#include "rtl/dates.h"

#include <string>

namespace calc {

inline constexpr char kWithdrawalBeforeDeposit[] = "错误（取款日期早于存款日期）！";

struct TermInputs {
    std::string amount; // the amount field's text, in yuan
    rtl::Ymd deposit;
    rtl::Ymd withdrawal;
    int termMonths = 12;  // time deposit only: 3, 6, 12, 24, 36 or 60
    bool rollover = true; // time deposit only
};

struct TermOutcome {
    // The withdrawal lies before the deposit: the grid has been emptied, nothing was computed,
    // and the caller shows kWithdrawalBeforeDeposit.
    bool withdrawalBeforeDeposit = false;
    // "本息合计（税后）：<total>元"; empty when withdrawalBeforeDeposit.
    std::string summary;
    // The total after tax alone, as the summary shows it.
    std::string afterTax;
};

// Errors (an amount that is no number, a missing rate, an amount beyond 64-bit yuan) raise and
// leave in the grid what was written up to then.
TermOutcome CalcTimeDeposit(const TermInputs& inputs, const Tables& tables, Zdyzh::Grid& grid);
TermOutcome CalcFlexibleDeposit(const TermInputs& inputs, const Tables& tables, Zdyzh::Grid& grid);

// Whole months from the deposit to the withdrawal: a month is complete when the withdrawal's day
// reaches the deposit's.
int WholeMonths(const rtl::Ymd& deposit, const rtl::Ymd& withdrawal);

// Rolls term maturities on from the deposit date, term after term: a day 31 that lands in a
// 30-day month, or a day beyond February's length, moves to the 1st of the next month and stays
// on the 1st from then on.
class MaturityRoll {
  public:
    explicit MaturityRoll(const rtl::Ymd& start) : current_(start) {}
    rtl::Ymd Next(int termMonths);

  private:
    rtl::Ymd current_;
};

} // namespace calc
