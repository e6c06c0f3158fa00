#pragma once

#include "Zdyzh/Grid.h"
#include "rates/Rates.h"

namespace calc {

// The rate table and the tax table a calculation reads.
struct Tables {
    const Zdyzh::Grid& rates;
    const rates::TaxTable& tax;
};

} // namespace calc
