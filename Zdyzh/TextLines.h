#pragma once
// A text file read line by line the way the table readers see it: a line ends at a line feed,
// carriage returns are dropped, and a byte 26 ends the text of its line. At a line that begins
// with byte 26 the file has ended; a line asked for after the end reads as empty.

#include <string>
#include <string_view>

namespace Zdyzh {

class TextLines {
  public:
    explicit TextLines(std::string content) : content_(std::move(content)) {}

    // The next line's bytes; the view stays valid until the next call.
    std::string_view ReadLine();
    bool AtEnd() const;

  private:
    std::string content_;
    std::size_t pos_ = 0;
    std::string line_;
};

} // namespace Zdyzh
