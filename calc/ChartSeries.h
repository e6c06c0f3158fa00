#pragma once
// What the charts draw, as plain figures: the rate a table column holds from each of its changes
// on (a gap where the set does not know it), the deposit's legs at the rates they earned, and the
// deposit's value as its schedule credits interest.

#include "calc/TermSchedule.h"

#include <optional>
#include <string>
#include <vector>

namespace calc {

struct RatePoint {
    rtl::DateSerial day;
    std::optional<long double> rate; // none: unknown from that day
};

// A row of the schedule at its rate, from its start to its end.
struct LegMark {
    std::string label;
    rtl::DateSerial start;
    rtl::DateSerial end;
    long double rate;
};

struct BalancePoint {
    rtl::DateSerial day;
    long double balance; // the amount with the interest after tax credited so far
};

// Each change of the column's rate in the set: the day and the rate from then on. A column the
// set does not have gives none.
std::vector<RatePoint> RateHistory(const Tables& tables, const rates::RateKey& key);
// The name the chart gives the column: "一年期", "零存整取一年".
std::string RateHistoryName(const rates::RateKey& key);

// The schedule's rows but its total, each at its rate.
std::vector<LegMark> LegsOf(const TermOutcome& outcome);
// The amount on the first row's start, then at each row's end the value with that row's interest
// after tax added.
std::vector<BalancePoint> BalanceOver(const TermOutcome& outcome, long double amount);

// A schedule's charts: the history of the deposit rate its first term earns (the demand rate
// where it has no term), its legs and its value.
struct ScheduleCharts {
    rates::RateKey key;
    std::vector<RatePoint> history;
    std::vector<LegMark> legs;
    std::vector<BalancePoint> balance;
};
ScheduleCharts ChartsOf(const TermOutcome& outcome, long double amount, const Tables& tables);

} // namespace calc
