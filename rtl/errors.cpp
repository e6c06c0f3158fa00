#include "rtl/errors.h"

#include "rtl/gbk.h"

#include <algorithm>
#include <cstdio>

namespace rtl {

std::string CannotWriteMessage(const std::string& fileName) {
    return "无法写入文件：" + EscapedText(fileName);
}

void ThrowCannotWrite(const std::string& fileName) {
    throw EInOutError(CannotWriteMessage(fileName));
}

namespace {

constexpr std::size_t kQuotedCharacters = 40;

void AppendHex(std::string& out, std::string_view bytes) {
    for (const char byte : bytes) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(byte));
        out += escaped;
    }
}

// Appends the character at text[i] as a message may show it; returns where the next one starts.
// A tab shows as white space in a box and on a terminal; the other control characters (C0, DEL,
// C1) could act, and a byte that is not UTF-8 would make the whole message invalid.
std::size_t AppendPrintable(std::string& out, std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8SequenceAt(text, i);
    const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (length == 0 || c1 || (c < 0x20 && c != '\t') || c == 0x7F) {
        AppendHex(out, text.substr(i, std::max<std::size_t>(length, 1)));
    } else {
        out += text.substr(i, length);
    }
    return i + std::max<std::size_t>(length, 1);
}

} // namespace

std::string QuotedText(std::string_view text) {
    std::string quoted;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (characters++ == kQuotedCharacters) {
            return quoted + "…";
        }
        i = AppendPrintable(quoted, text, i);
    }
    return quoted;
}

std::string EscapedText(std::string_view text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size();) {
        i = AppendPrintable(escaped, text, i);
    }
    return escaped;
}

void ThrowInvalidInteger(const std::string& text) {
    throw EConvertError("'" + QuotedText(text) + "' is not a valid integer value");
}

void ThrowInvalidFloat(const std::string& text) {
    throw EConvertError("'" + QuotedText(text) + "' is not a valid floating point value");
}

} // namespace rtl
