#pragma once
// The program's own files keep their text in GBK; files from elsewhere may be UTF-8. Inside the
// program all text is UTF-8.

#include <string>
#include <string_view>

namespace rtl {

// Plain ASCII reads the same in GBK and UTF-8.
bool IsAscii(std::string_view text);

// GBK bytes to UTF-8, as the code page the files come from reads them (0x80 is the euro sign).
// A byte that starts no valid GBK character (such as the first half of a character cut by a
// separator) becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
// The same into out, reusing its room.
void GbkToUtf8(std::string_view gbk, std::string& out);

// UTF-8 to GBK; a character GBK does not have becomes "?".
std::string Utf8ToGbk(std::string_view utf8);

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates.
bool IsUtf8(std::string_view text);

enum class Encoding { Gbk, Utf8 };

// Bytes of a file in that encoding to UTF-8, into out.
void Decode(std::string_view bytes, Encoding encoding, std::string& out);
std::string Decode(std::string_view bytes, Encoding encoding);

// The UTF-8 byte-order mark.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace rtl
