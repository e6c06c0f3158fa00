#pragma once
// The inputs of a schedule as a saver reads them on the printed page and in the exports: a line
// (label, value) for each field the product takes, in the product's order.

#include "calc/Catalogue.h"

#include <string>
#include <vector>

namespace calc {

struct InputLine {
    std::string label;
    std::string value;
};

std::vector<InputLine> InputLines(const Product& product, const Inputs& inputs,
                                  const TermOutcome& outcome);

// The withdrawal a schedule shows: as typed where the product asks for one, else the day the
// schedule ran to (a savings product's maturity, or its last notice part).
rtl::Ymd WithdrawalShown(const FieldUse& use, const Inputs& inputs, const TermOutcome& outcome);

} // namespace calc
