#pragma once
// Text to numbers by the run-time rules, and the truncation of amounts to whole yuan.

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

// Optional leading spaces, an optional sign, then decimal digits or a hexadecimal number
// introduced by "$", "x", "X" or "0x"; the value must fit 32 bits. Anything else raises
// EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// A decimal real with a point as separator and an optional exponent; blanks around it are
// allowed. Anything else, the empty text included, raises
// EConvertError "'<text>' is not a valid floating point value".
long double StrToFloat(std::string_view text);

[[noreturn]] void ThrowInvalidOp();

// Truncation toward zero to a signed 64-bit integer; raises EInvalidOp when it does not fit.
// Inline: every amount a schedule earns on passes here.
inline std::int64_t TruncToInt64(long double value) {
    constexpr long double kLimit = 9223372036854775808.0L; // 2^63
    if (!(value < kLimit && value >= -kLimit)) {
        ThrowInvalidOp();
    }
    return static_cast<std::int64_t>(value);
}

std::string IntToStr(std::int64_t value);
// before, the number in decimal, then after: "第12次支取", made at once, as every row of a long
// schedule has such a label.
std::string NumberedText(std::string_view before, std::int64_t number, std::string_view after);

} // namespace rtl
