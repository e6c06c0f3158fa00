#include "cli/Destination.h"

#include "rtl/errors.h"

#include <cstdlib>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

Destination::Destination(std::ostream& standardOutput, const std::string& fileName)
    : standardOutput_(standardOutput), fileName_(fileName == "-" ? "" : fileName) {
    if (fileName_.empty()) {
        return;
    }
    std::string pattern = fileName_ + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        Fail();
    }
    temporary_ = pattern;
    // The file gets the permissions a file made by the shell would, not the temporary's own.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        Fail();
    }
}

Destination::~Destination() {
    if (file_) {
        std::fclose(file_);
    }
    if (!temporary_.empty()) {
        std::remove(temporary_.c_str());
    }
}

void Destination::Fail() const {
    throw WriteError(fileName_.empty() ? "无法写入标准输出" : rtl::CannotWriteMessage(fileName_));
}

void Destination::Write(std::string_view bytes) {
    if (file_) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
            Fail();
        }
        return;
    }
    if (!standardOutput_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        Fail();
    }
}

void Destination::Commit() {
    if (fileName_.empty()) {
        if (!standardOutput_.flush()) {
            Fail();
        }
        return;
    }
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0 || std::rename(temporary_.c_str(), fileName_.c_str()) != 0) {
        Fail();
    }
    temporary_.clear();
}

} // namespace cli
