#pragma once
// vantel-cli grid: a table file through the table reader, written as it is read. CSV and JSON
// pass each row on as soon as it is complete; text reads the file twice, once for the column
// widths and once to write, so that neither holds the table. vantel-cli ledger: a ledger worked
// out a line at a time as it is read, in the same way.

#include "calc/Tables.h"
#include "cli/Destination.h"
#include "cli/Output.h"

#include "rtl/gbk.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace cli {

// layout: a layout name (Zdyzh::IsLayoutName), or empty to choose by the file's extension;
// encoding: the file's, when the user names it. Standard input's rows go out before the program
// waits for more.
void PrintTableFile(Destination& out, const std::string& fileName, Format format,
                    const std::string& layout = {},
                    std::optional<rtl::Encoding> encoding = std::nullopt);

// Whether the ledger file holds a settlement line ("结息"); raises as the table reader does.
bool LedgerSettles(const std::string& fileName);

struct LedgerPrint {
    Format format;
    std::string note;             // text: the line after the table
    nlohmann::ordered_json typed; // JSON: the fields after "cells", before "entries"
};

// The ledger file's rows with each entry's amount and balance as worked out, then (JSON) its
// entries. The file is read once more to work it out before anything is written, so that a
// fault prints nothing: raises CalculationFailed(kFillInLedger) when its first line lacks a date
// or an amount, and as the work-out does.
void PrintLedgerFile(Destination& out, const std::string& fileName, bool settles,
                     const calc::Tables& tables, const LedgerPrint& print);

} // namespace cli
