// Any bytes saved as a table file of one layout and loaded: errors are the reader's own, and
// nothing crashes, hangs or eats memory.

#include "Zdyzh/Zdyzh.h"
#include "rtl/errors.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path =
        "/tmp/vantel-fuzz-" + std::to_string(::getpid()) + VANTEL_FUZZ_EXTENSION;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Zdyzh::Grid grid;
    try {
        Zdyzh::LoadTableFile(path, grid);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
