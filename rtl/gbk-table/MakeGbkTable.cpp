// Writes the table rtl decodes GBK with: the Unicode character of every two-byte GBK code, lead
// byte 0x81 to 0xFE by trail byte 0x40 to 0xFE, 0 where the pair makes none. The system's iconv
// gives the characters when the program is built, so that reading a file costs no iconv at all.

#include <cstdio>
#include <iconv.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    const iconv_t cd = iconv_open("UTF-32LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv cannot convert GBK");
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fputs("// Made by MakeGbkTable when the program is built.\n", out);
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            unsigned char utf32[8] = {};
            char* src = in;
            std::size_t srcLeft = sizeof in;
            char* dst = reinterpret_cast<char*>(utf32);
            std::size_t dstLeft = sizeof utf32;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const bool one =
                iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) &&
                srcLeft == 0 && dstLeft == sizeof utf32 - 4;
            const unsigned long code = one ? utf32[0] | utf32[1] << 8 | utf32[2] << 16 |
                                                 static_cast<unsigned long>(utf32[3]) << 24
                                           : 0;
            if (code > 0xFFFF) {
                std::fprintf(stderr, "GBK %02X%02X is beyond U+FFFF\n", lead, trail);
                return 1;
            }
            std::fprintf(out, "0x%04lX,%s", code, trail % 16 == 15 ? "\n" : "");
        }
        std::fputs("\n", out);
    }
    iconv_close(cd);
    return std::fclose(out) == 0 ? 0 : 1;
}
