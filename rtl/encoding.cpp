/*
 * Decides between UTF-8 and GBK from the lines that are not plain ASCII, and serves standard input
 * while doing so. For a file, DetectEncoding feeds blocks to an EncodingJudge and calls EndOfFile
 * before Verdict, so that an unended last line counts. Standard input has one shared object:
 * ReadMore appends bytes to a buffer and judges them, and Read hands out the judged part only. A
 * refusal met there is stored, and raised once the lines before it have been served.
 */
#include "rtl/encoding.h"

#include "rtl/errors.h"
#include "rtl/files.h"
#include "rtl/words.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace rtl {

namespace {

constexpr char kSaveAs[] = "：请把整个文件另存为UTF-8或GBK";

// FF FE also opens the little-endian UTF-32 mark, so three patterns cover four marks. The last
// needs its length spelled out, as a plain literal would end at its first null byte.
bool StartsWithWideMark(std::string_view line) {
    return line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF") ||
           line.starts_with(std::string_view("\x00\x00\xFE\xFF", 4));
}

// The line feeds in the text when it is all ASCII: eight bytes at a time, in one pass.
std::optional<std::uint64_t> AsciiLineFeeds(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    std::uint64_t feeds = 0;
    std::size_t pos = 0;
    for (; pos + kWordBytes <= text.size(); pos += kWordBytes) {
        const std::uint64_t word = LoadWord(text.data() + pos);
        // A top bit set in any of the eight bytes means the text is not ASCII.
        if (word & kHighBits) {
            return std::nullopt;
        }
        feeds += CountMarked(BytesEqual(word, '\n'));
    }
    for (; pos < text.size(); ++pos) {
        if (static_cast<unsigned char>(text[pos]) >= 0x80) {
            return std::nullopt;
        }
        feeds += text[pos] == '\n' ? 1 : 0;
    }
    return feeds;
}

} // namespace

[[noreturn]] void ThrowLineTooLong(std::uint64_t line) {
    throw Exception("第" + std::to_string(line) +
                    "行超过1 MB，不是本程序能读的表格（文件没有换行？）");
}

Encoding FileEncoding::Current() const {
    return live ? live->Current() : encoding;
}

// The line comes without its line feed. It is counted first, because the messages and firstGbk_
// and firstUtf8_ use its number, which starts at 1; 0 in those fields means none seen.
void EncodingJudge::Line(std::string_view line) {
    ++lines_;
    if (line.size() > kMaxLineBytes) {
        ThrowLineTooLong(lines_);
    }
    if (lines_ == 1) {
        if (StartsWithWideMark(line)) {
            throw Exception(std::string("文件是UTF-16或UTF-32编码") + kSaveAs);
        }
        byteOrderMark_ = line.starts_with(kByteOrderMark);
        // An encoding the user gave is already held here, and the mark does not replace it.
        if (byteOrderMark_ && decideAsLinesCome_ && !held_) {
            Hold(Encoding::Utf8, Reason::Read);
        }
    }
    const LineKind kind = KindOfLine(line);
    if (kind == LineKind::Gbk && firstGbk_ == 0) {
        firstGbk_ = lines_;
    } else if (kind == LineKind::Utf8 && firstUtf8_ == 0) {
        firstUtf8_ = lines_;
    }
    if (held_) {
        if ((held_ == Encoding::Utf8 && kind == LineKind::Gbk) ||
            (held_ == Encoding::Gbk && kind == LineKind::Utf8)) {
            Refuse(kind);
        }
    } else if (decideAsLinesCome_ && kind != LineKind::Ascii) {
        Hold(kind == LineKind::Utf8 ? Encoding::Utf8 : Encoding::Gbk,
             kind == LineKind::Either ? Reason::Either : Reason::Read);
    }
}

