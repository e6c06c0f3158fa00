/*
 * Passes a table's rows to a RowWriter in order while holding two of them, current_ and above_.
 * Setting cells, appending and finishing all go through MoveTo, which writes the row in hand,
 * shifts it to above_ and fills skipped rows with blanks. inHand_ names the row being filled and
 * written_ counts the rows handed over; a row below written_ can no longer be changed. HeldRow
 * keeps cells as views, either of the caller's texts or of copies in its own text_, and rebases
 * the latter when that text moves.
 */
#include "Zdyzh/RowStream.h"

#include "rtl/errors.h"

#include <algorithm>
#include <cstdint>

namespace Zdyzh {

namespace {

[[noreturn]] void ThrowIndexOutOfRange() {
    throw rtl::EInvalidGridOperation("Grid index out of range");
}

} // namespace

HeldRow::HeldRow() {
    // Past the string's own small buffer, which a swap would move under the views.
    text_.reserve(64);
}

// The given cells must not view this row's own text_, which the reserve may move before they are
// read.
void HeldRow::AppendCopies(std::span<const std::string_view> cells) {
    std::size_t length = text_.size();
    for (const std::string_view cell : cells) {
        length += cell.size();
    }
    const char* before = text_.data();
    text_.reserve(length);
    if (text_.data() != before) {
        // The copies moved: their views follow them.
        const auto from = reinterpret_cast<std::uintptr_t>(before);
        for (std::string_view& held : cells_) {
            const auto at = reinterpret_cast<std::uintptr_t>(held.data());
            // Only views into the old buffer are rebased: one at offset 10 goes to offset 10 of
            // the new buffer, while borrowed views and null ones stay. The end counts as inside,
            // because an empty copy may start there.
            if (at >= from && at <= from + text_.size()) {
                held = std::string_view(text_.data() + (at - from), held.size());
            }
        }
    }
    for (const std::string_view cell : cells) {
        // The view is taken before its bytes arrive; the reserve above guarantees that the append
        // does not move them.
        cells_.emplace_back(text_.data() + text_.size(), cell.size());
        text_.append(cell);
    }
}

void HeldRow::Assign(std::span<const std::string_view> cells) {
    Clear();
    AppendCopies(cells);
}

void HeldRow::Borrow(std::span<const std::string_view> cells, const HeldRow& other) {
    Clear();
    cells_.assign(cells.begin(), cells.end());
    // With 3 cells given and 5 in the other row, cells 3 and 4 are copied from it; a row no longer
    // than the given cells adds nothing.
    if (other.Size() > cells.size()) {
        AppendCopies(other.Cells().subspan(cells.size()));
    }
}

void HeldRow::Set(std::size_t col, std::string_view cell) {
    // Setting column 4 of a two-cell row widens it to five cells, the gap reading as empty. The
    // bytes of a replaced cell stay in text_ until Clear.
    if (col >= cells_.size()) {
        cells_.resize(col + 1);
    }
    // The copy goes last and its view is moved into place.
    AppendCopies(std::span(&cell, 1));
    cells_[col] = cells_.back();
    cells_.pop_back();
}

void HeldRow::Resize(std::size_t count) {
    cells_.resize(count);
}

void HeldRow::Clear() {
    text_.clear();
    cells_.clear();
}

void HeldRow::Swap(HeldRow& other) noexcept {
    text_.swap(other.text_);
    cells_.swap(other.cells_);
}

// Only trailing empty cells are left out: "a", "", "b", "" counts as 3.
std::size_t HeldRow::CellsHeld() const {
    std::size_t held = cells_.size();
    while (held > 0 && cells_[held - 1].empty()) {
        --held;
    }
    return held;
}

RowStream::RowStream(RowWriter& writer) : writer_(writer) {}

void RowStream::SetColCount(int count) {
    colCount_ = std::max(count, 1);
    const auto cols = static_cast<std::size_t>(colCount_);
    // Rows are cut but not widened here, since WriteRow pads them and CellsInRowWritten reports
    // the cells a row really had.
    for (auto* row : {&current_, &above_}) {
        row->Resize(std::min(row->Size(), cols));
    }
    fixedCols_ = std::min(fixedCols_, colCount_ - 1);
    col_ = std::min(col_, colCount_ - 1);
}

void RowStream::SetRowCount(std::int64_t count) {
    rowCount_ = std::max<std::int64_t>(count, 1);
    // A row in hand past the new end is dropped; rows already handed to the writer stay written.
    if (inHand_ >= rowCount_) {
        current_.Clear();
        inHand_ = -1;
    }
    fixedRows_ = static_cast<int>(std::min<std::int64_t>(fixedRows_, rowCount_ - 1));
    row_ = std::min(row_, rowCount_ - 1);
}

void RowStream::SetFixedCols(int count) {
    if (count < 0) {
        ThrowIndexOutOfRange();
    }
    if (count >= colCount_) {
        throw rtl::EInvalidGridOperation("Fixed column count must be less than column count");
    }
    fixedCols_ = count;
}

void RowStream::SetFixedRows(int count) {
    if (count < 0) {
        ThrowIndexOutOfRange();
    }
    if (count >= rowCount_) {
        throw rtl::EInvalidGridOperation("Fixed row count must be less than row count");
    }
    fixedRows_ = count;
}

void RowStream::SetCol(int col) {
    if (col < 0 || col >= colCount_) {
        ThrowIndexOutOfRange();
    }
    col_ = col;
}

// Moves just the current-row number and writes nothing, so it may name a row that has already gone
// to the writer.
void RowStream::SetRow(std::int64_t row) {
    if (row < 0 || row >= rowCount_) {
        ThrowIndexOutOfRange();
    }
    row_ = row;
}

std::string RowStream::Cell(int col, std::int64_t row) const {
    // Any row but these two reads as empty, without an error.
    const HeldRow* cells = row == inHand_ ? &current_ : row == inHand_ - 1 ? &above_ : nullptr;
    if (!cells || col < 0 || static_cast<std::size_t>(col) >= cells->Size()) {
        return {};
    }
    return std::string((*cells)[static_cast<std::size_t>(col)]);
}

void RowStream::SetCell(int col, std::int64_t row, std::string_view text) {
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) {
        ThrowIndexOutOfRange();
    }
    MoveTo(row);
    current_.Set(static_cast<std::size_t>(col), text);
}

