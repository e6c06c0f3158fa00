#include "rtl/encoding.h"

#include "rtl/errors.h"
#include "rtl/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace rtl {

namespace {

constexpr char kSaveAs[] = "：请把整个文件另存为UTF-8或GBK";

bool StartsWithWideMark(std::string_view line) {
    return line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF") ||
           line.starts_with(std::string_view("\x00\x00\xFE\xFF", 4));
}

} // namespace

void EncodingJudge::Line(std::string_view line) {
    ++lines_;
    if (lines_ == 1) {
        if (StartsWithWideMark(line)) {
            throw Exception(std::string("文件是UTF-16或UTF-32编码") + kSaveAs);
        }
        byteOrderMark_ = line.starts_with(kByteOrderMark);
    }
    const LineKind kind = KindOfLine(line);
    if (kind == LineKind::Gbk && firstGbk_ == 0) {
        firstGbk_ = lines_;
    } else if (kind == LineKind::Utf8 && firstUtf8_ == 0) {
        firstUtf8_ = lines_;
    }
    const bool gbkInUtf8 = held_ == Encoding::Utf8 && kind == LineKind::Gbk;
    const bool utf8InGbk = held_ == Encoding::Gbk && kind == LineKind::Utf8;
    if (gbkInUtf8 || utf8InGbk) {
        throw Exception("第" + std::to_string(lines_) + "行是" + (gbkInUtf8 ? "GBK" : "UTF-8") +
                        "编码，前面的行已按" + (gbkInUtf8 ? "UTF-8" : "GBK") + "读出" + kSaveAs);
    }
}

void EncodingJudge::Feed(std::string_view block) {
    // Most tables are ASCII: their whole lines need no judging one by one.
    const std::size_t lastFeed = block.rfind('\n');
    if (partial_.empty() && lastFeed != std::string_view::npos &&
        IsAscii(block.substr(0, lastFeed))) {
        lines_ += static_cast<std::uint64_t>(
            std::count(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(lastFeed), '\n') +
            1);
        lineFeeds_ = lines_;
        block.remove_prefix(lastFeed + 1);
    }
    for (std::size_t feed; (feed = block.find('\n')) != std::string_view::npos;) {
        if (partial_.empty()) {
            Line(block.substr(0, feed));
        } else {
            partial_.append(block.substr(0, feed));
            Line(partial_);
            partial_.clear();
        }
        lineFeeds_ = lines_;
        block.remove_prefix(feed + 1);
    }
    partial_.append(block);
}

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
    verdict.encoding = byteOrderMark_ || firstUtf8_ != 0 ? Encoding::Utf8 : Encoding::Gbk;
    verdict.lineFeeds = lineFeeds_;
    return verdict;
}

StandardInput& StandardInput::Get() {
    static StandardInput input;
    return input;
}

std::size_t StandardInput::ReadMore(char* buffer, std::size_t count) {
    if (ended_) {
        return 0;
    }
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, count);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ThrowIoError(errno);
        }
        ended_ = got == 0;
        return static_cast<std::size_t>(got);
    }
}

FileEncoding StandardInput::ReadAhead() {
    if (judged_) {
        return verdict_;
    }
    constexpr std::size_t kAhead = 1 << 20;
    ahead_.resize(kAhead);
    std::size_t filled = 0;
    while (filled < kAhead) {
        const std::size_t got = ReadMore(ahead_.data() + filled, kAhead - filled);
        if (got == 0) {
            break;
        }
        filled += got;
    }
    ahead_.resize(filled);
    if (ahead_.empty()) {
        throw EInOutError("标准输入没有内容");
    }
    judge_.Feed(ahead_);
    if (ended_) {
        judge_.EndOfFile();
    }
    verdict_ = judge_.Verdict();
    judge_.Hold(verdict_.encoding);
    judged_ = true;
    return verdict_;
}

std::size_t StandardInput::Read(char* buffer, std::size_t count) {
    if (served_ < ahead_.size()) {
        const std::size_t given = std::min(count, ahead_.size() - served_);
        std::memcpy(buffer, ahead_.data() + served_, given);
        served_ += given;
        return given;
    }
    const std::size_t got = ReadMore(buffer, count);
    if (judged_) {
        if (got == 0) {
            judge_.EndOfFile();
        } else {
            judge_.Feed(std::string_view(buffer, got));
        }
    }
    return got;
}

FileEncoding DetectEncoding(const std::string& path) {
    if (path == kStandardInput) {
        return StandardInput::Get().ReadAhead();
    }
    constexpr std::size_t kBlock = 1 << 20;
    InputFile file(path);
    EncodingJudge judge;
    std::string block;
    for (;;) {
        block.resize(kBlock);
        block.resize(file.Read(block.data(), kBlock));
        if (block.empty()) {
            break;
        }
        judge.Feed(block);
    }
    judge.EndOfFile();
    return judge.Verdict();
}

} // namespace rtl
