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

    // The next line's bytes; the view stays valid until the next call.
    std::string_view ReadLine();
    bool AtEnd();

  private:
    // Reads another block behind what is left; false at the end of the file.
    bool Fill();

    rtl::InputFile& file_;
    // Bytes [pos_, size_) of the buffer are read and not yet handed out; the room after them is
    // left unfilled until a read fills it.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::uint64_t read_ = 0;
    bool ended_ = false;
    std::string line_;
};

} // namespace Zdyzh
