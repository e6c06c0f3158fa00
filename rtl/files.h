#pragma once
// Whole-file reads with the run-time library's input/output errors. The file is open only for
// the duration of the call and is closed on every path.

#include "rtl/gbk.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

// The EInOutError for a system error number: "File not found", "Invalid filename",
// "Too many open files", "File access denied", or "I/O error <n>".
[[noreturn]] void ThrowIoError(int systemError);
[[noreturn]] void ThrowReadBeyondEnd();

// A file opened for reading only, closed when the object goes; "-" is standard input
// (StandardInput), whose size reads as 0.
class InputFile {
  public:
    // Raises EInOutError when the file cannot be opened.
    explicit InputFile(const std::string& path);
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    std::uint64_t Size() const { return size_; }
    int Descriptor() const { return fd_; }
    // Up to count bytes into buffer; 0 at the end. Raises EInOutError when reading fails.
    std::size_t Read(char* buffer, std::size_t count);

  private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// A file's whole content mapped into memory for reading, without copying it; a file that cannot
// be mapped (a pipe) is read into memory instead.
class MappedFile {
  public:
    // Raises EInOutError when the file cannot be opened or mapped.
    explicit MappedFile(const std::string& path);
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view Bytes() const { return {data_, size_}; }
    // The bytes before the offset will not be read again: the system may drop them from memory,
    // so that reading a large file front to back keeps little of it resident.
    void Release(std::size_t offset);

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::string read_; // the content, when the file was read rather than mapped
};

// The whole content of the file; raises EInOutError when it cannot be opened or read.
std::string ReadWholeFile(const std::string& path);

} // namespace rtl
