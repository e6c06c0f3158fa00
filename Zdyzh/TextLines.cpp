#include "Zdyzh/TextLines.h"

#include <algorithm>
#include <cstring>

namespace Zdyzh {

namespace {

constexpr char kEndOfFileMark = 26;
constexpr std::size_t kBlockSize = 1 << 20;
constexpr std::size_t kMinBlock = 4096;

} // namespace

bool TextLines::Fill() {
    if (ended_) {
        return false;
    }
    buffer_.erase(0, pos_);
    pos_ = 0;
    // A small file is read in one small block; a large one a block at a time.
    const std::uint64_t left = file_.Size() > read_ ? file_.Size() - read_ : 0;
    const auto block =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(left + 1, kMinBlock, kBlockSize));
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + block);
    const std::size_t got = file_.Read(buffer_.data() + kept, block);
    buffer_.resize(kept + got);
    read_ += got;
    ended_ = got == 0;
    return !ended_;
}

std::string_view TextLines::ReadLine() {
    std::size_t scanned = 0; // bytes after pos_ known to hold no line feed
    const void* feed = nullptr;
    for (;;) {
        const std::size_t left = buffer_.size() - pos_ - scanned;
        feed = std::memchr(buffer_.data() + pos_ + scanned, '\n', left);
        if (feed) {
            break;
        }
        scanned += left;
        if (!Fill()) {
            break;
        }
    }
    const char* begin = buffer_.data() + pos_;
    const std::size_t length =
        feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - begin)
             : buffer_.size() - pos_;
    pos_ += feed ? length + 1 : length;

    std::string_view line(begin, length);
    if (const void* mark = std::memchr(begin, kEndOfFileMark, length)) {
        line = line.substr(0, static_cast<std::size_t>(static_cast<const char*>(mark) - begin));
    }
    // Most lines end in CR LF: the CR at the end goes without copying the line.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (std::memchr(line.data(), '\r', line.size()) == nullptr) {
        return line;
    }
    line_.assign(line);
    line_.erase(std::remove(line_.begin(), line_.end(), '\r'), line_.end());
    return line_;
}

bool TextLines::AtEnd() {
    if (pos_ >= buffer_.size() && !Fill()) {
        return true;
    }
    return buffer_[pos_] == kEndOfFileMark;
}

} // namespace Zdyzh
