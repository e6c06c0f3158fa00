/*
 * Turns text into integers and reals, and integers into decimal text. StrToInt takes off leading
 * spaces and the sign, then passes the digits to a hexadecimal or a decimal parser; these report
 * failure as false, and StrToInt turns that into the exception quoting the whole text. StrToFloat
 * has RealShape check and trim the text, tries exact arithmetic in PlainDecimal, and leaves
 * exponents and long numbers to strtold_l. The only state kept between calls is the C locale, made
 * at first use.
 */
#include "rtl/convert.h"

#include "rtl/errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <optional>

namespace rtl {

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Hexadecimal takes up to eight digits, read as the bits of a 32-bit integer ($FFFFFFFF is -1).
bool ParseHex(std::string_view digits, bool negative, std::int32_t& result) {
    if (digits.empty() || digits.size() > 8) {
        return false;
    }
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return false;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (negative) {
        // Unsigned subtraction wraps modulo 2^32, so any bit pattern can be negated without
        // overflow: -$FFFFFFFF gives 1.
        value = 0u - value;
    }
    result = static_cast<std::int32_t>(value);
    return true;
}

bool ParseDecimal(std::string_view digits, bool negative, std::int32_t& result) {
    if (digits.empty()) {
        return false;
    }
    std::int64_t value = 0;
    for (char c : digits) {
        if (!IsDigit(c)) {
            return false;
        }
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // The bound is one above the largest positive result, to let -2147483648 through;
        // 2147483648 without a minus is refused after the sign is applied.
        if (value > 2147483648LL) {
            return false;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > 2147483647LL) {
        return false;
    }
    result = static_cast<std::int32_t>(value);
    return true;
}

// Only leading spaces are skipped: a trailing one reaches the digit parsers and is refused. The
// sign comes before the hexadecimal prefix, so "-$10" gives -16, and a prefix with nothing after
// it fails as empty.
bool ParseInteger(std::string_view s, std::int32_t& result) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    const std::string_view rest = s.substr(i);
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        return ParseHex(rest.substr(1), negative, result);
    }
    if (rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        return ParseHex(rest.substr(2), negative, result);
    }
    return ParseDecimal(rest, negative, result);
}

std::size_t SkipDigits(std::string_view s, std::size_t i) {
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
    }
    return i;
}

// Checks the shape: blanks, sign, digits with at most one point (at least one digit), an
// optional exponent, blanks. Returns the trimmed number or an empty view.
std::string_view RealShape(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size() && s[begin] == ' ') {
        ++begin;
    }
    std::size_t end = s.size();
    while (end > begin && s[end - 1] == ' ') {
        --end;
    }
    const std::string_view body = s.substr(begin, end - begin);
    std::size_t i = 0;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
        ++i;
    }
    const std::size_t intStart = i;
    i = SkipDigits(body, i);
    std::size_t digits = i - intStart;
    if (i < body.size() && body[i] == '.') {
        const std::size_t fracStart = ++i;
        i = SkipDigits(body, i);
        digits += i - fracStart;
    }
    // Digits on either side of the point will do: "5." and ".5" pass, "." does not.
    if (digits == 0) {
        return {};
    }
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            ++i;
        }
        const std::size_t expStart = i;
        i = SkipDigits(body, i);
        if (i == expStart) {
            return {};
        }
    }
    // Anything left over, such as a second point or a blank inside the number, refuses the whole
    // text.
    return i == body.size() ? body : std::string_view{};
}

// Made once and kept for the life of the process. Passing it to strtold_l keeps the point as
// decimal separator whatever locale the program has set.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

} // namespace

std::int32_t StrToInt(std::string_view text) {
    std::int32_t result = 0;
    if (!ParseInteger(text, result)) {
        ThrowInvalidInteger(std::string(text));
    }
    return result;
}

namespace {

// A number of at most 19 digits and no exponent, as amounts and rates are typed, is its digits
// over a power of ten: both are exact in a long double, so one division rounds as strtold does.
std::optional<long double> PlainDecimal(std::string_view number) {
    constexpr int kMostDigits = 19; // below 2^64
    static constexpr long double kPowersOfTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                                   1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                                   1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
    // The text must have passed RealShape: it is not empty here, and has at most one point.
    const bool negative = number[0] == '-';
    std::size_t i = number[0] == '-' || number[0] == '+' ? 1 : 0;
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = -1; // none before the point is met
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '.') {
            decimals = 0;
            continue;
        }
        // An exponent letter ends the attempt, as does a twentieth digit; leading zeros count too.
        if (c < '0' || c > '9' || ++count > kMostDigits) {
            return std::nullopt;
        }
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        decimals += decimals >= 0 ? 1 : 0;
    }
    // A whole number is its digits: dividing by one would change nothing, and costs an x87
    // division.
    const long double whole = static_cast<long double>(digits);
    // For "-12.50" digits is 1250 and decimals is 2, so 1250 / 100 gives 12.5. The sign goes on
    // last, on the real, so that "-0" stays a negative zero.
    const long double value = decimals > 0 ? whole / kPowersOfTen[decimals] : whole;
    return negative ? -value : value;
}

} // namespace

long double StrToFloat(std::string_view text) {
    const std::string_view number = RealShape(text);
    if (number.empty()) {
        ThrowInvalidFloat(std::string(text));
    }
    if (const std::optional<long double> plain = PlainDecimal(number)) {
        return *plain;
    }
    // strtold_l needs a terminating NUL, which a view into a longer text does not have.
    const std::string copy(number);
    const long double value = strtold_l(copy.c_str(), nullptr, CLocale());
    // A well-formed number too large for a long double, such as 1e999999, comes back infinite and
    // is refused like a malformed one.
    if (!std::isfinite(value)) {
        ThrowInvalidFloat(std::string(text));
    }
    return value;
}

// Defined here so that the inline TruncToInt64 can raise the error without its header including
// rtl/errors.h.
void ThrowInvalidOp() {
    throw EInvalidOp();
}

std::string IntToStr(std::int64_t value) {
    return std::to_string(value);
}

std::string NumberedText(std::string_view before, std::int64_t number, std::string_view after) {
    constexpr std::size_t kRoom = 64; // a label's words and a number; longer ones are joined
    // A 64-bit number takes at most 20 characters, sign included, so words of up to 44 bytes leave
    // room for it and to_chars below cannot run out of space.
    if (before.size() + after.size() > kRoom - 20) {
        return std::string(before) + IntToStr(number) + std::string(after);
    }
    char text[kRoom];
    char* end = std::copy(before.begin(), before.end(), text);
    end = std::to_chars(end, text + kRoom, number).ptr;
    end = std::copy(after.begin(), after.end(), end);
    return std::string(text, end);
}

} // namespace rtl
