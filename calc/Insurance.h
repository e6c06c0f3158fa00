#pragma once
// Deposit insurance (存款保险, in force since 2015-05-01): up to 500,000 yuan per depositor per
// insured bank, principal and interest together. A deposit whose principal and interest exceed
// it is covered only up to the limit; savings bonds are not deposits and are never counted.

#include "calc/Catalogue.h"

#include <optional>
#include <string>

namespace calc {

inline constexpr long double kInsuredLimit = 500000;

struct InsuranceNote {
    long double value;     // principal and interest before tax, as the schedule ends
    long double above;     // what lies above the limit
    long double principal; // the largest principal whose value the same schedule keeps covered
};

// None for a product that is no deposit, a refused schedule, or a value within the limit.
std::optional<InsuranceNote> InsuranceOf(const TermOutcome& outcome);

// "本息600000.00元，超出限额（500000元）100000.00元；本金不超过469483.57元可全额受保", which the
// window, the page and vantel-cli show after "存款保险".
std::string InsuranceText(const InsuranceNote& note);

} // namespace calc
