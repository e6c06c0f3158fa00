// The delimited and fixed-width layouts: two heading lines, then one data row per line, cells a
// short line does not reach repeating the row above.

#include "Zdyzh/ReaderInternals.h"
#include "Zdyzh/TextLines.h"
#include "Zdyzh/Zdyzh.h"
#include "rtl/encoding.h"
#include "rtl/files.h"
#include "rtl/gbk.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace Zdyzh {

namespace {

// Each field takes its width in bytes from the start, and one byte between fields is skipped.
std::size_t SliceFixedWidth(std::string_view line, const std::vector<std::uint8_t>& widths,
                            std::vector<std::string_view>& fields) {
    std::size_t start = 0;
    for (std::size_t k = 1; k < widths.size(); ++k) {
        fields[k - 1] = start < line.size() ? line.substr(start, widths[k]) : std::string_view{};
        start += widths[k] + 1u;
    }
    return widths.size() - 1;
}

} // namespace

template <TableTarget Table>
void LoadSeparatedFile(const std::string& fileName, Table& grid, LayoutChoice choice) {
    const rtl::FileEncoding encoding = rtl::DetectEncoding(fileName, GivenEncoding(grid));
    rtl::InputFile file(fileName);
    CellBudget budget;
    TextLines lines(file);
    const char separator = choice.separator;
    std::string firstLine(lines.ReadLine());
    if (encoding.byteOrderMark) {
        firstLine.erase(0, rtl::kByteOrderMark.size());
    }
    const int separators = CountSeparators(firstLine, std::string_view(&separator, 1));
    CheckFieldCount(static_cast<std::uint64_t>(separators) + 1);
    grid.SetColCount(separators + 2);
    grid.SetRowCount(2);

    std::vector<std::string> fields(static_cast<std::size_t>(grid.ColCount()));
    std::vector<std::uint8_t> widths(fields.size());
    SplitFields(firstLine, separator, fields);
    const std::vector<std::string> descriptors = fields;
    SetRowFromFields(grid, 0, fields, encoding.Current());
    SplitFields(lines.ReadLine(), separator, fields);
    SetRowFromFields(grid, 1, fields, encoding.Current());
    for (std::size_t k = 1; k < widths.size(); ++k) {
        widths[k] = DescriptorWidth(descriptors[k - 1], encoding.Current());
    }

    // Cell k of a data row is field entry k - 1 decoded; the entries a line does not reach keep
    // the text of the line before, so those cells repeat the row above.
    std::vector<std::string_view> raw(fields.size());
    std::vector<std::string_view> leading(fields.size());
    // The texts a row's cells are made of come in two sets taken in turn, as the file's lines
    // come: a stream still reads the row before the one in hand.
    struct Texts {
        std::vector<std::string> decoded;
        char number[24];
        std::string gbkLine;
    };
    Texts turns[2];
    turns[0].decoded.resize(fields.size());
    turns[1].decoded.resize(fields.size());
    std::size_t turn = 0;
    // A data line holds at least a line feed, and each of its cells at least a separator.
    const auto size = static_cast<std::size_t>(file.Size());
    grid.Reserve(size / 16, size / 2, size);
    for (;;) {
        turn = 1 - turn;
        Texts& texts = turns[turn];
        std::string_view line = lines.ReadLine();
        rtl::Encoding lineEncoding = encoding.Current();
        // Widths count the bytes of GBK, whatever the file holds.
        if (choice.layout == Layout::FixedWidth && lineEncoding == rtl::Encoding::Utf8 &&
            !rtl::IsAscii(line)) {
            texts.gbkLine = rtl::Utf8ToGbk(line);
            line = texts.gbkLine;
            lineEncoding = rtl::Encoding::Gbk;
        }
        const std::size_t written =
            std::min(choice.layout == Layout::FixedWidth ? SliceFixedWidth(line, widths, raw)
                                                         : SplitViews(line, separator, raw),
                     fields.size() - 1);
        char* number = texts.number;
        const auto numberEnd =
            std::to_chars(number, std::end(texts.number), grid.RowCount() - 1).ptr;
        leading[0] = std::string_view(number, static_cast<std::size_t>(numberEnd - number));
        const bool asciiLine = rtl::IsAscii(line);
        for (std::size_t k = 0; k < written; ++k) {
            if (asciiLine || rtl::IsAscii(raw[k])) {
                leading[k + 1] = raw[k];
            } else {
                rtl::Decode(raw[k], lineEncoding, texts.decoded[k]);
                leading[k + 1] = texts.decoded[k];
            }
        }
        grid.AppendRow(std::span(leading).first(written + 1));
        if (KeepsRows(grid)) {
            const auto row = grid.RowCount() - 1;
            const auto cells = static_cast<std::int64_t>(grid.StoredCells(row));
            const auto bytes = static_cast<std::int64_t>(grid.HeldBytes(row));
            budget.Spend(static_cast<std::uint64_t>(cells), static_cast<std::uint64_t>(bytes));
            // Each line still to come repeats at least this row, unless it is long enough to hold
            // its own cells, which costs bytes the file has to have.
            const std::int64_t linesLeft = std::min<std::int64_t>(
                static_cast<std::int64_t>(encoding.lineFeeds) - row - 1, std::int64_t{1} << 31);
            budget.Foresee(linesLeft * cells - static_cast<std::int64_t>(size),
                           linesLeft * bytes - static_cast<std::int64_t>(size));
        }
        if (lines.AtEnd()) {
            break;
        }
    }
    SetLoadedCursor(grid);
}

template void LoadSeparatedFile(const std::string&, Grid&, LayoutChoice);
template void LoadSeparatedFile(const std::string&, RowStream&, LayoutChoice);

} // namespace Zdyzh
