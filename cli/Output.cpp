#include "cli/Output.h"

#include "Zdyzh/GridText.h"
#include "rtl/gbk.h"
#include "rtl/words.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

namespace cli {

namespace {

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

void PrintText(std::ostream& out, const Printed& printed) {
    const Zdyzh::Grid& grid = printed.grid;
    std::vector<std::string_view> cells(static_cast<std::size_t>(grid.ColCount()));
    const auto rowCells = [&](int row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            cells[static_cast<std::size_t>(col)] = grid.CellView(col, row);
        }
        return std::span<const std::string_view>(cells);
    };
    std::vector<std::size_t> widths;
    for (int row = 0; row < grid.RowCount(); ++row) {
        WidenColumns(widths, rowCells(row));
    }
    // Empty rows at the bottom (a ledger's unused entries) are left out for a person.
    int rows = grid.RowCount();
    while (rows > 1 && grid.StoredCells(rows - 1) == 0) {
        --rows;
    }
    std::string text;
    for (int row = 0; row < rows; ++row) {
        AppendTextLine(text, rowCells(row), widths);
    }
    out << text;
    if (printed.summary && !printed.summary->empty()) {
        out << *printed.summary << '\n';
    }
    if (!printed.note.empty()) {
        out << printed.note << '\n';
    }
}

void PrintCsv(std::ostream& out, const Zdyzh::Grid& grid) {
    std::vector<std::string_view> cells(static_cast<std::size_t>(grid.ColCount()));
    std::string line;
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            cells[static_cast<std::size_t>(col)] = grid.CellView(col, row);
        }
        line.clear();
        Zdyzh::AppendCsvRow(line, cells);
        out << line;
    }
}

void PrintField(std::ostream& out, const std::string& key, const nlohmann::ordered_json& value) {
    out << ',' << DumpedJson(key) << ':' << DumpedJson(value);
}

// One object, written a row at a time: the cells, the summary, the cursor, the typed fields.
void PrintJson(std::ostream& out, const Printed& printed) {
    const Zdyzh::Grid& grid = printed.grid;
    out << "{\"cells\":[";
    for (int row = 0; row < grid.RowCount(); ++row) {
        nlohmann::ordered_json cellsOfRow = nlohmann::ordered_json::array();
        for (int col = 0; col < grid.ColCount(); ++col) {
            cellsOfRow.push_back(grid.Cell(col, row));
        }
        out << (row > 0 ? "," : "") << DumpedJson(cellsOfRow);
    }
    out << ']';
    if (printed.summary) {
        PrintField(out, "summary", *printed.summary);
    }
    if (printed.withCursor) {
        PrintField(out, "fixedRows", grid.FixedRows());
        PrintField(out, "col", grid.Col());
        PrintField(out, "row", grid.Row());
    }
    if (printed.typed.is_object()) {
        for (const auto& [key, value] : printed.typed.items()) {
            PrintField(out, key, value);
        }
    }
    out << "}\n";
}

// The top bits of the bytes that are control characters, quotes, backslashes or not ASCII.
std::uint64_t SpecialBytes(std::uint64_t bytes) {
    return rtl::ControlOrHighBytes(bytes) | rtl::BytesEqual(bytes, '"') |
           rtl::BytesEqual(bytes, '\\');
}

// True for text of printable ASCII without quotes or backslashes, which JSON carries as it stands.
bool IsPlainAscii(std::string_view text) {
    std::size_t pos = 0;
    for (; pos + rtl::kWordBytes <= text.size(); pos += rtl::kWordBytes) {
        if (SpecialBytes(rtl::LoadWord(text.data() + pos)) != 0) {
            return false;
        }
    }
    if (pos < text.size() && text.size() >= rtl::kWordBytes) {
        const rtl::LastWord last = rtl::LastWordFrom(text, pos);
        return (SpecialBytes(last.word) & last.mask) == 0;
    }
    for (; pos < text.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\') {
            return false;
        }
    }
    return true;
}

