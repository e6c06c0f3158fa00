#pragma once
// Interest for a number of days, on whole yuan, over a 360-day year: the one day-count formula of
// every product. Two operation orders exist because figures were pinned in each: products that
// hold the rate as a fraction multiply by it, the banks' flexible deposit divides the per-cent
// rate by 100 after multiplying.

#include <cstdint>

namespace calc {

// yuan × rate × days ÷ 360, the rate a fraction (0.0072 for 0.72 per cent).
inline long double DayInterest(std::int64_t yuan, long double rate, long double days) {
    return static_cast<long double>(yuan) * rate * days / 360;
}

// yuan × per cent ÷ 100 × days ÷ 360.
inline long double DayInterestOnPercent(std::int64_t yuan, long double percent, long double days) {
    return static_cast<long double>(yuan) * percent / 100 * days / 360;
}

} // namespace calc
