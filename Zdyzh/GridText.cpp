#include "Zdyzh/GridText.h"

#include "rtl/gbk.h"

#include <algorithm>
#include <array>

namespace Zdyzh {

namespace {

// The bytes that put a CSV field in quotes.
constexpr auto kQuoted = [] {
    std::array<bool, 256> quoted{};
    for (const unsigned char c : {',', '"', '\r', '\n'}) {
        quoted[c] = true;
    }
    return quoted;
}();

bool NeedsQuotes(std::string_view cell) {
    for (const char c : cell) {
        if (kQuoted[static_cast<unsigned char>(c)]) {
            return true;
        }
    }
    return false;
}

void AppendCsvField(std::string& out, std::string_view cell) {
    if (!NeedsQuotes(cell)) {
        out += cell;
        return;
    }
    out += '"';
    for (char c : cell) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
}

std::string CsvField(const std::string& cell) {
    std::string field;
    AppendCsvField(field, cell);
    return field;
}

std::string TabField(std::string cell) {
    for (char& c : cell) {
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return cell;
}

} // namespace

namespace {

template <typename Field>
std::string JoinCells(const Grid& grid, char separator, const char* lineEnd, Field field) {
    std::string text;
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            if (col > 0) {
                text += separator;
            }
            text += field(grid.Cell(col, row));
        }
        text += lineEnd;
    }
    return text;
}

} // namespace

void AppendCsvRow(std::string& out, std::span<const std::string_view> cells) {
    // Most rows need no quotes: the row's bytes copied into room made once.
    std::size_t length = cells.empty() ? 2 : cells.size() + 1;
    bool plain = true;
    for (const std::string_view cell : cells) {
        length += cell.size();
        plain = plain && !NeedsQuotes(cell);
    }
    if (plain) {
        const std::size_t start = out.size();
        out.resize(start + length);
        char* next = out.data() + start;
        for (std::size_t col = 0; col < cells.size(); ++col) {
            if (col > 0) {
                *next++ = ',';
            }
            next = std::copy(cells[col].begin(), cells[col].end(), next);
        }
        *next++ = '\r';
        *next = '\n';
        return;
    }
    for (std::size_t col = 0; col < cells.size(); ++col) {
        if (col > 0) {
            out += ',';
        }
        AppendCsvField(out, cells[col]);
    }
    out += "\r\n";
}

std::string GridToCsv(const Grid& grid) {
    return JoinCells(grid, ',', "\r\n", CsvField);
}

std::string GridToCsvFile(const Grid& grid, CsvEncoding encoding) {
    const std::string csv = GridToCsv(grid);
    return encoding == CsvEncoding::Gbk ? rtl::Utf8ToGbk(csv) : "\xEF\xBB\xBF" + csv;
}

std::string GridToTabText(const Grid& grid) {
    return JoinCells(grid, '\t', "\n", TabField);
}

} // namespace Zdyzh
