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

// "一年", "三年", "6个月", ... for a term of that many months.
std::string TermText(int months);

} // namespace calc
