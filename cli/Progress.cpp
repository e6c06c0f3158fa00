/*
 * Keeps one status line on a terminal, redrawn in place: \r returns to its start and \033[K clears
 * what a longer line left behind. Update draws nothing in the first second and then at most four
 * times a second; the destructor wipes the line if one was drawn.
 */
#include "cli/Progress.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace cli {

Progress::~Progress() {
    if (shown_) {
        err_ << "\r\033[K" << std::flush;
    }
}

void Progress::Update(std::size_t rows, std::uint64_t bytesRead) {
    if (!enabled_) {
        return;
    }
    const auto now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - start_).count();
    if (seconds < 1 || now - lastShown_ < std::chrono::milliseconds(250)) {
        return;
    }
    lastShown_ = now;
    shown_ = true;
    const double perSecond = static_cast<double>(rows) / seconds;
    char line[160];
    int length = std::snprintf(line, sizeof line, "\r已处理%zu行，每秒%.0f行", rows, perSecond);
    if (bookBytes_ > 0 && bytesRead > 0) {
        // With 1000 bytes in the book, 250 read and 10 seconds gone, left is 4 and 30 seconds
        // remain.
        const double left = static_cast<double>(bookBytes_) / static_cast<double>(bytesRead);
        length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                                "，约剩%.0f秒", std::max(0.0, seconds * (left - 1)));
    }
    err_ << std::string_view(line, static_cast<std::size_t>(length)) << "\033[K" << std::flush;
}

} // namespace cli
