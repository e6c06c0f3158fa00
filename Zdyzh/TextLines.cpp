#include "Zdyzh/TextLines.h"

#include "rtl/words.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace Zdyzh {

namespace {

constexpr char kEndOfFileMark = 26;
// Two blocks are held, one with the line before the one in hand: half a megabyte each.
constexpr std::size_t kBlockSize = 1 << 19;
constexpr std::size_t kMinBlock = 4096;

// The bytes up to the first line feed, without the carriage return just before it, when the
// bytes hold a line feed and no other carriage return or end mark comes before it: one pass over
// a line that most tables' lines take.
std::optional<std::string_view> PlainLine(std::string_view bytes) {
    std::size_t others = 0; // carriage returns and end marks before the line feed
    std::size_t pos = 0;
    std::size_t feed = bytes.size();
    for (; pos + rtl::kWordBytes <= bytes.size(); pos += rtl::kWordBytes) {
        const std::uint64_t word = rtl::LoadWord(bytes.data() + pos);
        const std::uint64_t feeds = rtl::BytesEqual(word, '\n');
        std::uint64_t marks = rtl::BytesEqual(word, '\r') | rtl::BytesEqual(word, kEndOfFileMark);
        if (feeds != 0) {
            marks &= (feeds & (~feeds + 1)) - 1; // those before the first line feed
            others += rtl::CountMarked(marks);
            feed = pos + rtl::FirstMarked(feeds);
            break;
        }
        others += rtl::CountMarked(marks);
    }
    for (; feed == bytes.size() && pos < bytes.size(); ++pos) {
        if (bytes[pos] == '\n') {
            feed = pos;
        } else if (bytes[pos] == '\r' || bytes[pos] == kEndOfFileMark) {
            ++others;
        }
    }
    if (feed == bytes.size()) {
        return std::nullopt;
    }
    const bool endsInReturn = feed > 0 && bytes[feed - 1] == '\r';
    if (others > (endsInReturn ? 1u : 0u)) {
        return std::nullopt;
    }
    return bytes.substr(0, endsInReturn ? feed - 1 : feed);
}

} // namespace

TextLines::TextLines(rtl::InputFile& file)
    : file_(file), buffer_{std::make_unique_for_overwrite<char[]>(kMinBlock), kMinBlock} {}

bool TextLines::Fill() {
    if (ended_) {
        return false;
    }
    // A small file is read in one small block; a large one a block at a time.
    const std::uint64_t left = file_.Size() > read_ ? file_.Size() - read_ : 0;
    const auto block =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(left + 1, kMinBlock, kBlockSize));
    const std::size_t kept = size_ - pos_;
    const auto sized = [&](Block& room) {
        if (room.capacity < kept + block) {
            room.capacity = std::max(kept + block, 2 * room.capacity);
            room.bytes = std::make_unique_for_overwrite<char[]>(room.capacity);
        }
    };
    if (lastLineInBuffer_) {
        sized(spare_);
        std::copy_n(buffer_.bytes.get() + pos_, kept, spare_.bytes.get());
        std::swap(buffer_, spare_);
        lastLineInBuffer_ = false;
    } else if (buffer_.capacity < kept + block) {
        Block grown;
        sized(grown);
        std::copy_n(buffer_.bytes.get() + pos_, kept, grown.bytes.get());
        buffer_ = std::move(grown);
    } else if (kept > 0) {
        std::memmove(buffer_.bytes.get(), buffer_.bytes.get() + pos_, kept);
    }
    pos_ = 0;
    const std::size_t got = file_.Read(buffer_.bytes.get() + kept, block);
    size_ = kept + got;
    read_ += got;
    ended_ = got == 0;
    return !ended_;
}

std::string_view TextLines::CopiedWithoutReturns(std::string_view line) {
    std::string& copy = copies_[nextCopy_];
    nextCopy_ = 1 - nextCopy_;
    copy.assign(line);
    std::erase(copy, '\r');
    return copy;
}

std::string_view TextLines::ReadLine() {
    const std::string_view held(buffer_.bytes.get() + pos_, size_ - pos_);
    if (const std::optional<std::string_view> line = PlainLine(held)) {
        pos_ += line->size() + (held[line->size()] == '\r' ? 2 : 1);
        lastLineInBuffer_ = true;
        return *line;
    }
    std::size_t scanned = 0; // bytes after pos_ known to hold no line feed
    const void* feed = nullptr;
    for (;;) {
        const std::size_t left = size_ - pos_ - scanned;
        feed = std::memchr(buffer_.bytes.get() + pos_ + scanned, '\n', left);
        if (feed) {
            break;
        }
        scanned += left;
        if (!Fill()) {
            break;
        }
    }
    const char* begin = buffer_.bytes.get() + pos_;
    const std::size_t length =
        feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - begin) : size_ - pos_;
    pos_ += feed ? length + 1 : length;

    std::string_view line(begin, length);
    if (const void* mark = std::memchr(begin, kEndOfFileMark, length)) {
        line = line.substr(0, static_cast<std::size_t>(static_cast<const char*>(mark) - begin));
    }
    // Most lines end in CR LF: the CR at the end goes without copying the line.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    lastLineInBuffer_ = std::memchr(line.data(), '\r', line.size()) == nullptr;
    if (lastLineInBuffer_) {
        return line;
    }
    return CopiedWithoutReturns(line);
}

bool TextLines::AtEnd() {
    if (pos_ >= size_ && !Fill()) {
        return true;
    }
    return buffer_.bytes[pos_] == kEndOfFileMark;
}

} // namespace Zdyzh
