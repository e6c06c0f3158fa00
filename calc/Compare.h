#pragma once
// Every choice for one amount and two dates side by side: each time-deposit term with and without
// rollover, the flexible deposit, the savings products that take one sum (where the amount meets
// their minimum and the rate set lists their rate), and the money left on demand, best total
// after tax first. Each figure is the one the window shows for that same choice.

#include "calc/Catalogue.h"
#include "calc/Tables.h"
#include "rtl/dates.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calc {

// What a comparison is asked for: one amount and two dates.
inline constexpr FieldUse kCompareFields[] = {
    {Field::Amount, true}, {Field::Deposit, true}, {Field::Withdrawal, true}};

struct Choice {
    std::string name;
    long double interest = 0; // before tax
    long double tax = 0;
    long double afterTax = 0; // principal and interest after tax
    // Principal and interest above the deposit-insurance limit; the table marks its name.
    bool aboveInsuredLimit = false;
    // The interest after tax a year, in per cent of the amount: simple, and compounded yearly
    // (so that a five-year deposit and a one-year one rolled over compare).
    long double yield = 0;
    long double compoundYield = 0;
    // The compound yield less inflation, (1 + yield) ÷ (1 + inflation) − 1, where the CPI table
    // covers every year of the horizon.
    std::optional<long double> realYield;
};

struct Comparison {
    bool withdrawalBeforeDeposit = false;
    std::vector<Choice> choices; // best first
    // The time-deposit choices left out because the rate set does not know a rate they need.
    std::vector<std::string> leftOut;
    // Consumer prices' rise a year over the horizon, compounded, in per cent; none where the CPI
    // table lacks one of its years.
    std::optional<long double> inflation;
};

// "利率表中没有其利率，未列出：<names>"; empty when none was left out.
std::string LeftOutNote(const Comparison& comparison);

// A savings product offered for the same amount and dates: each term, interval and notice kind
// the product offers, withdrawn on the same day.
struct SavingsChoice {
    const Product* product;
    Inputs inputs;
};
std::vector<SavingsChoice> SavingsChoices(const std::string& amount, const rtl::Ymd& deposit,
                                          const rtl::Ymd& withdrawal);
// Its name in the comparison, with the certificate's rate it was worked out at:
// "存本取息一年每3个月取息（1.10%）".
std::string SavingsChoiceName(const SavingsChoice& choice, long double rate);

Comparison CompareChoices(const std::string& amount, const rtl::Ymd& deposit,
                          const rtl::Ymd& withdrawal, const Tables& tables);

// The yearly consumer-price rise over the days from start to end, compounded: each calendar
// year's rise for the share of that year's days the horizon holds; none when the table lacks a
// year. The table is in the rate tables' form: two heading lines, then a year and its rise a row.
std::optional<long double> InflationOver(const Zdyzh::Grid& cpi, rtl::DateSerial start,
                                         rtl::DateSerial end);

// The headings of the comparison's table and the cells of one choice, in the money format; the
// real return's column where the comparison has one.
std::vector<std::string> ComparisonHeadings(bool real = false);
std::vector<std::string> ComparisonCells(const Choice& choice);

// The comparison as a table: a heading row, then one row per choice.
void WriteComparison(const Comparison& comparison, Zdyzh::Grid& grid);

} // namespace calc
