#pragma once
// A grid written out as text for other programs: CSV (RFC 4180 quoting) and tab-separated text
// for a spreadsheet's paste.

#include "Zdyzh/Grid.h"

#include <span>
#include <string>
#include <string_view>

namespace Zdyzh {

enum class CsvEncoding { Utf8WithBom, Gbk };

// One row of CSV: the cells joined by commas, then CR LF; a cell holding a comma, a double quote
// or a line break is quoted, its double quotes doubled.
void AppendCsvRow(std::string& out, std::span<const std::string_view> cells);

// Every row and column, one row a line ending in CR LF; a cell holding a comma, a double quote
// or a line break is quoted, its double quotes doubled.
std::string GridToCsv(const Grid& grid);
// The same, encoded for a file: UTF-8 behind a byte-order mark, or GBK.
std::string GridToCsvFile(const Grid& grid, CsvEncoding encoding);
// Cells separated by tabs, rows by line feeds; tabs and line breaks inside cells become spaces.
std::string GridToTabText(const Grid& grid);

} // namespace Zdyzh
