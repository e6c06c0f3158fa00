#include "rtl/money.h"

#include "rtl/convert.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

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

constexpr std::uint64_t kLowest18Digits = 100000000000000000;  // 10^17
constexpr std::uint64_t kBeyond18Digits = 1000000000000000000; // 10^18
constexpr int kLargestPowerOfFive = 27;                        // 5^27 < 2^63

template <std::uint64_t kBase, std::size_t kCount> constexpr auto Powers() {
    std::array<std::uint64_t, kCount> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < kCount; ++i) {
        powers[i] = powers[i - 1] * kBase;
    }
    return powers;
}
constexpr auto kPowersOfFive = Powers<5, kLargestPowerOfFive + 1>();
constexpr auto kPowersOfTen = Powers<10, 20>(); // up to 10^19

// The mantissa and binary exponent of a value's magnitude, |value| = mantissa * 2^exponent, read
// from the x87 extended format: a 64-bit mantissa whose top bit is explicit, and a 15-bit
// exponent biased by 16383.
static_assert(std::numeric_limits<long double>::digits == 64);
void MantissaAndExponent(long double value, std::uint64_t& mantissa, int& exponent) {
    std::uint16_t signAndExponent = 0;
    std::memcpy(&mantissa, &value, sizeof mantissa);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&value) + sizeof mantissa,
                sizeof signAndExponent);
    exponent = (signAndExponent & 0x7FFF) - 16383 - 63;
}

// The 18 digits exactly, from the value's 64-bit mantissa in 128-bit integers: value * 10^scale
// = mantissa * 5^scale * 2^(binary exponent + scale), cut to a whole number and rounded half to
// even on what is cut, as printf rounds. Holds values from about 1e-9 to 1e17; elsewhere none.
std::optional<SignificantDigits> ExactSignificantDigits(long double value) {
    std::uint64_t mantissa = 0;
    int binaryExponent = 0; // value = mantissa * 2^binaryExponent
    MantissaAndExponent(value, mantissa, binaryExponent);
    if (mantissa >> 63 == 0) {
        return std::nullopt; // too small to be held with all 64 bits
    }
    // A first guess at the decimal exponent (78913 / 2^18 is just below log10 2), put right below
    // when the digits tell otherwise.
    int exponent = (binaryExponent + 63) * 78913 >> 18;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int scale = kSignificant - 1 - exponent;
        const int shift = -(binaryExponent + scale);
        if (scale < 0 || scale > kLargestPowerOfFive || shift <= 0 || shift >= 128) {
            return std::nullopt;
        }
        const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) *
                                         kPowersOfFive[static_cast<std::size_t>(scale)];
        const unsigned __int128 whole = scaled >> shift;
        if (whole < kLowest18Digits) {
            --exponent;
            continue;
        }
        if (whole >= kBeyond18Digits) {
            ++exponent;
            continue;
        }
        const unsigned __int128 cut = scaled - (whole << shift);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        auto digits = static_cast<std::uint64_t>(whole);
        if (cut > half || (cut == half && digits % 2 == 1)) {
            ++digits;
        }
        if (digits == kBeyond18Digits) {
            return SignificantDigits{kLowest18Digits, exponent + 1};
        }
        return SignificantDigits{digits, exponent};
    }
    return std::nullopt;
}

SignificantDigits PrintedSignificantDigits(long double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Le", kSignificant - 1, value);
    // buffer: d.ddddddddddddddddde±X
    std::string digits;
    digits += buffer[0];
    digits.append(buffer + 2, kSignificant - 1);
    return {std::stoull(digits), std::atoi(buffer + 2 + kSignificant - 1 + 1)};
}

// No whole number of cents: beyond a 64-bit integer, or beyond a shortcut. The cents of a figure
// come back so, in one register: an optional comes back through memory, and reading it stalls.
constexpr std::uint64_t kNoCents = std::numeric_limits<std::uint64_t>::max();

