#pragma once
// A table read as a stream: the table readers fill a RowStream as they fill a grid, with the same
// counts, fixed rows and current cell, but the stream keeps only the row being written and the
// one above it (which a short line repeats). A row goes to the writer as soon as a later row is
// begun, when the input makes the reader wait, and the rest at Finish(), so memory does not grow
// with the table. Rows are counted in 64 bits: a stream may be longer than a grid can be.

#include "rtl/gbk.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zdyzh {

// One row's cells kept as one run of text: a row of short cells costs a copy, not a string per
// cell. Cells read from one line lie one separator apart and are copied in a single piece.
class HeldRow {
  public:
    std::size_t Size() const { return spans_.size(); }
    std::string_view operator[](std::size_t col) const {
        return std::string_view(text_.data() + spans_[col].offset, spans_[col].length);
    }
    void Assign(std::span<const std::string_view> cells);
    // Cells from the given one on become those of the other row.
    void AppendFrom(const HeldRow& other, std::size_t first);
    void Set(std::size_t col, std::string_view cell);
    // Drops cells past the count; a wider row gets empty cells.
    void Resize(std::size_t count);
    void Clear();
    void Swap(HeldRow& other) noexcept;
    // The cells up to the last that holds anything.
    std::size_t CellsHeld() const;

  private:
    struct Span {
        std::size_t offset;
        std::size_t length;
    };
    std::string text_;
    std::vector<Span> spans_;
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
    void WriteRow(const HeldRow& cells);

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
    std::size_t cellsInRowWritten_ = 0;
    std::optional<rtl::Encoding> given_;
};

} // namespace Zdyzh
