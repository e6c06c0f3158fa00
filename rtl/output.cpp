#include "rtl/output.h"

#include "rtl/errors.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pthread.h>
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

// Every signal whose default ends the program, and that a handler can catch. The faults come
// back by themselves when the handler returns; the others are raised again.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGABRT,
                                  SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
std::array<struct sigaction, NSIG> previousActions;

bool IsFault(int signalNumber) {
    return std::find(std::begin(kFaultSignals), std::end(kFaultSignals), signalNumber) !=
           std::end(kFaultSignals);
}

extern "C" void RemoveTemporariesAndDie(int signalNumber) {
    for (Slot& slot : registry) {
        if (slot.used) {
            ::unlink(slot.path);
        }
    }
    // What was there before (the default, or a sanitizer's report) takes the signal.
    ::sigaction(signalNumber, &previousActions[static_cast<std::size_t>(signalNumber)], nullptr);
    if (!IsFault(signalNumber)) {
        std::raise(signalNumber);
    }
}

void Catch(int signalNumber) {
    struct sigaction& previous = previousActions[static_cast<std::size_t>(signalNumber)];
    // A signal the caller chose to ignore (a run under nohup) stays ignored.
    if (::sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndDie;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
}

void InstallHandlers() {
    if (handlersInstalled) {
        return;
    }
    handlersInstalled = 1;
    for (const int signalNumber : kEndingSignals) {
        Catch(signalNumber);
    }
    for (const int signalNumber : kFaultSignals) {
        Catch(signalNumber);
    }
    // A file grown past the size limit fails its write, and is cleaned up as any failure is.
    std::signal(SIGXFSZ, SIG_IGN);
}

// The catchable signals held back while a file is being overwritten in place, so that it is
// never left half old, half new.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signalNumber : kEndingSignals) {
            sigaddset(&held, signalNumber);
        }
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

  private:
    sigset_t previous_;
};

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    struct stat status {};
    if (folder && *folder == '/' && ::stat(folder, &status) == 0 && S_ISDIR(status.st_mode) &&
        ::access(folder, W_OK | X_OK) == 0) {
        return folder;
    }
    return "/tmp";
}

// The same file as the process's standard output or error (--output /dev/stdout > f): written
// through that descriptor, with the shell's own opening (>> appends), never replaced.
int StandardStreamOf(const struct stat& status) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream {};
        if (::fstat(fd, &stream) == 0 && stream.st_dev == status.st_dev &&
            stream.st_ino == status.st_ino) {
            return fd;
        }
    }
    return -1;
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

bool CopyAll(int from, int to, const std::function<void(std::string_view)>& watch) {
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
        if (watch) {
            watch(bytes);
        }
        if (!WriteAll(to, bytes)) {
            return false;
        }
    }
}

OutputFile::OutputFile(const std::string& path) : name_(path), target_(path) {
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    // A device, FIFO or socket is written in place, as the shell's '>' would; so is the file that
    // already is standard output. Anything else is a regular file, wherever it lives.
    if (exists) {
        if (const int stream = StandardStreamOf(status); stream >= 0) {
            fd_ = ::fcntl(stream, F_DUPFD_CLOEXEC, 0);
            inPlace_ = true;
        } else if (!S_ISREG(status.st_mode)) {
            fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            inPlace_ = true;
        }
    }
    if (inPlace_) {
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

bool OutputFile::WritesInPlaceInto(const struct stat& file) const {
    struct stat mine {};
    return inPlace_ && ::fstat(fd_, &mine) == 0 && S_ISREG(mine.st_mode) &&
           mine.st_dev == file.st_dev && mine.st_ino == file.st_ino;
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
        CopyIn();
    } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail();
    } else {
        ForgetTemporary(temporary_);
        temporary_.clear();
    }
}

namespace {

// Copies the whole of one file over the start of another and cuts it to that size.
bool Overwrite(int from, int to, off_t size) {
    return ::lseek(from, 0, SEEK_SET) == 0 && ::lseek(to, 0, SEEK_SET) == 0 && CopyAll(from, to) &&
           ::ftruncate(to, size) == 0 && ::fsync(to) == 0;
}

} // namespace

// The target keeps its inode, so the new content is written over the old one. The old bytes are
// kept aside and the room for the new ones is taken first, so that a failure at any point (a full
// disk, the size limit, a signal) leaves the old content as it was.
void OutputFile::CopyIn() {
    const SignalsHeld held;
    const int target = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
    struct stat old {};
    if (target < 0 || ::fstat(target, &old) != 0) {
        Fail();
    }
    std::string backupPath;
    const int backup = MakeTemporaryFile(backupPath);
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    const bool kept = backup >= 0 && ::lseek(target, 0, SEEK_SET) == 0 && CopyAll(target, backup);
    const bool room =
        kept && size >= 0 &&
        (size <= old.st_size || ::fallocate(target, FALLOC_FL_KEEP_SIZE, 0, size) == 0 ||
         errno == EOPNOTSUPP);
    const bool written = room && Overwrite(fd_, target, size);
    if (kept && room && !written) {
        Overwrite(backup, target, old.st_size);
    }
    if (backup >= 0) {
        ::close(backup);
        ::unlink(backupPath.c_str());
        ForgetTemporary(backupPath);
    }
    if (::close(target) != 0 || !written) {
        Fail();
    }
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    OutputFile file(path);
    file.Write(bytes);
    file.Commit();
}

} // namespace rtl
