/*
 * Turns table cells into CSV or tab-separated text. Whole-grid output goes through JoinCells,
 * which hands each cell to a field function, CsvField or TabField. AppendCsvRow takes a row held
 * as views: it first tries AppendPlainCsvRow, which copies runs of unquoted cells, and falls back
 * to AppendCsvField cell by cell. The bytes that force quotes stand both in kQuoted and in
 * PlainCsvPiece's word tests; the two must agree, or the routes would give different text.
 */
#include "Zdyzh/GridText.h"

#include "rtl/gbk.h"
#include "rtl/words.h"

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
        // char may be signed, and a byte of 0x80 or above would then index before the table
        // without the cast.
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

// Each byte is replaced one for one, so a CR LF inside a cell becomes two spaces and the length
// stays the same.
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
        // The last row gets its line end too, and a grid without rows gives an empty text.
        text += lineEnd;
    }
    return text;
}

} // namespace

namespace {

// Whether a piece of comma-separated cells needs no quotes and holds the given commas, and no
// more: eight bytes at a time.
bool PlainCsvPiece(std::string_view piece, std::size_t commas) {
    std::size_t found = 0;
    std::size_t pos = 0;
    for (; pos + rtl::kWordBytes <= piece.size(); pos += rtl::kWordBytes) {
        const std::uint64_t word = rtl::LoadWord(piece.data() + pos);
        if (rtl::BytesEqual(word, '"') | rtl::BytesEqual(word, '\r') |
            rtl::BytesEqual(word, '\n')) {
            return false;
        }
        found += rtl::CountMarked(rtl::BytesEqual(word, ','));
    }
    // The tail is read as the piece's last eight bytes, overlapping those already checked, and the
    // mask leaves just the new ones. In an 11-byte piece the loop covers bytes 0 to 7 and the mask
    // keeps 8 to 10, so no comma counts twice.
    if (pos < piece.size() && piece.size() >= rtl::kWordBytes) {
        const rtl::LastWord last = rtl::LastWordFrom(piece, pos);
        if ((rtl::BytesEqual(last.word, '"') | rtl::BytesEqual(last.word, '\r') |
             rtl::BytesEqual(last.word, '\n')) &
            last.mask) {
            return false;
        }
        found += rtl::CountMarked(rtl::BytesEqual(last.word, ',') & last.mask);
        pos = piece.size();
    }
    // Runs just for pieces shorter than one word, where loading eight bytes would read past the
    // piece.
    for (; pos < piece.size(); ++pos) {
        const char c = piece[pos];
        if (c != ',' && kQuoted[static_cast<unsigned char>(c)]) {
            return false;
        }
        found += c == ',' ? 1 : 0;
    }
    // A surplus comma lies inside a cell: "a,b" and "c" taken from "a,b,c" give two commas where
    // one is expected, so the row needs quotes.
    return found == commas;
}

// Writes the row's cells with commas between them and a line end and returns true; returns false
// with nothing written when a cell needs quotes. Cells that lie one comma apart, as those of a
// comma-separated line do, are checked and copied as one piece.
bool AppendPlainCsvRow(std::string& out, std::span<const std::string_view> cells) {
    // n cells take n - 1 commas and two bytes of line end, hence n + 1; "ab" and "c" need 3 + 3 =
    // 6 bytes.
    std::size_t length = cells.empty() ? 2 : cells.size() + 1;
    for (const std::string_view cell : cells) {
        length += cell.size();
    }
    const std::size_t start = out.size();
    // The cells must not view out itself, since growing it may move its bytes.
    out.resize(start + length);
    char* next = out.data() + start;
    for (std::size_t col = 0; col < cells.size();) {
        if (col > 0) {
            *next++ = ',';
        }
        std::size_t last = col;
        // The byte after a cell is read only once the next cell is known to start right behind it,
        // so it lies between two views of one text.
        while (last + 1 < cells.size() && rtl::FollowsAfterOneByte(cells[last], cells[last + 1]) &&
               cells[last].data()[cells[last].size()] == ',') {
            ++last;
        }
        const auto pieceLength =
            static_cast<std::size_t>(cells[last].data() - cells[col].data()) + cells[last].size();
        const std::string_view piece(cells[col].data(), pieceLength);
        if (!PlainCsvPiece(piece, last - col)) {
            // Earlier pieces may already be copied; cutting back to start lets AppendCsvRow write
            // the row afresh.
            out.resize(start);
            return false;
        }
        next = std::copy(piece.begin(), piece.end(), next);
        col = last + 1;
    }
    *next++ = '\r';
    *next = '\n';
    return true;
}

} // namespace

void AppendCsvRow(std::string& out, std::span<const std::string_view> cells) {
    if (AppendPlainCsvRow(out, cells)) {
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
    // Quoting is settled on the UTF-8 text before any conversion; there the bytes of a multibyte
    // character are all 0x80 or above, so none passes for a comma or a quote.
    return encoding == CsvEncoding::Gbk ? rtl::Utf8ToGbk(csv) : "\xEF\xBB\xBF" + csv;
}

std::string GridToTabText(const Grid& grid) {
    return JoinCells(grid, '\t', "\n", TabField);
}

} // namespace Zdyzh
