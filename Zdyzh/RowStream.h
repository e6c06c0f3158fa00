#pragma once
// A table read as a stream: the table readers fill a RowStream as they fill a grid, with the same
// counts, fixed rows and current cell, but the stream keeps only the row being written and the
// one above it (which a short line repeats). A row goes to the writer as soon as a later row is
// begun (an appended row at once: nothing changes it later), when the input makes the reader
// wait, and the rest at Finish(), so memory does not grow with the table. Rows are counted in 64
// bits: a stream may be longer than a grid can be.

#include "rtl/gbk.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zdyzh {

// One row's cells: views of texts the reader keeps for as long as the row is used, or of the
// row's own copies. The copies lie in one text, reserved before it is filled, so that a row of
// short cells costs no string per cell and its views stay put.
class HeldRow {
  public:
    HeldRow();
    std::size_t Size() const { return cells_.size(); }
    std::string_view operator[](std::size_t col) const { return cells_[col]; }
    std::span<const std::string_view> Cells() const { return cells_; }
    // Copies of the cells.
    void Assign(std::span<const std::string_view> cells);
    // The cells as given, then copies of the other row's cells from the one after them on.
    void Borrow(std::span<const std::string_view> cells, const HeldRow& other);
    void Set(std::size_t col, std::string_view cell);
    // Drops cells past the count; a wider row gets empty cells.
    void Resize(std::size_t count);
    void Clear();
    void Swap(HeldRow& other) noexcept;
    // The cells up to the last that holds anything.
    std::size_t CellsHeld() const;

  private:
    // Copies the cells after those the row has, with room made for them first.
    void AppendCopies(std::span<const std::string_view> cells);

    std::string text_;
    std::vector<std::string_view> cells_;
};

// Receives each row of a table, in order, with one cell per column.
class RowWriter {
  public:
    virtual ~RowWriter() = default;
    virtual void Write(std::span<const std::string_view> cells) = 0;
};

class RowStream {
  public:
    // Starts as a new grid does: 5 columns, 5 rows, one fixed column and one fixed row.
    explicit RowStream(RowWriter& writer);

    int ColCount() const { return colCount_; }
    std::int64_t RowCount() const { return rowCount_; }
    int FixedRows() const { return fixedRows_; }
    int Col() const { return col_; }
    std::int64_t Row() const { return row_; }

    // The grid's operations the readers use, with the grid's rules and errors. Rows are written
    // front to back: a row before the one in hand can no longer change.
    void SetColCount(int count);
    void SetRowCount(std::int64_t count);
    void SetFixedCols(int count);
    void SetFixedRows(int count);
    void SetCol(int col);
    void SetRow(std::int64_t row);
    std::string Cell(int col, std::int64_t row) const;
    void SetCell(int col, std::int64_t row, std::string_view text);
    void SetRowCells(std::int64_t row, std::span<const std::string_view> texts);
    void SetRowCells(std::int64_t row, std::span<const std::string> texts);
    // The row's leading cells are kept as views: their texts must stay as they are until the next
    // AppendRow returns.
    void AppendRow(std::span<const std::string_view> leading);
    std::size_t StoredCells(std::int64_t row) const;
    std::size_t HeldBytes(std::int64_t) const { return 0; } // nothing is kept
    void Reserve(std::size_t, std::size_t, std::size_t) {}

    // Writes the row in hand and every row after it up to the row count.
    void Finish();
    // Writes the row in hand now, while the reader waits for more input; the next row begins
    // after it.
    void WriteRowInHand();

    // The cells the row being written held before it was widened to the column count: a blank
    // line holds one empty cell, a row of empty cells as many as it has.
    std::size_t CellsInRowWritten() const { return cellsInRowWritten_; }
    // The table's text is read in this encoding, rather than the one its lines suggest.
    void GiveEncoding(rtl::Encoding encoding) { given_ = encoding; }
    std::optional<rtl::Encoding> GivenEncoding() const { return given_; }

  private:
    void MoveTo(std::int64_t row);
    void WriteRow(std::span<const std::string_view> cells);

    RowWriter& writer_;
    int colCount_ = 5;
    std::int64_t rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int col_ = 1;
    std::int64_t row_ = 1;
    std::int64_t written_ = 0; // rows handed to the writer
    std::int64_t inHand_ = -1; // the row being written; -1 before the first
    HeldRow current_;
    HeldRow above_;
    std::vector<std::string_view> views_;
    std::vector<std::string_view> textViews_; // of the texts a row is set from
    std::size_t cellsInRowWritten_ = 0;
    std::optional<rtl::Encoding> given_;
};

} // namespace Zdyzh
