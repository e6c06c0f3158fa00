/*
 * Asks Linux to back a range with huge pages; a refusal is ignored.
 */
#include "rtl/memory.h"

#include <cstdint>
#include <sys/mman.h>

namespace rtl {

void AdviseHugePages(const void* start, std::size_t bytes) {
    constexpr std::uintptr_t kHugePage = 2 << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kHugePage - 1);
    // 2 MiB starting at 1 MiB holds no whole huge page.
    if (end > begin) {
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

} // namespace rtl
