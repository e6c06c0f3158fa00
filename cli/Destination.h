#pragma once
// Where a command's output goes: standard output, or a file that is written whole or not at all
// (rtl::OutputFile).

#include "rtl/output.h"

#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cli {

// Output that could not be written; raised by Destination and never blamed on an input file.
class WriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Destination {
  public:
    // An empty file name or "-" is standard output.
    Destination(std::ostream& standardOutput, const std::string& fileName);

    // Raises WriteError "无法写入文件：<name>" (or "无法写入标准输出") when the bytes cannot be
    // written.
    void Write(std::string_view bytes);
    // Everything written reaches its place: flushed, or the file committed.
    void Commit();

  private:
    template <typename Action> void Writing(Action action);

    std::ostream& standardOutput_;
    std::unique_ptr<rtl::OutputFile> file_;
};

} // namespace cli
