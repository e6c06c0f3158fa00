#pragma once
// The line on standard error while a long batch runs: rows, rows a second and, when the book's
// size is known, the time left. Shown after a second, four times a second at most, and cleared
// at the end.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ostream>

namespace cli {

class Progress {
  public:
    Progress(bool enabled, std::ostream& err, std::uint64_t bookBytes)
        : enabled_(enabled), err_(err), bookBytes_(bookBytes) {}
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress();

    void Update(std::size_t rows, std::uint64_t bytesRead);

  private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    std::ostream& err_;
    std::uint64_t bookBytes_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastShown_ = {};
    bool shown_ = false;
};

} // namespace cli
