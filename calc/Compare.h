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
    long double interest = 0; // before tax
    long double tax = 0;
    long double afterTax = 0; // principal and interest after tax
};

struct Comparison {
    bool withdrawalBeforeDeposit = false;
    std::vector<Choice> choices; // best first
};

Comparison CompareChoices(const std::string& amount, const rtl::Ymd& deposit,
                          const rtl::Ymd& withdrawal, const Tables& tables);

// The headings of the comparison's table and the cells of one choice, in the money format.
std::vector<std::string> ComparisonHeadings();
std::vector<std::string> ComparisonCells(const Choice& choice);

// The comparison as a table: a heading row, then one row per choice.
void WriteComparison(const Comparison& comparison, Zdyzh::Grid& grid);

} // namespace calc