// The cents of a value's magnitude below 2^40 yuan whose hundredfold lies clear of a half:
// rounding to 18 significant digits moves such a value by at most half a thousandth of a cent, so
// only a hundredfold within 2^-10 below a half could round the other way once rounded to its
// digits. kNoCents for such a value, and for any value beyond the shortcut. The value is told
// from its bits alone: an x87 figure read back from memory stalls, so it is read there once.
std::uint64_t CentsClearOfAHalf(long double value) {
    constexpr int kBeyondBits = 40; // 2^40 yuan
    constexpr int kMarginBits = 10;
    std::uint64_t mantissa = 0;
    int binaryExponent = 0;
    MantissaAndExponent(value, mantissa, binaryExponent);
    // A full mantissa (top bit set) puts |value| in [2^(63 + exponent), 2^(64 + exponent)); an
    // infinity or NaN has the largest exponent.
    if (mantissa >> 63 == 0 || binaryExponent + 63 >= kBeyondBits) {
        return kNoCents;
    }
    // value * 100 = mantissa * 25 * 2^(binaryExponent + 2), its whole part above the shift.
    const int shift = -(binaryExponent + 2);
    if (shift >= 127) {
        return kNoCents;
    }
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * 25;
    const unsigned __int128 whole = scaled >> shift;
    const unsigned __int128 fraction = scaled - (whole << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    const unsigned __int128 margin = static_cast<unsigned __int128>(1) << (shift - kMarginBits);
    if (fraction < half && fraction >= half - margin) {
        return kNoCents;
    }
    return static_cast<std::uint64_t>(whole) + (fraction >= half ? 1 : 0);
}

// The value's cents as RoundedCents works them out, in a 64-bit integer where they fit (up to
// about 10^19 cents); kNoCents beyond.
std::uint64_t WholeCents(long double value) {
    if (value == 0) {
        return 0;
    }
    if (const std::uint64_t clear = CentsClearOfAHalf(value); clear != kNoCents) {
        return clear;
    }
    const SignificantDigits significant = SignificantDigitsOf(std::fabs(value));
    const int shift = significant.exponent - (kSignificant - 3);
    if (shift > 1) {
        return kNoCents;
    }
    if (shift >= 0) {
        return significant.digits * kPowersOfTen[static_cast<std::size_t>(shift)];
    }
    const int dropped = -shift;
    if (dropped > kSignificant) {
        return 0;
    }
    const std::uint64_t cents =
        significant.digits / kPowersOfTen[static_cast<std::size_t>(dropped)];
    const std::uint64_t firstDropped =
        significant.digits / kPowersOfTen[static_cast<std::size_t>(dropped - 1)] % 10;
    return firstDropped >= 5 ? cents + 1 : cents;
}

// The cents of a finite value as digits, and whether the value is negative and not zero.
std::string CentsOf(long double value, bool& negative) {
    if (value == 0) {
        negative = false;
        return "0";
    }
    const SignificantDigits significant = SignificantDigitsOf(std::fabs(value));
    std::string cents = RoundedCents(std::to_string(significant.digits), significant.exponent);
    const std::size_t firstNonZero = cents.find_first_not_of('0');
    cents = firstNonZero == std::string::npos ? "0" : cents.substr(firstNonZero);
    negative = value < 0 && cents != "0";
    return cents;
}

// Sets text to a whole number of cents: the yuan, then the two fen, at least "0.00".
void WriteCents(std::uint64_t cents, bool negative, std::string& text) {
    char digits[32];
    digits[0] = '-';
    char* end = std::to_chars(digits + 1, digits + sizeof digits, cents / 100).ptr;
    const auto fen = static_cast<int>(cents % 100);
    *end++ = '.';
    *end++ = static_cast<char>('0' + fen / 10);
    *end++ = static_cast<char>('0' + fen % 10);
    const char* first = negative && cents != 0 ? digits : digits + 1;
    text.assign(first, static_cast<std::size_t>(end - first));
}

// A whole number of cents divided by 100 is rounded once, to the same nearest value the reading
// of its text gives.
long double ValueOfCents(std::uint64_t cents, bool negative) {
    const long double rounded = static_cast<long double>(cents) / 100;
    return negative && cents != 0 ? -rounded : rounded;
}

} // namespace

SignificantDigits SignificantDigitsOf(long double value) {
    if (const auto exact = ExactSignificantDigits(value)) {
        return *exact;
    }
    return PrintedSignificantDigits(value);
}

std::string FormatMoney(long double value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "INF" : "-INF";
    }
    if (const std::uint64_t whole = WholeCents(value); whole != kNoCents) {
        std::string text;
        WriteCents(whole, value < 0, text);
        return text;
    }
    bool negative = false;
    std::string cents = CentsOf(value, negative);
    if (cents.size() < 3) {
        cents.insert(0, 3 - cents.size(), '0');
    }
    cents.insert(cents.size() - 2, 1, '.');
    return negative ? "-" + cents : cents;
}

// The shown text read back: a whole number of cents divided by 100 is rounded once, to the same
// nearest value the reading of the text gives.
long double RoundMoney(long double value) {
    if (value == 0) {
        return 0; // no tax, the commonest figure: minus zero rounds to zero too
    }
    if (!std::isfinite(value)) {
        return StrToFloat(FormatMoney(value));
    }
    if (const std::uint64_t whole = WholeCents(value); whole != kNoCents) {
        return ValueOfCents(whole, value < 0);
    }
    bool negative = false;
    const std::string cents = CentsOf(value, negative);
    if (cents.size() > 19) {
        return StrToFloat(FormatMoney(value));
    }
    const long double rounded = static_cast<long double>(std::stoull(cents)) / 100;
    return negative ? -rounded : rounded;
}

namespace {

// Sets shown to the figure's text, FormatMoney's, in place; returns its whole cents, or kNoCents
// where it is beyond them and FormatMoney wrote it.
std::uint64_t WriteMoneyCents(long double value, std::string& shown) {
    const std::uint64_t whole = std::isfinite(value) ? WholeCents(value) : kNoCents;
    if (whole != kNoCents) {
        WriteCents(whole, value < 0, shown);
    } else {
        shown = FormatMoney(value);
    }
    return whole;
}

} // namespace

void WriteMoney(long double value, std::string& shown) {
    WriteMoneyCents(value, shown);
}

long double ShowMoney(long double value, std::string& shown) {
    if (value == 0) {
        shown = "0.00"; // no tax, the commonest figure: minus zero shows so too
        return 0;
    }
    const std::uint64_t whole = WriteMoneyCents(value, shown);
    return whole != kNoCents ? ValueOfCents(whole, value < 0) : RoundMoney(value);
}

} // namespace rtl