// True for UTF-8 that JSON can carry as it stands: well formed, without control characters,
// quotes or backslashes. Plain ASCII, the bulk of a table, is checked eight bytes at a time.
bool IsPlainJsonText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::uint64_t bytes = 0;
        if (i + sizeof bytes <= text.size()) {
            std::memcpy(&bytes, text.data() + i, sizeof bytes);
            if (SpecialBytes(bytes) == 0) {
                i += sizeof bytes;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == '"' || c == '\\') {
                return false;
            }
            ++i;
            continue;
        }
        const std::size_t length = rtl::Utf8SequenceAt(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace

std::string DumpedJson(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AppendJsonString(std::string& json, std::string_view text) {
    if (IsPlainJsonText(text)) {
        json += '"';
        json += text;
        json += '"';
        return;
    }
    json += DumpedJson(std::string(text));
}

namespace {

// Copies the cell to the output eight bytes at a time while what is read stays in the piece it
// lies in; the bytes written past its end are overwritten by what follows.
char* CopyInPiece(char* to, std::string_view cell, const char* pieceEnd) {
    std::size_t k = 0;
    for (; k < cell.size() && cell.data() + k + rtl::kWordBytes <= pieceEnd; k += rtl::kWordBytes) {
        std::memcpy(to + k, cell.data() + k, rtl::kWordBytes);
    }
    for (; k < cell.size(); ++k) {
        to[k] = cell[k];
    }
    return to + cell.size();
}

// Writes the cells as an array and returns true when every cell is printable ASCII without quotes
// or backslashes; otherwise writes nothing and returns false. Cells that lie one separator apart,
// as those of a line do, are checked as one piece.
bool AppendAsciiJsonArray(std::string& json, std::span<const std::string_view> cells) {
    std::size_t length = cells.empty() ? 2 : 3 * cells.size() + 1;
    for (const std::string_view cell : cells) {
        length += cell.size();
    }
    const std::size_t start = json.size();
    json.resize(start + length + rtl::kWordBytes);
    char* next = json.data() + start;
    *next++ = '[';
    for (std::size_t col = 0; col < cells.size();) {
        std::size_t last = col;
        while (last + 1 < cells.size() && rtl::FollowsAfterOneByte(cells[last], cells[last + 1])) {
            ++last;
        }
        const std::span<const std::string_view> run = cells.subspan(col, last - col + 1);
        const char* pieceEnd = cells[last].data() + cells[last].size();
        const std::string_view piece(cells[col].data(),
                                     static_cast<std::size_t>(pieceEnd - cells[col].data()));
        // A separator that JSON would escape, a tab say, sends each cell to be checked alone.
        if (!IsPlainAscii(piece) && !std::all_of(run.begin(), run.end(), IsPlainAscii)) {
            json.resize(start);
            return false;
        }
        for (const std::string_view cell : run) {
            if (col++ > 0) {
                *next++ = ',';
            }
            *next++ = '"';
            next = CopyInPiece(next, cell, pieceEnd);
            *next++ = '"';
        }
    }
    *next = ']';
    json.resize(start + length);
    return true;
}

} // namespace

void AppendJsonArray(std::string& json, std::span<const std::string_view> cells) {
    if (AppendAsciiJsonArray(json, cells)) {
        return;
    }
    json += '[';
    for (std::size_t col = 0; col < cells.size(); ++col) {
        if (col > 0) {
            json += ',';
        }
        AppendJsonString(json, cells[col]);
    }
    json += ']';
}

void WidenColumns(std::vector<std::size_t>& widths, std::span<const std::string_view> cells) {
    widths.resize(std::max(widths.size(), cells.size()), 0);
    for (std::size_t col = 0; col < cells.size(); ++col) {
        widths[col] = std::max(widths[col], DisplayWidth(cells[col]));
    }
}

void AppendTextLine(std::string& text, std::span<const std::string_view> cells,
                    const std::vector<std::size_t>& widths) {
    const std::size_t start = text.size();
    for (std::size_t col = 0; col < cells.size(); ++col) {
        if (col > 0) {
            text += "  ";
        }
        text += cells[col];
        const std::size_t width = DisplayWidth(cells[col]);
        if (col < widths.size() && width < widths[col]) {
            text.append(widths[col] - width, ' ');
        }
    }
    const std::size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos || last < start ? start : last + 1);
    text += '\n';
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        width += IsWide(c) ? 2 : 1;
        i += length;
    }
    return width;
}

void Print(std::ostream& out, const Printed& printed, Format format) {
    switch (format) {
    case Format::Text:
        PrintText(out, printed);
        break;
    case Format::Csv:
        PrintCsv(out, printed.grid);
        break;
    case Format::Json:
        PrintJson(out, printed);
        break;
    }
}

} // namespace cli
