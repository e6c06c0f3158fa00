#include "rtl/files.h"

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
    if (path.find('\0') != std::string::npos) {
        ThrowIoError(EINVAL);
    }
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        ThrowIoError(errno);
    }
    struct stat info {};
    const int error = ::fstat(fd_, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (error != 0) {
        ::close(fd_);
        ThrowIoError(error);
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
}

InputFile::~InputFile() {
    ::close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t count) {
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
    if (::fstat(file.Descriptor(), &status) != 0 || !S_ISREG(status.st_mode)) {
        read_ = ReadAll(file);
        data_ = read_.data();
        size_ = read_.size();
        return;
    }
    size_ = static_cast<std::size_t>(file.Size());
    if (size_ == 0) {
        return;
    }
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

namespace {

// Where the last whole UTF-8 sequence of the bytes ends: a sequence cut by the end of a block is
// judged with the next block.
std::size_t WholeSequencesEnd(std::string_view bytes) {
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (byte < 0x80) {
            break;
        }
        if (byte >= 0xC0) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return length > back ? bytes.size() - back : bytes.size();
        }
    }
    return bytes.size();
}

} // namespace

FileEncoding DetectEncoding(const std::string& path) {
    constexpr std::size_t kBlock = 1 << 20;
    InputFile file(path);
    FileEncoding found;
    std::string chunk;
    std::size_t carried = 0;
    bool aboveAscii = false;
    bool utf8 = true;
    for (bool first = true;; first = false) {
        chunk.resize(carried + kBlock);
        const std::size_t got = file.Read(chunk.data() + carried, kBlock);
        chunk.resize(carried + got);
        if (got == 0) {
            break;
        }
        found.lineFeeds += static_cast<std::uint64_t>(
            std::count(chunk.begin() + static_cast<std::ptrdiff_t>(carried), chunk.end(), '\n'));
        found.byteOrderMark = found.byteOrderMark || (first && chunk.starts_with(kByteOrderMark));
        if (!utf8 || found.byteOrderMark) {
            carried = 0;
            chunk.clear();
            continue;
        }
        const std::size_t whole = WholeSequencesEnd(chunk);
        const std::string_view checked(chunk.data(), whole);
        utf8 = IsUtf8(checked);
        aboveAscii = aboveAscii || !IsAscii(checked);
        chunk.erase(0, whole);
        carried = chunk.size();
    }
    // A sequence cut short by the end of the file is not UTF-8.
    const bool isUtf8 = found.byteOrderMark || (utf8 && carried == 0 && aboveAscii);
    found.encoding = isUtf8 ? Encoding::Utf8 : Encoding::Gbk;
    return found;
}

} // namespace rtl
