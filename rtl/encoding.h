#pragma once
// How a text file is encoded, decided for the file as a whole from the kinds of its lines
// (KindOfLine): UTF-8 behind a byte-order mark or when a line can only be UTF-8; GBK otherwise.
// A file that cannot be one encoding is refused with the lines that disagree, rather than read
// with the wrong meaning: a GBK ledger with UTF-8 lines appended would lose its "结息" rows.

#include "rtl/gbk.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

struct FileEncoding {
    Encoding encoding = Encoding::Gbk;
    bool byteOrderMark = false;
    std::uint64_t lineFeeds = 0;
};

// Takes a file's bytes in order, a block at a time, and gives the verdict.
class EncodingJudge {
  public:
    // The next block of the file; lines may run across blocks. Raises for a UTF-16 or UTF-32
    // byte-order mark, and, once an encoding is held, for a line that cannot be in it.
    void Feed(std::string_view block);
    // The last line, when the file does not end in a line feed.
    void EndOfFile();
    // Raises "文件混用两种编码：第N行是GBK，第M行是UTF-8…" for a file that mixes the two, and
    // "文件以UTF-8的字节顺序标记开头，第N行却不是UTF-8…" for a mark before other bytes.
    FileEncoding Verdict() const;
    // The lines still to come are read in this encoding: Feed refuses a line that cannot be.
    void Hold(Encoding encoding) { held_ = encoding; }

  private:
    void Line(std::string_view line);

    std::uint64_t lines_ = 0;
    std::uint64_t firstGbk_ = 0;  // the number of the first line that can only be GBK
    std::uint64_t firstUtf8_ = 0; // likewise UTF-8
    std::uint64_t lineFeeds_ = 0;
    bool byteOrderMark_ = false;
    std::optional<Encoding> held_;
    std::string partial_; // the start of a line that goes on in the next block
};

// The name that stands for standard input.
inline constexpr std::string_view kStandardInput = "-";

// Standard input, which can be read only once: its first megabyte is read ahead and judged, and
// the reader then gets those bytes back followed by the rest, judged as they come in the encoding
// decided, so that a table streams from a pipe.
class StandardInput {
  public:
    static StandardInput& Get();
    // The verdict on what was read ahead; raises EInOutError "标准输入没有内容" when there is
    // nothing, and as EncodingJudge does.
    FileEncoding ReadAhead();
    // Up to count bytes; 0 at the end. Raises as ReadAhead does for a line read later.
    std::size_t Read(char* buffer, std::size_t count);

  private:
    std::size_t ReadMore(char* buffer, std::size_t count);

    std::string ahead_;
    std::size_t served_ = 0;
    bool judged_ = false;
    bool ended_ = false;
    EncodingJudge judge_;
    FileEncoding verdict_;
};

// Reads the file once and judges its lines; raises as EncodingJudge does, or EInOutError.
// Standard input ("-") is read only once: its first megabyte is judged and kept for the reader
// (InputFile), which goes on judging the rest as it reads it.
FileEncoding DetectEncoding(const std::string& path);

} // namespace rtl
