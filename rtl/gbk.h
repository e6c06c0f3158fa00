#pragma once
// The files keep their text in GBK; inside the program all text is UTF-8.

#include <string>
#include <string_view>

namespace rtl {

// Plain ASCII reads the same in GBK and UTF-8.
bool IsAscii(std::string_view text);

// GBK bytes to UTF-8. A byte that starts no valid GBK character (such as the first half of a
// character cut by a separator) becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
// The same into out, reusing its room.
void GbkToUtf8(std::string_view gbk, std::string& out);

// UTF-8 to GBK; a character GBK does not have becomes "?".
std::string Utf8ToGbk(std::string_view utf8);

} // namespace rtl
