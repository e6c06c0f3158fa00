#include "rtl/output.h"

#include "rtl/errors.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// The registry is read by the signal handler, so it is fixed in size and holds plain bytes.
constexpr std::size_t kSlots = 16;
struct Slot {
    volatile std::sig_atomic_t used = 0;
    char path[PATH_MAX + 1] = {};
};
std::array<Slot, kSlots> registry;
volatile std::sig_atomic_t handlersInstalled = 0;

extern "C" void RemoveTemporariesAndDie(int signalNumber) {
    for (Slot& slot : registry) {
        if (slot.used) {
            ::unlink(slot.path);
        }
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void InstallHandlers() {
    if (handlersInstalled) {
        return;
    }
    handlersInstalled = 1;
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the caller chose to ignore (a run under nohup) stays ignored.
        struct sigaction previous {};
        if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = RemoveTemporariesAndDie;
        sigemptyset(&action.sa_mask);
        ::sigaction(signalNumber, &action, nullptr);
    }
}

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    struct stat status {};
    if (folder && *folder == '/' && ::stat(folder, &status) == 0 && S_ISDIR(status.st_mode) &&
        ::access(folder, W_OK | X_OK) == 0) {
        return folder;
    }
    return "/tmp";
}

// Devices and descriptors (/dev/null, /dev/stdout, /dev/fd/63 of a process substitution) are
// written as they are, whatever they resolve to.
bool IsDeviceName(const std::string& path) {
    return path.starts_with("/dev/") || path.starts_with("/proc/");
}

std::string ResolvedTarget(const std::string& path) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved.string();
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int MakeTemporaryIn(const std::string& folder, std::string& path, std::string_view suffix) {
    // A short name, so that a target with a name of the longest length still gets a sibling.
    std::string pattern = (folder == "/" ? "" : folder) + "/.vantel-XXXXXX" + std::string(suffix);
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd >= 0) {
        path = pattern;
        RegisterTemporary(path);
    }
    return fd;
}

} // namespace

void RegisterTemporary(const std::string& path) {
    InstallHandlers();
    for (Slot& slot : registry) {
        if (!slot.used && path.size() <= PATH_MAX) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.used = 1;
            return;
        }
    }
}

void ForgetTemporary(const std::string& path) {
    for (Slot& slot : registry) {
        if (slot.used && path == slot.path) {
            slot.used = 0;
            return;
        }
    }
}

int MakeTemporaryFile(std::string& path, std::string_view suffix) {
    return MakeTemporaryIn(TemporaryFolder(), path, suffix);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

bool CopyAll(int from, int to) {
    std::string block(1 << 16, '\0');
    for (;;) {
        const ssize_t got = ::read(from, block.data(), block.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        if (!WriteAll(to, std::string_view(block.data(), static_cast<std::size_t>(got)))) {
            return false;
        }
    }
}

OutputFile::OutputFile(const std::string& path) : name_(path), target_(path) {
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (IsDeviceName(path) || (exists && !S_ISREG(status.st_mode))) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            Fail();
        }
        return;
    }
    target_ = ResolvedTarget(path);
    // A file with other hard links keeps its inode: the content is copied in on success.
    copyIn_ = exists && status.st_nlink > 1;
    OpenTemporary(FolderOf(target_));
    // A folder that takes no new file (read-only, full of names) still lets the file be rewritten.
    if (fd_ < 0 && errno != ENOENT && errno != ENOTDIR) {
        copyIn_ = true;
        OpenTemporary(TemporaryFolder());
    }
    if (fd_ < 0) {
        Fail();
    }
    if (exists) {
        ::fchmod(fd_, status.st_mode & 07777);
        if (::geteuid() == 0) {
            [[maybe_unused]] const int ignored = ::fchown(fd_, status.st_uid, status.st_gid);
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
}

void OutputFile::OpenTemporary(const std::string& directory) {
    fd_ = MakeTemporaryIn(directory, temporary_, {});
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        ForgetTemporary(temporary_);
    }
}

void OutputFile::Fail() const {
    ThrowCannotWrite(name_);
}

void OutputFile::Flush() {
    if (!WriteAll(fd_, pending_)) {
        Fail();
    }
    pending_.clear();
}

void OutputFile::Write(std::string_view bytes) {
    constexpr std::size_t kPiece = 1 << 16;
    if (pending_.size() + bytes.size() < kPiece) {
        pending_ += bytes;
        return;
    }
    Flush();
    if (!WriteAll(fd_, bytes)) {
        Fail();
    }
}

void OutputFile::Commit() {
    Flush();
    if (temporary_.empty()) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            Fail();
        }
        return;
    }
    if (::fsync(fd_) != 0) {
        Fail();
    }
    if (copyIn_) {
        const int target = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (target < 0) {
            Fail();
        }
        const bool copied =
            ::lseek(fd_, 0, SEEK_SET) == 0 && CopyAll(fd_, target) && ::fsync(target) == 0;
        if (::close(target) != 0 || !copied) {
            Fail();
        }
    } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail();
    } else {
        ForgetTemporary(temporary_);
        temporary_.clear();
    }
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    OutputFile file(path);
    file.Write(bytes);
    file.Commit();
}

} // namespace rtl
