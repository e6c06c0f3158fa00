#pragma once

#include <cstdint>
#include <string>

namespace rtl {

// The "%.2f" format of every shown amount and rate: the value is first rounded to 18 significant
// digits, then to two decimals with a half rounded away from zero, so 10.205 shows as "10.21"
// although its binary value lies just below. A value that rounds to zero shows as "0.00".
std::string FormatMoney(long double value);
// A positive finite value's 18 significant digits, correctly rounded as printf's "%.17Le" writes
// them, and the decimal exponent of the first: value ~ digits * 10^(exponent - 17).
struct SignificantDigits {
    std::uint64_t digits; // from 10^17 to 10^18 - 1
    int exponent;
};
SignificantDigits SignificantDigitsOf(long double value);

// The value as the money format shows it, so that figures that show alike compare equal.
long double RoundMoney(long double value);

// Sets shown to the figure's text and returns the value the text reads back, FormatMoney's and
// RoundMoney's, from one look at its cents.
long double ShowMoney(long double value, std::string& shown);
// Sets shown to the figure's text alone, FormatMoney's, written in place.
void WriteMoney(long double value, std::string& shown);

} // namespace rtl
