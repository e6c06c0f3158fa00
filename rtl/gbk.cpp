/*
 * Converts text between GBK and UTF-8 and judges which of the two a line is written in. GBK is
 * decoded through a table compiled into the program, while encoding to GBK goes through iconv; the
 * euro sign's single byte is handled outside both. Decode chooses between GbkToUtf8 and ValidUtf8,
 * which put U+FFFD in place of a bad byte and go on with the next one. Utf8SequenceAt holds the
 * rules of well-formed UTF-8, and IsUtf8, ValidUtf8 and KindOfLine rest on it.
 */
#include "rtl/gbk.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <stdexcept>

namespace rtl {

namespace {

// Owns one iconv descriptor. Copying is barred because two owners would close the same descriptor
// twice.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        // iconv_open reports failure as -1, not null. Throwing here means the destructor does not
        // run, so -1 is never passed to iconv_close.
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() { iconv_close(cd_); }

    std::string Convert(std::string_view in, std::string_view replacement) {
        std::string out;
        out.resize(in.size() * 2 + 8);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::size_t written = 0;
        // The descriptor is reused between calls, so this puts it back in its initial state.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (srcLeft > 0) {
            char* dst = out.data() + written;
            std::size_t dstLeft = out.size() - written;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            // iconv moves src and dst forward even when it fails, so what it converted before
            // stopping is counted here and kept.
            written = out.size() - dstLeft;
            if (rc != static_cast<std::size_t>(-1)) {
                break;
            }
            if (errno == E2BIG) {
                // Only the room ran out: src already stands at the first unread byte, and dst is
                // worked out again at the top because resizing may move the buffer.
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: a byte that makes no character.
            out.resize(std::max(out.size(), written + replacement.size() + srcLeft * 2 + 8));
            std::copy(replacement.begin(), replacement.end(), out.begin() + written);
            written += replacement.size();
            ++src;
            --srcLeft;
        }
        out.resize(written);
        return out;
    }

  private:
    iconv_t cd_;
};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
// The one single byte above ASCII the code page gives a character: the euro sign.
constexpr unsigned char kEuroByte = 0x80;
constexpr std::string_view kEuro = "\xE2\x82\xAC";

// The character of every two-byte GBK code, lead bytes 0x81-0xFE by trail bytes 0x40-0xFE, made
// from iconv when the program is built; 0 for a pair that makes none.
constexpr unsigned char kFirstLead = 0x81;
constexpr unsigned char kLastLead = 0xFE;
constexpr unsigned char kFirstTrail = 0x40;
constexpr unsigned char kLastTrail = 0xFE;
constexpr std::size_t kTrails = kLastTrail - kFirstTrail + 1;
// Holds 126 leads of 191 trails each, 24066 entries in lead order. GbkCharacter checks only the
// byte ranges, so a shorter table would be read past its end.
constexpr char16_t kGbkCharacters[] = {
#include "GbkTable.inc"
};

// The character of the pair, 0 when it makes none.
char16_t GbkCharacter(unsigned char lead, unsigned char trail) {
    if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) {
        return 0;
    }
    // The pair 0x82 0x40 gives 1 * 191 + 0, the first entry of the second row.
    return kGbkCharacters[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
}

// Sixteen bits need three bytes at most: U+4E00 becomes E4 B8 80. The code must not be a
// surrogate, whose three bytes Utf8SequenceAt would refuse.
void AppendUtf8(char16_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        const char bytes[] = {static_cast<char>(0xC0 | code >> 6),
                              static_cast<char>(0x80 | (code & 0x3F))};
        out.append(bytes, sizeof bytes);
    } else {
        const char bytes[] = {static_cast<char>(0xE0 | code >> 12),
                              static_cast<char>(0x80 | (code >> 6 & 0x3F)),
                              static_cast<char>(0x80 | (code & 0x3F))};
        out.append(bytes, sizeof bytes);
    }
}

} // namespace

bool IsAscii(std::string_view text) {
    // Eight bytes at a time: any with its top bit set is not ASCII.
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        // The copy allows text that starts at any address. Byte order does not matter, as the mask
        // is the same for each byte.
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & 0x8080808080808080ULL) {
            return false;
        }
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::string GbkToUtf8(std::string_view gbk) {
    std::string out;
    GbkToUtf8(gbk, out);
    return out;
}

