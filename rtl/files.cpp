#include "rtl/files.h"

#include "rtl/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { ::close(fd_); }
    int get() const { return fd_; }

  private:
    int fd_;
};

} // namespace

void ThrowIoError(int systemError) {
    switch (systemError) {
    case ENOENT:
        throw EInOutError(2, "File not found");
    case EMFILE:
    case ENFILE:
        throw EInOutError(4, "Too many open files");
    case EACCES:
    case EPERM:
    case EISDIR:
        throw EInOutError(5, "File access denied");
    case ENAMETOOLONG:
    case EINVAL:
        throw EInOutError(123, "Invalid filename");
    default:
        throw EInOutError(systemError, "I/O error " + std::to_string(systemError));
    }
}

void ThrowReadBeyondEnd() {
    throw EInOutError(100, "Read beyond end of file");
}

std::string ReadWholeFile(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        ThrowIoError(EINVAL);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ThrowIoError(errno);
    }
    FileDescriptor file(fd);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        ThrowIoError(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        ThrowIoError(EISDIR);
    }
    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowIoError(errno);
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace rtl
