#include "rtl/money.h"

#include "rtl/convert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rtl {

namespace {

constexpr int kSignificant = 18;

// Adds one to a string of decimal digits, growing it on a carry out of the top.
void Increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The value times 100, rounded half away from zero, from its 18 significant digits.
std::string RoundedCents(const std::string& digits, int exponent) {
    // value = digits * 10^(exponent - 17), so value * 100 = digits * 10^(exponent - 15).
    const int shift = exponent - (kSignificant - 3);
    if (shift >= 0) {
        return digits + std::string(static_cast<std::size_t>(shift), '0');
    }
    const int dropped = -shift;
    if (dropped > kSignificant) {
        return "0";
    }
    const std::size_t kept = static_cast<std::size_t>(kSignificant - dropped);
    std::string cents = kept > 0 ? digits.substr(0, kept) : std::string("0");
    if (digits[kept] >= '5') {
        Increment(cents);
    }
    return cents;
}

} // namespace

std::string FormatMoney(long double value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "INF" : "-INF";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Le", kSignificant - 1, std::fabs(value));
    // buffer: d.ddddddddddddddddde±X
    std::string digits;
    digits += buffer[0];
    digits.append(buffer + 2, kSignificant - 1);
    const int exponent = std::atoi(buffer + 2 + kSignificant - 1 + 1);

    std::string cents = RoundedCents(digits, exponent);
    const std::size_t firstNonZero = cents.find_first_not_of('0');
    const bool isZero = firstNonZero == std::string::npos;
    cents = isZero ? "0" : cents.substr(firstNonZero);
    if (cents.size() < 3) {
        cents.insert(0, 3 - cents.size(), '0');
    }
    cents.insert(cents.size() - 2, 1, '.');
    return (value < 0 && !isZero) ? "-" + cents : cents;
}

long double RoundMoney(long double value) {
    return StrToFloat(FormatMoney(value));
}

} // namespace rtl
