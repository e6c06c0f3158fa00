#pragma once
// The savings products beyond the window's three modes: what the saver enters for one, the errors
// a deposit can meet, and each product's calculation. Every product writes a typed schedule like
// the time deposit's (TermOutcome), so that the grid, the page and the JSON show it alike.

#include "calc/Tables.h"
#include "calc/TermSchedule.h"
#include "rtl/dates.h"
#include "rtl/errors.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calc {

// The deposit breaks one of the product's rules: below its minimum, over its cap.
class DepositRuleBroken : public rtl::Exception {
  public:
    using Exception::Exception;
};

// Inputs no deposit of the product can have: a term it does not offer, a missed month outside
// its deposits, parts that do not add up to the deposit.
class ImpossibleInput : public rtl::Exception {
  public:
    using Exception::Exception;
};

// The day a savings product with a term matures: its start (1 March for a deposit made on 29
// February) plus the term, month ends rolling as for the time deposit.
rtl::DateSerial MaturityOf(const Inputs& inputs);

// "一年", "三年", "6个月", ... for a term of that many months.
std::string TermText(int months);

} // namespace calc
