#pragma once
// Where a command's output goes: standard output, or a file that is written whole or not at all
// (rtl::OutputFile).

#include "rtl/output.h"

#include <exception>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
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
    // What was written so far goes out now (to standard output or the device; a file that is
    // replaced on success only gets it then).
    void Flush();
    // Raises "输出文件就是输入文件：<name>" when the output would be written into the input file
    // while it is read (--output /dev/stdout >> book). A regular file named as the output is only
    // replaced when the run is over, so it may be the input.
    void RefuseInput(const std::string& input) const;

  private:
    template <typename Action> void Writing(Action action);

    std::ostream& standardOutput_;
    std::unique_ptr<rtl::OutputFile> file_;
};

// An output stream onto a destination, handed to it in pieces as it fills, so that a large result
// is never held whole.
class DestinationStream : public std::ostream {
  public:
    explicit DestinationStream(Destination& out);
    // Writes what is left; raises the destination's error when any write failed.
    void Finish();

  private:
    class Buffer : public std::streambuf {
      public:
        explicit Buffer(Destination& out);
        void Finish();

      protected:
        int_type overflow(int_type c) override;
        int sync() override;

      private:
        bool Hand();

        Destination& out_;
        std::unique_ptr<char[]> piece_; // left unfilled until written into
        std::exception_ptr failure_;
    };

    Buffer buffer_;
};

} // namespace cli
