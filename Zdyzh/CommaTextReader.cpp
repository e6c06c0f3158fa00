// Plain comma text: items separated by commas or blanks, double-quoted items, one grid row per
// line and no heading rows.

#include "Zdyzh/ReaderInternals.h"
#include "Zdyzh/TextLines.h"
#include "Zdyzh/Zdyzh.h"
#include "rtl/encoding.h"
#include "rtl/files.h"
#include "rtl/gbk.h"

#include <algorithm>

namespace Zdyzh {

namespace {

// Bytes of 0x80 and above are no blanks whether char is signed or not, so multi-byte characters
// stay whole. A zero byte is none either; SplitCommaText cuts the line there beforehand.
bool IsBlank(char c) {
    return c >= 1 && c <= 32;
}

// A double-quoted item: runs to the closing quote, a doubled quote standing for one.
std::string QuotedItem(std::string_view line, std::size_t& i) {
    // On entry i stands on the opening quote; on return it is just past the closing one, or at the
    // line's end if the quote never closes. The text "a""b" in quotes gives a"b.
    std::string item;
    ++i;
    while (i < line.size()) {
        if (line[i] == '"') {
            if (i + 1 < line.size() && line[i + 1] == '"') {
                item += '"';
                i += 2;
                continue;
            }
            ++i;
            return item;
        }
        item += line[i++];
    }
    return item;
}

} // namespace

template <TableTarget Table> void LoadCommaText(const std::string& fileName, Table& grid) {
    const rtl::FileEncoding encoding = rtl::DetectEncoding(fileName, GivenEncoding(grid));
    rtl::InputFile file(fileName);
    TextLines lines(file);
    RowIndexOf<Table> row = 0;
    for (;;) {
        std::string_view line = lines.ReadLine();
        if (row == 0 && encoding.byteOrderMark) {
            line.remove_prefix(rtl::kByteOrderMark.size());
        }
        if (row == 0) {
            // The first line alone sets the column count: a,b,c has 2 commas and so makes 3
            // columns.
            const auto fields =
                static_cast<std::uint64_t>(std::count(line.begin(), line.end(), ',')) + 1;
            CheckFieldCount(fields);
            grid.SetColCount(static_cast<int>(fields));
        }
        if (row >= grid.RowCount()) {
            grid.SetRowCount(row + 1);
        }
        std::vector<std::string> items = SplitCommaText(line);
        for (std::string& item : items) {
            // An empty item is stored as one blank, so its cell is not empty.
            item = item.empty() ? " " : rtl::Decode(item, encoding.Current());
        }
        grid.SetRowCells(row, std::span<const std::string>(items));
        ++row;
        if (lines.AtEnd()) {
            break;
        }
    }
    // Drops the rows the grid had beyond the last line read; rows were only ever added above.
    grid.SetRowCount(row);
    grid.SetFixedCols(0);
}

template void LoadCommaText(const std::string&, Grid&);
template void LoadCommaText(const std::string&, RowStream&);

std::vector<std::string> SplitCommaText(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    std::vector<std::string> items;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
    };
    skipBlanks();
    while (i < line.size()) {
        if (line[i] == '"') {
            items.push_back(QuotedItem(line, i));
        } else {
            // An unquoted run may be empty: in a,,b the second comma ends it at once and gives the
            // empty middle item. The step after it consumes that comma, so the loop still
            // advances.
            const std::size_t start = i;
            while (i < line.size() && line[i] != ',' && !IsBlank(line[i])) {
                ++i;
            }
            items.emplace_back(line.substr(start, i - start));
        }
        skipBlanks();
        if (i < line.size() && line[i] == ',') {
            // A comma as the very last character has no run after it to produce an item, so the
            // empty one is added here: a, gives two items.
            if (i + 1 == line.size()) {
                items.emplace_back();
            }
            ++i;
            skipBlanks();
        }
    }
    return items;
}

} // namespace Zdyzh
