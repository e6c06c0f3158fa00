#pragma once
// The dates of a schedule, apart from what is paid on them: where a deposit starts counting, the
// whole months it was held, the maturities of its terms and the stretch after the last of them.
// Every product that runs in terms takes its dates from here and prices them itself.

#include "calc/Inputs.h"
#include "rtl/dates.h"

namespace calc {

// A deposit dated 29 February counts from 1 March.
rtl::Ymd DepositStart(const rtl::Ymd& deposit);

rtl::DateSerial Serial(const rtl::Ymd& date);
// The day the deposit starts counting, as a serial.
rtl::DateSerial OpeningOf(const Inputs& inputs);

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

// The maturity a term of that many months after the start, rolled as a time deposit's is;
// ImpossibleInput beyond the year 9999.
rtl::DateSerial MaturityAfter(const rtl::Ymd& start, int months);
// The day a savings product with a term matures: its start plus the term.
rtl::DateSerial MaturityOf(const Inputs& inputs);
// The same day so many months on, or that month's last day when it is shorter: the day of a
// monthly deposit.
rtl::Ymd MonthsAfter(const rtl::Ymd& date, int months);

struct Stretch {
    rtl::DateSerial start;
    rtl::DateSerial end;
};

// The days from the last maturity reached to the withdrawal: none when the withdrawal comes
// first.
Stretch StretchAfterTerms(rtl::DateSerial lastMaturity, rtl::DateSerial withdrawal);

} // namespace calc
