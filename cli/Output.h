#pragma once
// Printing a grid for vantel-cli: aligned text for a person, RFC 4180 CSV, or one JSON object
// holding the grid's cells and, for the calculations, the typed result beside them.

#include "Zdyzh/Grid.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class Format { Text, Csv, Json };

struct Printed {
    const Zdyzh::Grid& grid;
    std::optional<std::string> summary; // time and flexible schedules
    bool withCursor = false;            // grid: also the fixed rows and the current cell
    nlohmann::ordered_json typed = {};  // JSON only: fields after "cells" and "summary"
    std::string note = {};              // text only: a line after the summary
};

void Print(std::ostream& out, const Printed& printed, Format format);

// Compact JSON as the library writes it; text from damaged files may hold replacement characters
// but never invalid UTF-8: anything else is replaced rather than failed on.
std::string DumpedJson(const nlohmann::ordered_json& value);

// The text as a JSON string, quoted; text that is not UTF-8 has its faults replaced.
void AppendJsonString(std::string& json, std::string_view text);
// The cells as a JSON array of strings.
void AppendJsonArray(std::string& json, std::span<const std::string_view> cells);

// Display columns of a UTF-8 text: Chinese characters take two.
std::size_t DisplayWidth(std::string_view text);

// Text tables, written by every command alike: each column as wide as its widest cell, two spaces
// between columns, no blanks at the end of a line.
// Widens each column to its cell's display width.
void WidenColumns(std::vector<std::size_t>& widths, std::span<const std::string_view> cells);
// The cells as one line of the table, with its line end.
void AppendTextLine(std::string& text, std::span<const std::string_view> cells,
                    const std::vector<std::size_t>& widths);

} // namespace cli
