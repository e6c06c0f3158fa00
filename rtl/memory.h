#pragma once
// Advice to the system on memory the program is about to fill.

#include <cstddef>

namespace rtl {

// Large tables fill hundreds of megabytes: huge pages spare the system a fault every 4 KiB.
// Only whole huge pages inside the range are advised; a smaller range is left alone.
void AdviseHugePages(const void* start, std::size_t bytes);

} // namespace rtl
