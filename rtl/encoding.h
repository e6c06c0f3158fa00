#pragma once
// How a text file is encoded, decided for the file as a whole from the kinds of its lines
// (KindOfLine): UTF-8 behind a byte-order mark or when a line can only be UTF-8; GBK otherwise.
// A file that cannot be one encoding is refused with the lines that disagree, rather than read
// with the wrong meaning: a GBK ledger with UTF-8 lines appended would lose its "结息" rows.
// Standard input is judged as it comes: plain ASCII fits both, and the first line that is not
// decides. The user may name the encoding instead (vantel-cli --encoding), for a shard of a book
// that sees no line of its own to decide by.

#include "rtl/gbk.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace rtl {

class StandardInput;

// The longest line a text table may have (a CSV record included): a file without line ends, such
// as a device, is refused once a line grows past it.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

struct FileEncoding {
    Encoding encoding = Encoding::Gbk;
    bool byteOrderMark = false;
    std::uint64_t lineFeeds = 0;
    const StandardInput* live = nullptr; // standard input, decided as it comes

    // The encoding of the lines read so far.
    Encoding Current() const;
};

// Takes a file's bytes in order, a block at a time, and gives the verdict.
class EncodingJudge {
  public:
    // The next block of the file; lines may run across blocks. Raises for a UTF-16 or UTF-32
    // byte-order mark, for a line longer than kMaxLineBytes ("第N行超过1 MB…"), and, once an
    // encoding is held, for a line that cannot be in it.
    void Feed(std::string_view block);
    // The last line, when the file does not end in a line feed.
    void EndOfFile();
    // Raises "文件混用两种编码：第N行是GBK，第M行是UTF-8…" for a file that mixes the two, and
    // "文件以UTF-8的字节顺序标记开头，第N行却不是UTF-8…" for a mark before other bytes.
    FileEncoding Verdict() const;
    // The lines still to come are read in this encoding: Feed refuses a line that cannot be.
    // The encoding the user named: every line must be in it, and the verdict is it.
    void Give(Encoding encoding) { Hold(encoding, Reason::Given); }
    // Judges as the lines come: the first line that is not ASCII holds its encoding (a line that
    // reads as either holds GBK, as it is then read).
    void DecideAsLinesCome() { decideAsLinesCome_ = true; }
    // The encoding lines are read in so far: the one held, else GBK.
    Encoding Current() const { return held_.value_or(Encoding::Gbk); }
    bool ByteOrderMark() const { return byteOrderMark_; }

  private:
    // Why lines are held to an encoding: the lines read before, a line that could be either and
    // was read as GBK, or the user's word.
    enum class Reason { Read, Either, Given };
    void Hold(Encoding encoding, Reason reason) {
        held_ = encoding;
        reason_ = reason;
        heldAt_ = lines_;
    }
    void Line(std::string_view line);
    void Refuse(LineKind kind) const;

    std::uint64_t lines_ = 0;
    std::uint64_t firstGbk_ = 0;  // the number of the first line that can only be GBK
    std::uint64_t firstUtf8_ = 0; // likewise UTF-8
    std::uint64_t lineFeeds_ = 0;
    bool byteOrderMark_ = false;
    std::optional<Encoding> held_;
    Reason reason_ = Reason::Read;
    std::uint64_t heldAt_ = 0; // the line that decided
    bool decideAsLinesCome_ = false;
    std::string partial_; // the start of a line that goes on in the next block
};

// The name that stands for standard input.
inline constexpr std::string_view kStandardInput = "-";

// Standard input, which can be read only once, and which may be a person typing or a program
// writing rows one by one: it is read as it comes and served a whole line at a time, each line
// judged (EncodingJudge::DecideAsLinesCome) before a reader sees it.
class StandardInput {
  public:
    static StandardInput& Get();
    // Waits for the first line; the verdict so far. Raises EInOutError "标准输入没有内容" when
    // there is nothing, and as EncodingJudge does.
    FileEncoding ReadAhead(std::optional<Encoding> given = std::nullopt);
    // Up to count bytes of whole lines (a line longer than count comes in pieces); 0 at the end.
    // Raises as ReadAhead does for a line read later.
    std::size_t Read(char* buffer, std::size_t count);
    Encoding Current() const { return judge_.Current(); }
    // Called before the program waits for more input, so that what was read so far can be
    // written out first; an empty function for none.
    void WhileWaiting(std::function<void()> beforeWaiting) {
        beforeWaiting_ = std::move(beforeWaiting);
    }

  private:
    // Reads what comes next into pending_ and judges its lines.
    void ReadMore();

    std::string pending_;    // bytes read and not yet served
    std::size_t served_ = 0; // of pending_
    std::size_t judged_ = 0; // pending_ up to here is whole lines, judged
    bool readAnything_ = false;
    std::exception_ptr failure_; // a line refused, raised when the reader reaches it
    bool started_ = false;
    bool ended_ = false;
    EncodingJudge judge_;
    std::function<void()> beforeWaiting_;
};

// While it lives, the action runs before the program waits on standard input (WhileWaiting).
class WaitingOnInput {
  public:
    explicit WaitingOnInput(std::function<void()> beforeWaiting) {
        StandardInput::Get().WhileWaiting(std::move(beforeWaiting));
    }
    WaitingOnInput(const WaitingOnInput&) = delete;
    WaitingOnInput& operator=(const WaitingOnInput&) = delete;
    ~WaitingOnInput() { StandardInput::Get().WhileWaiting({}); }
};

// Reads the file once and judges its lines; raises as EncodingJudge does, or EInOutError. With
// the encoding given, every line must be in it. Standard input ("-") is read only once: it is
// judged line by line as the reader (InputFile) reads it.
FileEncoding DetectEncoding(const std::string& path, std::optional<Encoding> given = std::nullopt);

} // namespace rtl
