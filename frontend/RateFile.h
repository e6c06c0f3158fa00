#pragma once
// A rate file the user names, checked alike by the window and the command line before it is read
// as a table: a file of another kind (the tax file, a ledger) is named as such rather than failing
// on its first line as a table, or later as a rate the set does not know.

#include <string>

namespace frontend {

// Raises "不是利率文件：缺少C0、C3列" naming the term columns its first line does not head; a file
// that cannot be opened is left to the table reader to report.
void RequireRateFile(const std::string& fileName);

} // namespace frontend
