#pragma once
// What the table readers share and no caller needs: the choice of layout, the line splitter that
// hands out views, the loaded grid's cursor, the guard against files that would exhaust memory,
// the width of a heading descriptor and the items of comma text.

#include "Zdyzh/Grid.h"
#include "Zdyzh/RowStream.h"
#include "rtl/gbk.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zdyzh {

enum class Layout { Dbf, Delimited, FixedWidth, CommaText, Rfc4180 };

struct LayoutChoice {
    Layout layout;
    char separator;
};

// What a reader may call on the table it fills: a Grid, or a RowStream that passes rows on as
// they are read. The grid keeps its fast appends; the stream keeps two rows.
template <typename T>
concept TableTarget = requires(T table, const T& held, int n, std::string_view text,
                               std::span<const std::string_view> views,
                               std::span<const std::string> texts) {
    { held.ColCount() } -> std::same_as<int>;
    { held.RowCount() } -> std::integral;
    table.SetColCount(n);
    table.SetRowCount(n);
    table.SetFixedCols(n);
    table.SetFixedRows(n);
    table.SetCol(n);
    table.SetRow(n);
    { held.Cell(n, n) } -> std::convertible_to<std::string>;
    table.SetCell(n, n, text);
    table.SetRowCells(n, views);
    table.SetRowCells(n, texts);
    table.AppendRow(views);
    { held.StoredCells(n) } -> std::same_as<std::size_t>;
    { held.HeldBytes(n) } -> std::same_as<std::size_t>;
    table.Reserve(std::size_t{}, std::size_t{}, std::size_t{});
};
static_assert(TableTarget<Grid> && TableTarget<RowStream>);

// A row number of the table: int for a grid, which the cell budget keeps far below 2^31 rows; 64
// bits for a stream.
template <typename Table> using RowIndexOf = decltype(std::declval<const Table&>().RowCount());

// The guard against cells that would exhaust memory counts what a grid keeps.
inline bool KeepsRows(const Grid&) {
    return true;
}
inline bool KeepsRows(const RowStream&) {
    return false;
}

// The encoding the user named for a streamed table, if any.
inline std::optional<rtl::Encoding> GivenEncoding(const Grid&) {
    return std::nullopt;
}
inline std::optional<rtl::Encoding> GivenEncoding(const RowStream& stream) {
    return stream.GivenEncoding();
}

LayoutChoice ChooseLayout(const std::string& fileName);
// The layout of that name (IsLayoutName), whatever the file's extension.
LayoutChoice NamedLayout(std::string_view name);

// The delimited and fixed-width layouts.
template <TableTarget Table>
void LoadSeparatedFile(const std::string& fileName, Table& table, LayoutChoice choice);
template <TableTarget Table> void LoadCommaText(const std::string& fileName, Table& table);
template <TableTarget Table> void LoadDbf(const std::string& fileName, Table& table);
template <TableTarget Table> void LoadRfc4180(const std::string& fileName, Table& table);

// Splits like SplitFields into views of the line; returns how many entries it wrote.
std::size_t SplitViews(std::string_view line, char separator,
                       std::vector<std::string_view>& fields);

// A loaded grid's two fixed heading rows and its current cell on the first data cell.
template <typename Table> void SetLoadedCursor(Table& table) {
    table.SetCol(1);
    table.SetRow(2);
    table.SetFixedRows(2);
}

// Cell (k, row) gets fields[k - 1], decoded from the file's encoding, for k = 1 .. column count -
// 1; cell 0 keeps its text.
template <typename Table>
void SetRowFromFields(Table& table, int row, const std::vector<std::string>& fields,
                      rtl::Encoding encoding = rtl::Encoding::Gbk) {
    std::vector<std::string> cells(static_cast<std::size_t>(table.ColCount()));
    cells[0] = table.Cell(0, row);
    for (std::size_t k = 1; k < cells.size(); ++k) {
        rtl::Decode(fields[k - 1], encoding, cells[k]);
    }
    table.SetRowCells(row, std::span<const std::string>(cells));
}

// What a loaded table may hold: 2^26 cells, some 67 million (two and a half times the cells of a
// 100 MB rate table), and 384 MB of cells, rows and text, so that a load stays well under half a
// gigabyte. Only a table far beyond any the program itself reads gets there, or a hostile one:
// short lines under a very wide or very long row repeat its cells in every row below, and a dBase
// header can promise billions. Spending beyond either raises
// "表格超出本程序能容纳的大小（6700万个单元格或384 MB）；vantel-cli grid
// 可以逐行转换任意大小的表格".
inline constexpr std::uint64_t kMaxCellsKept = std::uint64_t{1} << 26;
inline constexpr std::uint64_t kMaxBytesKept = std::uint64_t{384} << 20;
// The most fields a line is split into; a wider heading is refused before anything is sized.
inline constexpr int kMaxFields = 32767;

class CellBudget {
  public:
    void Spend(std::uint64_t cells, std::uint64_t bytes);
    // Raises as Spend would when that many more cells or bytes are certain to come, spending
    // nothing: a hostile file fails before it has filled memory.
    void Foresee(std::int64_t cells, std::int64_t bytes) const;

  private:
    std::uint64_t cellsLeft_ = kMaxCellsKept;
    std::uint64_t bytesLeft_ = kMaxBytesKept;
};

// Raises "表格有<N>列，超过本程序能读的32767列" for a heading of more fields than a line is split
// into.
void CheckFieldCount(std::uint64_t fields);

// The width of a heading descriptor such as C12, N10.2 or D8, kept to its low 8 bits. Raises
// "'<width text>' is not a valid integer value" when the width does not convert.
std::uint8_t DescriptorWidth(std::string_view descriptor,
                             rtl::Encoding encoding = rtl::Encoding::Gbk);

// The items of one line of comma text, as raw bytes; an empty item stays empty here.
std::vector<std::string> SplitCommaText(std::string_view line);

} // namespace Zdyzh
