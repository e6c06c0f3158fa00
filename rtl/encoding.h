#pragma once
// How a text file is encoded, decided for the file as a whole from the kinds of its lines
// (KindOfLine): UTF-8 behind a byte-order mark or when a line can only be UTF-8; GBK otherwise.
// A file that cannot be one encoding is refused with the lines that disagree, rather than read
// with the wrong meaning: a GBK ledger with UTF-8 lines appended would lose its "结息" rows.

#include "rtl/gbk.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

struct FileEncoding {
    Encoding encoding = Encoding::Gbk;
    bool byteOrderMark = false;
    std::uint64_t lineFeeds = 0;
};

// Takes a file's lines in order and gives the verdict.
class EncodingJudge {
  public:
    // The next line, without its line feed. Raises for a UTF-16 or UTF-32 byte-order mark.
    void Line(std::string_view line);
    // That many lines of plain ASCII, which every encoding reads alike.
    void AsciiLines(std::uint64_t count) { lines_ += count; }
    // Raises "第N行是GBK编码，第M行是UTF-8编码…" for a file that mixes the two, and
    // "文件以UTF-8的字节顺序标记开头，第N行却不是UTF-8…" for a mark before other bytes.
    FileEncoding Verdict() const;
    // Whether the lines so far decide the encoding (a line that can only be GBK or UTF-8).
    bool Decided() const { return byteOrderMark_ || firstGbk_ != 0 || firstUtf8_ != 0; }

  private:
    std::uint64_t lines_ = 0;
    std::uint64_t firstGbk_ = 0;  // the number of the first line that can only be GBK
    std::uint64_t firstUtf8_ = 0; // likewise UTF-8
    bool byteOrderMark_ = false;
};

// Reads the file once and judges its lines; raises as EncodingJudge does, or EInOutError.
FileEncoding DetectEncoding(const std::string& path);

} // namespace rtl
