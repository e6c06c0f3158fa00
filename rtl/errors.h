#pragma once
// The run-time errors of the program. Nothing in the core catches them: the window reports the
// message of whatever reaches an event handler, the command-line tool prints it.

#include <stdexcept>
#include <string>
#include <string_view>

namespace rtl {

class Exception : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A text that is no number, or a year, month and day that make no date.
class EConvertError : public Exception {
  public:
    using Exception::Exception;
};

// A file that cannot be opened or read; the message names the cause.
class EInOutError : public Exception {
  public:
    using Exception::Exception;
};

class EInvalidGridOperation : public Exception {
  public:
    using Exception::Exception;
};

// A real that does not fit where it has to go, such as an amount beyond whole 64-bit yuan.
class EInvalidOp : public Exception {
  public:
    EInvalidOp() : Exception("Invalid floating point operation") {}
};

// An output file that cannot be written: "无法写入文件：<name>".
std::string CannotWriteMessage(const std::string& fileName);
[[noreturn]] void ThrowCannotWrite(const std::string& fileName);
// "'<text>' is not a valid integer value" and its floating-point twin. The text may come from a
// file: it is quoted printable and short (QuotedText).
[[noreturn]] void ThrowInvalidInteger(const std::string& text);
[[noreturn]] void ThrowInvalidFloat(const std::string& text);

// Text from outside as a message may show it: control characters but the tab (C0, DEL, C1) and
// bytes that are not UTF-8 written as \xNN, and cut after 40 characters with "…". Ordinary short
// text is unchanged.
std::string QuotedText(std::string_view text);
// A name from outside (a file name, a folder from the environment) as a message may show it: the
// same escapes as QuotedText, never cut.
std::string EscapedText(std::string_view text);

} // namespace rtl
