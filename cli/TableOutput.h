#pragma once
// vantel-cli grid: a table file through the table reader, written as it is read. CSV and JSON
// pass each row on as soon as it is complete; text reads the file twice, once for the column
// widths and once to write, so that neither holds the table.

#include "cli/Destination.h"
#include "cli/Output.h"

#include "rtl/gbk.h"

#include <optional>
#include <string>

namespace cli {

// layout: a layout name (Zdyzh::IsLayoutName), or empty to choose by the file's extension;
// encoding: the file's, when the user names it. Standard input's rows go out before the program
// waits for more.
void PrintTableFile(Destination& out, const std::string& fileName, Format format,
                    const std::string& layout = {},
                    std::optional<rtl::Encoding> encoding = std::nullopt);

} // namespace cli
