#include "rtl/encoding.h"

#include "rtl/errors.h"
#include "rtl/files.h"

#include <algorithm>
#include <cstring>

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
    return verdict;
}

FileEncoding DetectEncoding(const std::string& path) {
    constexpr std::size_t kBlock = 1 << 20;
    InputFile file(path);
    EncodingJudge judge;
    std::uint64_t lineFeeds = 0;
    std::string block;
    std::string partial; // the start of a line that goes on in the next block
    for (;;) {
        block.resize(kBlock);
        block.resize(file.Read(block.data(), kBlock));
        if (block.empty()) {
            break;
        }
        std::string_view rest = block;
        // Most tables are ASCII: their whole lines need no judging one by one.
        const std::size_t lastFeed = rest.rfind('\n');
        if (partial.empty() && lastFeed != std::string_view::npos &&
            IsAscii(rest.substr(0, lastFeed))) {
            const auto feeds = static_cast<std::uint64_t>(
                std::count(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(lastFeed),
                           '\n') +
                1);
            judge.AsciiLines(feeds);
            lineFeeds += feeds;
            rest.remove_prefix(lastFeed + 1);
        }
        for (std::size_t feed; (feed = rest.find('\n')) != std::string_view::npos;) {
            ++lineFeeds;
            if (partial.empty()) {
                judge.Line(rest.substr(0, feed));
            } else {
                partial.append(rest.substr(0, feed));
                judge.Line(partial);
                partial.clear();
            }
            rest.remove_prefix(feed + 1);
        }
        partial.append(rest);
    }
    if (!partial.empty()) {
        judge.Line(partial);
    }
    FileEncoding found = judge.Verdict();
    found.lineFeeds = lineFeeds;
    return found;
}

} // namespace rtl