void EncodingJudge::Refuse(LineKind kind) const {
    const std::string line = "第" + std::to_string(lines_) + "行";
    const char* is = kind == LineKind::Gbk ? "GBK" : "UTF-8";
    const char* held = held_ == Encoding::Utf8 ? "UTF-8" : "GBK";
    switch (reason_) {
    case Reason::Given:
        throw Exception(line + "不是--encoding指明的" + held + "编码");
    case Reason::Either:
        throw Exception(line + "是UTF-8编码，第" + std::to_string(heldAt_) +
                        "行已按GBK读出（它也能读作UTF-8）：请用--encoding utf-8指明编码");
    case Reason::Read:
        break;
    }
    throw Exception(line + "是" + is + "编码，前面的行已按" + held + "读出" + kSaveAs);
}

void EncodingJudge::Feed(std::string_view block) {
    // The line the last block broke off is judged whole first.
    if (!partial_.empty()) {
        const std::size_t feed = block.find('\n');
        if (feed != std::string_view::npos) {
            partial_.append(block.substr(0, feed));
            Line(partial_);
            partial_.clear();
            lineFeeds_ = lines_;
            block.remove_prefix(feed + 1);
        }
    }
    // Most tables are ASCII: their whole lines need no judging one by one.
    const std::size_t lastFeed = block.rfind('\n');
    // ASCII lines change nothing but the count, so adding their line feeds is enough; one byte
    // outside ASCII sends the whole block to the loop below. Lines skipped here are not measured,
    // so a block must not be larger than kMaxLineBytes, which is also the largest block
    // DetectEncoding uses.
    if (lastFeed != std::string_view::npos) {
        if (const auto feeds = AsciiLineFeeds(block.substr(0, lastFeed + 1))) {
            lines_ += *feeds;
            lineFeeds_ = lines_;
            block.remove_prefix(lastFeed + 1);
        }
    }
    for (std::size_t feed; (feed = block.find('\n')) != std::string_view::npos;) {
        Line(block.substr(0, feed));
        lineFeeds_ = lines_;
        block.remove_prefix(feed + 1);
    }
    partial_.append(block);
    // Checked before the line ends, so that input without line feeds cannot pile up in memory. The
    // unfinished line is numbered one past the finished ones.
    if (partial_.size() > kMaxLineBytes) {
        ThrowLineTooLong(lines_ + 1);
    }
}

// Leaves lineFeeds_ alone: a file of "a", a line feed and "b" has two lines judged but one line
// feed counted.
void EncodingJudge::EndOfFile() {
    if (!partial_.empty()) {
        Line(partial_);
        partial_.clear();
    }
}

FileEncoding EncodingJudge::Verdict() const {
    FileEncoding verdict;
    verdict.byteOrderMark = byteOrderMark_;
    if (byteOrderMark_ && firstGbk_ != 0) {
        throw Exception("文件以UTF-8的字节顺序标记开头，第" + std::to_string(firstGbk_) +
                        "行却不是UTF-8" + kSaveAs);
    }
    if (firstGbk_ != 0 && firstUtf8_ != 0) {
        const bool gbkFirst = firstGbk_ < firstUtf8_;
        throw Exception("文件混用两种编码：第" + std::to_string(gbkFirst ? firstGbk_ : firstUtf8_) +
                        "行是" + (gbkFirst ? "GBK" : "UTF-8") + "，第" +
                        std::to_string(gbkFirst ? firstUtf8_ : firstGbk_) + "行是" +
                        (gbkFirst ? "UTF-8" : "GBK") + kSaveAs);
    }
    // Lines that fit both encodings set neither number, so a file with only such lines or plain
    // ASCII comes out as GBK.
    verdict.encoding = byteOrderMark_ || firstUtf8_ != 0 ? Encoding::Utf8 : Encoding::Gbk;
    verdict.lineFeeds = lineFeeds_;
    return verdict;
}

StandardInput& StandardInput::Get() {
    static StandardInput input;
    return input;
}

namespace {

// True when nothing is ready: poll with a zero timeout returns 0 at once if a read would block.
// ReadMore therefore runs the hook just before it has to wait.
bool InputWaiting() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) == 0;
}

} // namespace

