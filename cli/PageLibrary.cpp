#include "cli/PageLibrary.h"

#include "rtl/errors.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

namespace cli {

namespace {

// The folders the library may lie in: the program's own, then the installed library folder.
std::vector<std::filesystem::path> LibraryPlaces() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path programDir = error ? "." : self.parent_path();
    return {programDir / pages::kLibraryName,
            programDir / VANTEL_PAGES_FROM_PROGRAM / pages::kLibraryName};
}

const pages::PageWriters& LoadPageWriters() {
    std::string why;
    for (const std::filesystem::path& place : LibraryPlaces()) {
        if (!std::filesystem::exists(place)) {
            continue;
        }
        // Loaded for good: the drawing's Qt stays until the program ends.
        void* library = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            why = dlerror();
            break;
        }
        using EntryPoint = const pages::PageWriters* (*)();
        if (const auto entry = reinterpret_cast<EntryPoint>(dlsym(library, pages::kEntryPoint))) {
            return *entry();
        }
        why = dlerror();
        break;
    }
    throw rtl::Exception(std::string("无法载入绘图库") + pages::kLibraryName + "：" +
                         (why.empty() ? "未找到" : why));
}

} // namespace

const pages::PageWriters& PageWriters() {
    static const pages::PageWriters& writers = LoadPageWriters();
    return writers;
}

} // namespace cli
