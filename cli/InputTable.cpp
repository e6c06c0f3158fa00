/*
 * Gives the table reader a path it can open more than once. An ordinary file, or a name that does
 * not exist, is passed through untouched; standard input and other sources are copied to a
 * temporary file first. The constructor does all the copying, and from then on path_ names the
 * copy and temporary_ records that this object must delete it. Remove ends that ownership, on
 * failure or in the destructor.
 */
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
    // Only a dot in the last path component counts: "in/rates.dbf" gives ".dbf", while
    // "in.d/rates" gives nothing.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) {
        return {};
    }
    return name.substr(dot);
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
        // Standard input stays open, and a source that failed to open (-1) has nothing to close.
        if (source > STDIN_FILENO) {
            ::close(source);
        }
    };
    bool copied = false;
    try {
        // A text table's lines are judged on the way: a source without line ends is refused
        // at the longest line a table may have.
        rtl::EncodingJudge judge;
        copied = source >= 0 && rtl::CopyAll(source, copy, [&](std::string_view bytes) {
                     if (lines) {
                         judge.Feed(bytes);
                     }
                 });
    } catch (...) {
        closeBoth();
        // The destructor does not run for an object whose constructor throws, so every failure
        // after this point's temporary file exists removes it here.
        Remove();
        throw;
    }
    // Saved first, because closing and unlinking may change errno.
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
