#pragma once
// Every choice for one amount and two dates side by side: each time-deposit term with and without
// rollover, the flexible deposit, and the money left on demand, best total after tax first. Each
// figure is the one the window shows for that same choice.

#include "calc/Tables.h"
#include "rtl/dates.h"

#include <span>
#include <string>
#include <vector>

namespace calc {

struct Choice {
    std::string name;
    std::string interest; // before tax, "%.2f"
    std::string tax;
    std::string afterTax; // principal and interest after tax
};

struct Comparison {
    bool withdrawalBeforeDeposit = false;
    std::vector<Choice> choices; // best first
};

Comparison CompareChoices(const std::string& amount, const rtl::Ymd& deposit,
                          const rtl::Ymd& withdrawal, const Tables& tables,
                          std::span<const std::string> calendar);

// The comparison as a table: a heading row, then one row per choice.
void WriteComparison(const Comparison& comparison, Zdyzh::Grid& grid);

} // namespace calc
