#pragma once
// The pages' and charts' library (pages/Pages.h), loaded the first time a command draws: beside
// the program in the build tree, in the program's library folder once installed.

#include "pages/Pages.h"

namespace cli {

// Raises "无法载入绘图库vantel-pages.so：<why>" when the library cannot be loaded.
const pages::PageWriters& PageWriters();

} // namespace cli
