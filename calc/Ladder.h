#pragma once
// Ladders (阶梯存款法, 十二存单法): certificates staggered so that one falls due every so often.
// Each certificate is priced by the time deposit's own calculation to the horizon: a ladder rung
// rolled by hand into the longest term at each maturity, a monthly certificate rolled over
// automatically; one still running at the horizon is drawn early there, at the demand rate.

#include "calc/Tables.h"
#include "rtl/dates.h"

#include <string>
#include <vector>

namespace calc {

// What falls due, or is opened, on a day of the calendar.
struct LadderEvent {
    rtl::DateSerial date;
    int certificate;    // from 1
    std::string amount; // deposited, or paid out at the horizon
    std::string what;   // "存入一年", "到期转存五年", "到期支取", "提前支取"
};

struct Ladder {
    std::vector<LadderEvent> calendar; // in date order
    long double interest = 0;
    long double tax = 0;
    long double afterTax = 0; // every certificate's proceeds at the horizon
    // 十二存单法 only: 零存整取 of the same monthly amount for a year, drawn at the horizon.
    long double recurringAfterTax = 0;
};

// 阶梯: the amount split into equal parts, one for each term; at its maturity each part is
// deposited again for the longest of the terms, until the horizon.
Ladder TermLadder(const std::string& amount, const std::vector<int>& termMonths,
                  const rtl::Ymd& start, const rtl::Ymd& horizon, const Tables& tables);

// 十二存单法: the monthly amount deposited each month for `months` months as one-year deposits
// rolled over automatically, each drawn at the horizon.
Ladder MonthlyLadder(const std::string& monthly, int months, const rtl::Ymd& start,
                     const rtl::Ymd& horizon, const Tables& tables);

} // namespace calc
