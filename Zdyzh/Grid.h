#pragma once
// A rectangle of text cells (UTF-8) with the counts, fixed rows and columns and current cell of a
// string grid. Cells outside the counts read as empty; shrinking a count discards the cells
// outside it, and cells that come into being are empty.

#include <string>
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

    const std::string& Cell(int col, int row) const;
    // Raises "Grid index out of range" for a cell outside the counts.
    void SetCell(int col, int row, std::string text);
    // Sets cells 0.. of the row from the texts and empties the rest of it.
    void SetRowCells(int row, std::vector<std::string> texts);

  private:
    int colCount_;
    int fixedCols_;
    int fixedRows_;
    int col_;
    int row_;
    // Each row holds its cells from column 0 up to its last written one.
    std::vector<std::vector<std::string>> rows_;
};

} // namespace Zdyzh
