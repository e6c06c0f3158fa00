#include "Zdyzh/TextLines.h"

#include <algorithm>
#include <cstring>

namespace Zdyzh {

namespace {

constexpr char kEndOfFileMark = 26;

} // namespace

std::string_view TextLines::ReadLine() {
    if (pos_ >= content_.size()) {
        return {};
    }
    const char* begin = content_.data() + pos_;
    const std::size_t left = content_.size() - pos_;
    const void* feed = std::memchr(begin, '\n', left);
    const std::size_t length = feed ? static_cast<const char*>(feed) - begin : left;
    pos_ += feed ? length + 1 : length;

    std::string_view line(begin, length);
    if (const void* mark = std::memchr(begin, kEndOfFileMark, length)) {
        line = line.substr(0, static_cast<const char*>(mark) - begin);
    }
    if (line.find('\r') == std::string_view::npos) {
        return line;
    }
    line_.assign(line);
    line_.erase(std::remove(line_.begin(), line_.end(), '\r'), line_.end());
    return line_;
}

bool TextLines::AtEnd() const {
    return pos_ >= content_.size() || content_[pos_] == kEndOfFileMark;
}

} // namespace Zdyzh
