#pragma once
// A rectangle of text cells (UTF-8) with the counts, fixed rows and columns and current cell of a
// string grid. Cells outside the counts read as empty; shrinking a count discards the cells
// outside it, and cells that come into being are empty.
//
// Cells are kept compactly for tables of millions of rows: the text of all cells lies in one
// buffer, a row is a run of cell end offsets into it, and a changed row is written anew at the
// end, the buffer being compacted once more of it is stale than alive.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zdyzh {

class Grid {
  public:
    // The string grid's own defaults: 5 columns, 5 rows, one fixed column and one fixed row.
    Grid(int colCount = 5, int rowCount = 5, int fixedCols = 1, int fixedRows = 1);

    int ColCount() const { return colCount_; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // A count below 1 becomes 1; fixed rows or columns not fewer than the new count drop to the
    // count - 1; the current cell is pulled inside.
    void SetColCount(int count);
    void SetRowCount(int count);

    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    // Raises "Fixed column count must be less than column count" (rows likewise).
    void SetFixedCols(int count);
    void SetFixedRows(int count);

    int Col() const { return col_; }
    int Row() const { return row_; }
    // Raises "Grid index out of range" for a cell outside the grid.
    void SetCol(int col);
    void SetRow(int row);

    std::string Cell(int col, int row) const { return std::string(CellView(col, row)); }
    // The cell's text, valid until the grid next changes.
    std::string_view CellView(int col, int row) const;
    // Raises "Grid index out of range" for a cell outside the counts.
    void SetCell(int col, int row, std::string_view text);
    // Sets cells 0.. of the row from the texts and empties the rest of it; texts beyond the last
    // column are dropped.
    void SetRowCells(int row, std::span<const std::string_view> texts);
    void SetRowCells(int row, std::span<const std::string> texts);
    void SetRowCells(int row, std::initializer_list<std::string> texts) {
        SetRowCells(row, std::span<const std::string>(texts.begin(), texts.size()));
    }
    // Empties every cell of the rows from firstRow to the last.
    void EmptyRows(int firstRow);
    // Adds a row at the bottom, as growing the row count by one and setting its cells would:
    // cells 0.. from the leading texts, the cells after them the same as in the row above.
    void AppendRow(std::span<const std::string_view> leading);
    // The cells of the row that hold text, from column 0 up to its last non-empty one.
    std::size_t StoredCells(int row) const { return rows_[static_cast<std::size_t>(row)].cells; }
    // The memory the row takes: its text, its cells' offsets and its own entry.
    std::size_t HeldBytes(int row) const;
    // Room for that much more, so a large load grows its storage once.
    void Reserve(std::size_t rows, std::size_t cells, std::size_t bytes);

  private:
    struct RowRef {
        std::uint64_t bytes = 0; // where the row's text starts in text_
        std::uint64_t ends = 0;  // where its cells' end offsets start in ends_
        std::uint32_t cells = 0; // cells held, from column 0
    };

    void WriteRow(RowRef& row, std::span<const std::string_view> texts);
    void ReserveText(std::size_t more);
    std::vector<std::string> RowTexts(const RowRef& row) const;
    void Forget(const RowRef& row);
    void CompactIfMostlyStale();

    int colCount_;
    int fixedCols_;
    int fixedRows_;
    int col_;
    int row_;
    std::vector<RowRef> rows_;
    std::string text_;
    std::vector<std::uint32_t> ends_; // per cell: end of its text from the row's start
    std::uint64_t staleBytes_ = 0;
    std::uint64_t staleCells_ = 0;
};

} // namespace Zdyzh
