#pragma once
// Whole-file reads with the run-time library's input/output errors. The file is open only for
// the duration of the call and is closed on every path.

#include <string>

namespace rtl {

// The EInOutError for a system error number: "File not found", "Invalid filename",
// "Too many open files", "File access denied", or "I/O error <n>".
[[noreturn]] void ThrowIoError(int systemError);
[[noreturn]] void ThrowReadBeyondEnd();

// The whole content of the file; raises EInOutError when it cannot be opened or read.
std::string ReadWholeFile(const std::string& path);

} // namespace rtl
