#pragma once
// A text file read line by line the way the table readers see it: a line ends at a line feed,
// carriage returns are dropped, and a byte 26 ends the text of its line. At a line that begins
// with byte 26 the file has ended; a line asked for after the end reads as empty. The file is
// read in blocks, so a large table never lies in memory twice.

#include "rtl/files.h"

#include <memory>
#include <string>
#include <string_view>

namespace Zdyzh {

class TextLines {
  public:
    explicit TextLines(rtl::InputFile& file);

    // The next line's bytes; the view stays valid until the second call after this one, so that
    // a reader may keep the line before the one in hand.
    std::string_view ReadLine();
    bool AtEnd();

  private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
    };

    // Reads another block behind what is left; false at the end of the file.
    bool Fill();
    // A line with carriage returns inside, copied without them into one of two strings taken in
    // turn.
    std::string_view CopiedWithoutReturns(std::string_view line);

    rtl::InputFile& file_;
    // Bytes [pos_, size_) of the buffer are read and not yet handed out; the room after them is
    // left unfilled until a read fills it. What is left moves to the spare block when the last
    // line handed out lies in the buffer.
    Block buffer_;
    Block spare_;
    bool lastLineInBuffer_ = false;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::uint64_t read_ = 0;
    bool ended_ = false;
    std::string copies_[2];
    std::size_t nextCopy_ = 0;
};

} // namespace Zdyzh
