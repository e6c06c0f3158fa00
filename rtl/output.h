#pragma once
// Output files that are written whole or not at all, and the temporary files behind them.
//
// What a destination is decides how it is written, never how it is spelled. A regular file (or a
// symlink to one, which stays a link), wherever it lives, is written to a temporary file and only
// takes the new content when the run succeeds, keeping its permissions and, for root, its owner.
// A device, a FIFO, a socket or a process substitution is opened and written in place, as the
// shell's '>' would, and never replaced; so is the file that is already standard output
// (/dev/stdout). Temporaries are removed on failure and on any ending a signal can report.

#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace rtl {

class OutputFile {
  public:
    // Raises "无法写入文件：<name>" when the file cannot be opened or no temporary can be made.
    explicit OutputFile(const std::string& path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // An uncommitted temporary is removed; the file keeps its old content.
    ~OutputFile();

    // Raises "无法写入文件：<name>" when the bytes cannot be written.
    void Write(std::string_view bytes);
    // Whether the bytes go straight into that regular file as they are written (it is standard
    // output), rather than on success.
    bool WritesInPlaceInto(const struct stat& file) const;
    // Everything written reaches the file: synced and renamed into place, or copied into a file
    // that has other hard links, so that they all see it.
    void Commit();
    // Hands on the bytes written so far: to the device, or the temporary.
    void Flush();

  private:
    [[noreturn]] void Fail() const;
    void OpenTemporary(const std::string& directory);
    void CopyIn();

    std::string name_;   // as given, for messages
    std::string target_; // the file that gets the content, symlinks resolved
    std::string temporary_;
    bool copyIn_ = false; // the temporary is copied into the target rather than renamed
    bool inPlace_ = false;
    int fd_ = -1;
    std::string pending_;
};

// Replaces the file's content with the bytes, as an OutputFile does.
void WriteWholeFile(const std::string& path, std::string_view bytes);

// A temporary file in the temporary folder ($TMPDIR, or /tmp when that is unusable), removed on
// interruption while registered. Returns the descriptor and sets path; -1 when none can be made.
int MakeTemporaryFile(std::string& path, std::string_view suffix = {});

// Temporaries that any signal ending the program (an interruption, a closed pipe, an abort, a
// fault) must remove. The first registration installs the handlers, which remove every registered
// file and hand the signal to what took it before; it also makes a write past the file-size limit
// fail (EFBIG) rather than end the program.
void RegisterTemporary(const std::string& path);
void ForgetTemporary(const std::string& path);

// Writes all the bytes to the descriptor, retrying after interruptions; false on failure.
bool WriteAll(int fd, std::string_view bytes);
// Copies everything from one descriptor to the other, each block read shown to the watcher first
// (which may raise); false on failure, with errno set.
bool CopyAll(int from, int to, const std::function<void(std::string_view)>& watch = {});

} // namespace rtl
