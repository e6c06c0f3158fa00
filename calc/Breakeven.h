#pragma once
// 转存临界点: a time deposit held since its opening, and a new rate on offer. Keep it to maturity
// and the days from then to the new term's end earn the new rate; or break it (the days held at
// the demand rate) and deposit the proceeds for the same term at the new rate. Both are priced by
// the time deposit's own calculation to the same end date, beside the textbook's critical days:
// 360 × years × (new − old) ÷ (new − demand).

#include "calc/Tables.h"
#include "rtl/dates.h"

#include <string>

namespace calc {

struct BreakevenPath {
    long double interest = 0;
    long double tax = 0;
    long double afterTax = 0;
};

struct Breakeven {
    rtl::DateSerial end;      // the new term's end, where both paths are compared
    int daysHeld;             // from the opening to the day of breaking
    long double demandRate;   // on that day
    long double criticalDays; // the formula's; 0 or less: breaking never pays
    BreakevenPath keep;
    BreakevenPath broken;
};

// amount as typed; rate and newRate annual, in per cent; on: the day the saver would break it.
Breakeven WorthBreaking(const std::string& amount, const rtl::Ymd& opened, int termMonths,
                        long double rate, long double newRate, const rtl::Ymd& on,
                        const Tables& tables);

} // namespace calc
