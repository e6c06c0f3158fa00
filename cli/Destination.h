#pragma once
// Where a command's output goes: standard output, or a file that is written whole or not at all
// (a temporary file beside it, renamed into place when the command succeeds).

#include <cstdio>
#include <iosfwd>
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
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;
    // A file that was not committed is removed.
    ~Destination();

    // Raises WriteError "无法写入文件：<name>" (or "无法写入标准输出") when the bytes cannot be
    // written.
    void Write(std::string_view bytes);
    // The temporary file, for writers that want a file name of their own (the PDF page).
    const std::string& TemporaryPath() const { return temporary_; }
    // Everything written reaches its place: flushed, or the file renamed into place.
    void Commit();

  private:
    [[noreturn]] void Fail() const;

    std::ostream& standardOutput_;
    std::string fileName_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
};

} // namespace cli
