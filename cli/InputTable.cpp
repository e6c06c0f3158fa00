#include "cli/InputTable.h"

#include "rtl/errors.h"
#include "rtl/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

bool IsRegularFile(const std::string& name) {
    struct stat status {};
    return ::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string Extension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) {
        return {};
    }
    return name.substr(dot);
}

void CopyAll(int from, int to) {
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, block, sizeof block);
        if (got == 0) {
            return;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            rtl::ThrowIoError(errno);
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put =
                ::write(to, block + written, static_cast<std::size_t>(got - written));
            if (put < 0) {
                rtl::ThrowIoError(errno);
            }
            written += put;
        }
    }
}

} // namespace

InputTable::InputTable(const std::string& name) : path_(name) {
    if (name != "-" && (!std::filesystem::exists(name) || IsRegularFile(name))) {
        return;
    }
    const std::string extension = name == "-" ? "" : Extension(name);
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantel-input-XXXXXX").string() + extension;
    const int copy = ::mkstemps(pattern.data(), static_cast<int>(extension.size()));
    if (copy < 0) {
        rtl::ThrowIoError(errno);
    }
    path_ = pattern;
    temporary_ = true;
    const int source = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    try {
        if (source < 0) {
            rtl::ThrowIoError(errno);
        }
        CopyAll(source, copy);
    } catch (...) {
        ::close(copy);
        if (source > STDIN_FILENO) {
            ::close(source);
        }
        throw;
    }
    ::close(copy);
    if (source != STDIN_FILENO) {
        ::close(source);
    }
}

InputTable::~InputTable() {
    if (temporary_) {
        std::remove(path_.c_str());
    }
}

} // namespace cli
