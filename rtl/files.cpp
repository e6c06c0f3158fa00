/*
 * Reads files through POSIX calls and turns errno values into EInOutError. InputFile is the base:
 * for a path it owns a descriptor, for "-" it has none and Read goes to StandardInput. MappedFile
 * and ReadWholeFile each open one just while loading, and share ReadAll when the bytes must be
 * copied.
 */
#include "rtl/files.h"

#include "rtl/encoding.h"
#include "rtl/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

void ThrowIoError(int systemError) {
    switch (systemError) {
    case ENOENT:
        throw EInOutError("File not found");
    case EMFILE:
    case ENFILE:
        throw EInOutError("Too many open files");
    case EACCES:
    case EPERM:
    case EISDIR:
        throw EInOutError("File access denied");
    case ENAMETOOLONG:
    case EINVAL:
        throw EInOutError("Invalid filename");
    default:
        throw EInOutError("I/O error " + std::to_string(systemError));
    }
}

void ThrowReadBeyondEnd() {
    throw EInOutError("Read beyond end of file");
}

InputFile::InputFile(const std::string& path) {
    if (path == kStandardInput) {
        return;
    }
    // open would stop at the null character and look for a shorter name.
    if (path.find('\0') != std::string::npos) {
        ThrowIoError(EINVAL);
    }
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        ThrowIoError(errno);
    }
    struct stat info {};
    // A directory opens read-only without error, so it is turned away here. The destructor does
    // not run when a constructor throws, hence the close by hand, with the error saved first.
    const int error = ::fstat(fd_, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (error != 0) {
        ::close(fd_);
        ThrowIoError(error);
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
}

InputFile::~InputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::size_t InputFile::Read(char* buffer, std::size_t count) {
    if (fd_ < 0) {
        return StandardInput::Get().Read(buffer, count);
    }
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, count);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            ThrowIoError(errno);
        }
    }
}

namespace {

std::string ReadAll(InputFile& file) {
    std::string content(file.Size(), '\0');
    std::size_t filled = 0;
    for (;;) {
        // Size is only a first guess, 0 for standard input. The buffer must have room before each
        // read, because a request for 0 bytes returns 0 and would pass for the end.
        if (filled == content.size()) {
            content.resize(content.size() + (1 << 16));
        }
        const std::size_t got = file.Read(content.data() + filled, content.size() - filled);
        if (got == 0) {
            content.resize(filled);
            return content;
        }
        filled += got;
    }
}

} // namespace

MappedFile::MappedFile(const std::string& path) {
    InputFile file(path);
    struct stat status {};
    // Standard input comes this way too: its descriptor is -1, so fstat fails.
    if (::fstat(file.Descriptor(), &status) != 0 || !S_ISREG(status.st_mode)) {
        read_ = ReadAll(file);
        data_ = read_.data();
        size_ = read_.size();
        return;
    }
    size_ = static_cast<std::size_t>(file.Size());
    // mmap rejects a length of 0; Bytes is then an empty view.
    if (size_ == 0) {
        return;
    }
    // The mapping stays valid after file closes its descriptor on return.
    void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file.Descriptor(), 0);
    if (mapped == MAP_FAILED) {
        ThrowIoError(errno);
    }
    data_ = static_cast<char*>(mapped);
    mapped_ = true;
    ::madvise(mapped, size_, MADV_SEQUENTIAL);
}

void MappedFile::Release(std::size_t offset) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Rounded down to whole pages, so a page with unread bytes is kept: with 4096-byte pages,
    // offset 10000 releases 8192 bytes.
    const std::size_t length = std::min(offset, size_) / page * page;
    if (mapped_ && length > 0) {
        ::madvise(data_, length, MADV_DONTNEED);
    }
}

MappedFile::~MappedFile() {
    if (mapped_) {
        ::munmap(data_, size_);
    }
}

std::string ReadWholeFile(const std::string& path) {
    InputFile file(path);
    return ReadAll(file);
}

} // namespace rtl
