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

// The length of the well-formed UTF-8 sequence at text[i], 0 when there is none.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i);

// The bytes as UTF-8, each byte that begins no well-formed sequence replaced by U+FFFD.
void ValidUtf8(std::string_view bytes, std::string& out);

enum class Encoding { Gbk, Utf8 };

// What a line of a text file can be: plain ASCII; GBK only (not well-formed UTF-8); UTF-8 only;
// or either, for UTF-8 of characters below U+0800 whose bytes also read as GBK hanzi (通知, 支取:
// short Chinese text in GBK is often such UTF-8 by chance, so a file of such lines is GBK).
enum class LineKind { Ascii, Gbk, Utf8, Either };
LineKind KindOfLine(std::string_view line);

// Bytes of a file in that encoding to UTF-8, into out; never invalid UTF-8.
void Decode(std::string_view bytes, Encoding encoding, std::string& out);
std::string Decode(std::string_view bytes, Encoding encoding);

// The UTF-8 byte-order mark.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace rtl