void StandardInput::ReadMore() {
    // Only served bytes are dropped. An unfinished line stays in front of the new bytes, and
    // judged_ moves back with it.
    pending_.erase(0, served_);
    judged_ -= served_;
    served_ = 0;
    if (beforeWaiting_ && InputWaiting()) {
        beforeWaiting_();
    }
    constexpr std::size_t kChunk = 1 << 16;
    const std::size_t start = pending_.size();
    pending_.resize(start + kChunk);
    ssize_t got = 0;
    do {
        got = ::read(STDIN_FILENO, pending_.data() + start, kChunk);
    } while (got < 0 && errno == EINTR);
    const int error = errno;
    pending_.resize(start + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0) {
        ThrowIoError(error);
    }
    if (got == 0) {
        ended_ = true;
        // The end of input makes the unfinished last line a whole one. If it is refused, judged_
        // stays in front of it.
        try {
            judge_.EndOfFile();
            judged_ = pending_.size();
        } catch (const std::exception&) {
            failure_ = std::current_exception();
        }
        return;
    }
    readAnything_ = true;
    // Judged a line at a time: the lines before one that is refused are still served, and the
    // refusal comes when the reader reaches it.
    std::string_view fresh = std::string_view(pending_).substr(start);
    // The judge keeps the unfinished line in its own partial_, so it gets only the fresh bytes;
    // feeding pending_ from the start would judge some twice. If "a,b", a line feed and "c" arrive
    // first, judged_ becomes 4 and "c" waits.
    try {
        for (std::size_t feed; (feed = fresh.find('\n')) != std::string_view::npos;) {
            judge_.Feed(fresh.substr(0, feed + 1));
            fresh.remove_prefix(feed + 1);
            judged_ = pending_.size() - fresh.size();
        }
        judge_.Feed(fresh);
    } catch (const std::exception&) {
        failure_ = std::current_exception();
        ended_ = true;
    }
}

FileEncoding StandardInput::ReadAhead(std::optional<Encoding> given) {
    // The judge is set up once, so an encoding given on a later call has no effect.
    if (!started_) {
        started_ = true;
        judge_.DecideAsLinesCome();
        if (given) {
            judge_.Give(*given);
        }
    }
    while (judged_ == 0 && !ended_) {
        ReadMore();
    }
    if (judged_ == 0 && failure_) {
        std::rethrow_exception(failure_);
    }
    if (ended_ && !readAnything_) {
        throw EInOutError("标准输入没有内容");
    }
    FileEncoding verdict;
    verdict.encoding = judge_.Current();
    verdict.byteOrderMark = judge_.ByteOrderMark();
    // A later line may still settle the encoding, so Current asks the judge through this pointer;
    // the encoding field is a snapshot.
    verdict.live = this;
    return verdict;
}

std::size_t StandardInput::Read(char* buffer, std::size_t count) {
    while (served_ == judged_ && !ended_) {
        ReadMore();
    }
    if (served_ == judged_) {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        return 0;
    }
    const std::size_t given = std::min(count, judged_ - served_);
    std::memcpy(buffer, pending_.data() + served_, given);
    served_ += given;
    return given;
}

FileEncoding DetectEncoding(const std::string& path, std::optional<Encoding> given) {
    if (path == kStandardInput) {
        return StandardInput::Get().ReadAhead(given);
    }
    InputFile file(path);
    EncodingJudge judge;
    if (given) {
        judge.Give(*given);
    }
    // A block the size of a small file, left unfilled until read into.
    const auto blockSize =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(file.Size() + 1, 4096, 1 << 20));
    const auto block = std::make_unique_for_overwrite<char[]>(blockSize);
    while (const std::size_t got = file.Read(block.get(), blockSize)) {
        judge.Feed(std::string_view(block.get(), got));
    }
    judge.EndOfFile();
    FileEncoding verdict = judge.Verdict();
    // Feed has already refused lines that cannot be in the given encoding. Without this, an ASCII
    // file named as UTF-8 would be reported as GBK.
    verdict.encoding = given.value_or(verdict.encoding);
    return verdict;
}

} // namespace rtl
