#include "cli/InputTable.h"

#include "rtl/encoding.h"
#include "rtl/errors.h"
#include "rtl/files.h"
#include "rtl/output.h"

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

// Copies everything, judging the lines of a text table on the way; false on a failure to read or
// write, with errno set.
bool CopyTable(int from, int to, bool lines) {
    rtl::EncodingJudge judge;
    std::string block(1 << 16, '\0');
    for (;;) {
        const ssize_t got = ::read(from, block.data(), block.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        const std::string_view bytes(block.data(), static_cast<std::size_t>(got));
        if (lines) {
            judge.Feed(bytes);
        }
        if (!rtl::WriteAll(to, bytes)) {
            return false;
        }
    }
}

} // namespace

InputTable::InputTable(const std::string& name, bool lines) : path_(name) {
    if (name != "-" && (!std::filesystem::exists(name) || IsRegularFile(name))) {
        return;
    }
    const std::string extension = name == "-" ? "" : Extension(name);
    const int copy = rtl::MakeTemporaryFile(path_, extension);
    if (copy < 0) {
        rtl::ThrowIoError(errno);
    }
    temporary_ = true;
    const int source = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    const auto closeBoth = [&] {
        ::close(copy);
        if (source > STDIN_FILENO) {
            ::close(source);
        }
    };
    bool copied = false;
    try {
        copied = source >= 0 && CopyTable(source, copy, lines);
    } catch (...) {
        closeBoth();
        Remove();
        throw;
    }
    const int error = errno;
    closeBoth();
    if (!copied) {
        Remove();
        rtl::ThrowIoError(error);
    }
    if (name == "-" && std::filesystem::file_size(path_) == 0) {
        Remove();
        throw rtl::EInOutError("标准输入没有内容");
    }
}

void InputTable::Remove() {
    ::unlink(path_.c_str());
    rtl::ForgetTemporary(path_);
    temporary_ = false;
}

InputTable::~InputTable() {
    if (temporary_) {
        Remove();
    }
}

} // namespace cli
