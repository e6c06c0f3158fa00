#pragma once

#include <string>

namespace rtl {

// The "%.2f" format of every shown amount and rate: the value is first rounded to 18 significant
// digits, then to two decimals with a half rounded away from zero, so 10.205 shows as "10.21"
// although its binary value lies just below. A value that rounds to zero shows as "0.00".
std::string FormatMoney(long double value);
// The value as the money format shows it, so that figures that show alike compare equal.
long double RoundMoney(long double value);

} // namespace rtl
