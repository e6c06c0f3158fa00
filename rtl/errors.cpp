#include "rtl/errors.h"

#include <cstdio>

namespace rtl {

std::string CannotWriteMessage(const std::string& fileName) {
    return "无法写入文件：" + fileName;
}

void ThrowCannotWrite(const std::string& fileName) {
    throw EInOutError(CannotWriteMessage(fileName));
}

namespace {

constexpr std::size_t kQuotedCharacters = 40;

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string QuotedText(std::string_view text) {
    std::string quoted;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!IsContinuationByte(text[i]) && characters++ == kQuotedCharacters) {
            return quoted + "…";
        }
        // A tab shows as white space in a box and on a terminal; the others could act.
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            quoted += escaped;
        } else {
            quoted += text[i];
        }
    }
    return quoted;
}

void ThrowInvalidInteger(const std::string& text) {
    throw EConvertError("'" + QuotedText(text) + "' is not a valid integer value");
}

void ThrowInvalidFloat(const std::string& text) {
    throw EConvertError("'" + QuotedText(text) + "' is not a valid floating point value");
}

} // namespace rtl