void GbkToUtf8(std::string_view gbk, std::string& out) {
    if (IsAscii(gbk)) {
        out.assign(gbk);
        return;
    }
    // From here out is filled while gbk is still being read, so gbk must not view out's own
    // characters.
    out.clear();
    // A pair of two bytes grows to three at most. Euro signs and replaced bytes grow from one to
    // three, so out may still have to grow.
    out.reserve(gbk.size() * 3 / 2);
    for (std::size_t i = 0; i < gbk.size();) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        if (lead == kEuroByte) {
            out += kEuro;
            ++i;
            continue;
        }
        const char16_t character =
            i + 1 < gbk.size() ? GbkCharacter(lead, static_cast<unsigned char>(gbk[i + 1])) : 0;
        if (character == 0) {
            out += kReplacement;
            // Only the lead is dropped, so the byte after it is read afresh: 0x81 0x0A gives
            // U+FFFD and keeps the line break.
            ++i;
            continue;
        }
        AppendUtf8(character, out);
        i += 2;
    }
}

std::string Utf8ToGbk(std::string_view utf8) {
    if (IsAscii(utf8)) {
        return std::string(utf8);
    }
    // One converter for each thread, since a descriptor cannot serve two conversions at once. It
    // is opened at the first text that is not ASCII.
    thread_local Converter converter("GBK", "UTF-8");
    std::string gbk;
    // The euro sign is the code page's single byte 0x80, which iconv's GBK does not know.
    for (std::size_t start = 0;;) {
        const std::size_t euro = utf8.find(kEuro, start);
        // With no euro sign left, euro is npos and substr cuts the oversized count to the rest of
        // the text.
        gbk += converter.Convert(utf8.substr(start, euro - start), "?");
        if (euro == std::string_view::npos) {
            return gbk;
        }
        gbk += static_cast<char>(kEuroByte);
        start = euro + kEuro.size();
    }
}

// The caller must keep i below text.size().
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        return 1;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // Leads 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms,
    // and those above 0xF4 pass U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4 || i + length > text.size()) {
        return 0;
    }
    // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for two, three or four bytes.
    // E4 B8 80 starts from 4, then becomes 0x138, then 0x4E00.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length, the smallest code that needs that many bytes. E0 80 80 decodes to 0,
    // below 0x800, and is refused as overlong.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

namespace {

// True when every character of the GBK text is ASCII or a common hanzi (U+4E00-U+9FFF).
bool IsGbkHanzi(std::string_view gbk) {
    for (std::size_t i = 0; i < gbk.size();) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const char16_t character =
            i + 1 < gbk.size() ? GbkCharacter(lead, static_cast<unsigned char>(gbk[i + 1])) : 0;
        // A pair that makes no character gives 0 and fails here too, as does the single euro byte.
        if (character < 0x4E00 || character > 0x9FFF) {
            return false;
        }
        i += 2;
    }
    return true;
}

} // namespace

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // A shortcut only: eight ASCII bytes are eight whole sequences, so i stays on a character
        // boundary.
        if (i + 8 <= text.size() && IsAscii(text.substr(i, 8))) {
            i += 8;
            continue;
        }
        const std::size_t length = Utf8SequenceAt(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

void ValidUtf8(std::string_view bytes, std::string& out) {
    if (IsUtf8(bytes)) {
        out.assign(bytes);
        return;
    }
    out.clear();
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8SequenceAt(bytes, i);
        out += length == 0 ? kReplacement : bytes.substr(i, length);
        // Bad bytes are replaced singly, so a text ending in the cut sequence E4 B8 gets two
        // U+FFFD.
        i += std::max<std::size_t>(length, 1);
    }
}

LineKind KindOfLine(std::string_view line) {
    if (IsAscii(line)) {
        return LineKind::Ascii;
    }
    if (!IsUtf8(line)) {
        return LineKind::Gbk;
    }
    // Only characters below U+0800 (two-byte sequences) can also read as GBK hanzi.
    const bool belowU0800 = std::none_of(
        line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
    // The bytes CD A8 D6 AA are 通知 in GBK but also well-formed UTF-8 for U+0368 and U+05AA, so the
    // line is Either.
    return belowU0800 && IsGbkHanzi(line) ? LineKind::Either : LineKind::Utf8;
}

void Decode(std::string_view bytes, Encoding encoding, std::string& out) {
    if (encoding == Encoding::Utf8) {
        ValidUtf8(bytes, out);
        return;
    }
    GbkToUtf8(bytes, out);
}

std::string Decode(std::string_view bytes, Encoding encoding) {
    std::string out;
    Decode(bytes, encoding, out);
    return out;
}

} // namespace rtl