void RowStream::SetRowCells(std::int64_t row, std::span<const std::string_view> texts) {
    if (row < 0 || row >= rowCount_) {
        ThrowIndexOutOfRange();
    }
    MoveTo(row);
    texts = texts.first(std::min(texts.size(), static_cast<std::size_t>(colCount_)));
    // The texts are copied, so the caller may reuse them at once; columns past them come out
    // empty.
    current_.Assign(texts);
}

void RowStream::SetRowCells(std::int64_t row, std::span<const std::string> texts) {
    textViews_.assign(texts.begin(), texts.end());
    SetRowCells(row, std::span<const std::string_view>(textViews_));
}

void RowStream::AppendRow(std::span<const std::string_view> leading) {
    ++rowCount_;
    MoveTo(rowCount_ - 1);
    leading = leading.first(std::min(leading.size(), static_cast<std::size_t>(colCount_)));
    // The cells after the leading ones repeat the row above, and are copied: the texts of that row
    // go when this one is done. Nothing changes an appended row, so it is written at once.
    current_.Borrow(leading, above_);
    above_.Clear();
    WriteRow(current_.Cells());
}

std::size_t RowStream::StoredCells(std::int64_t row) const {
    return row == inHand_ ? current_.CellsHeld() : row == inHand_ - 1 ? above_.CellsHeld() : 0;
}

// With row 1 in hand and a count of 4, this writes row 1 and then blank rows 2 and 3. A second
// call writes nothing.
void RowStream::Finish() {
    MoveTo(rowCount_);
}

void RowStream::WriteRowInHand() {
    // Stepping one row on writes this one, and an append at the table's end then finds its row
    // already in hand. At the row count there is no row left to write.
    if (inHand_ >= 0 && inHand_ < rowCount_) {
        MoveTo(inHand_ + 1);
    }
}

void RowStream::MoveTo(std::int64_t row) {
    // Further changes to the row in hand are allowed until it is written; an appended row is
    // written already, so setting its cells raises the error below.
    if (row == inHand_ && written_ <= inHand_) {
        return;
    }
    if (row <= inHand_ || row < written_) {
        throw rtl::Exception("a streamed table is written front to back");
    }
    if (inHand_ >= 0) {
        if (written_ <= inHand_) {
            WriteRow(current_.Cells());
        }
        above_.Swap(current_);
    }
    // Going from row 0 to row 3 writes rows 1 and 2 blank. The row just above is then a blank one,
    // so above_ must not keep the older cells.
    while (written_ < row) {
        WriteRow({});
        above_.Clear();
    }
    current_.Clear();
    inHand_ = row;
}

void RowStream::WriteRow(std::span<const std::string_view> cells) {
    // Set before Write, so that the writer can ask for the count while it handles the row.
    cellsInRowWritten_ = cells.size();
    const std::span<const std::string_view> held =
        cells.first(std::min(cells.size(), static_cast<std::size_t>(colCount_)));
    views_.assign(held.begin(), held.end());
    views_.resize(static_cast<std::size_t>(colCount_));
    writer_.Write(views_);
    ++written_;
}

} // namespace Zdyzh
