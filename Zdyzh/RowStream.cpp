#include "Zdyzh/RowStream.h"

#include "rtl/errors.h"

#include <algorithm>

namespace Zdyzh {

namespace {

[[noreturn]] void ThrowIndexOutOfRange() {
    throw rtl::EInvalidGridOperation("Grid index out of range");
}

std::size_t CellsHeld(const std::vector<std::string>& cells) {
    std::size_t held = cells.size();
    while (held > 0 && cells[held - 1].empty()) {
        --held;
    }
    return held;
}

} // namespace

RowStream::RowStream(RowWriter& writer) : writer_(writer) {}

void RowStream::SetColCount(int count) {
    colCount_ = std::max(count, 1);
    const auto cols = static_cast<std::size_t>(colCount_);
    for (auto* row : {&current_, &above_}) {
        row->resize(std::min(row->size(), cols));
    }
    fixedCols_ = std::min(fixedCols_, colCount_ - 1);
    col_ = std::min(col_, colCount_ - 1);
}

void RowStream::SetRowCount(std::int64_t count) {
    rowCount_ = std::max<std::int64_t>(count, 1);
    if (inHand_ >= rowCount_) {
        current_.clear();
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

void RowStream::SetRow(std::int64_t row) {
    if (row < 0 || row >= rowCount_) {
        ThrowIndexOutOfRange();
    }
    row_ = row;
}

std::string RowStream::Cell(int col, std::int64_t row) const {
    const std::vector<std::string>* cells = row == inHand_       ? &current_
                                            : row == inHand_ - 1 ? &above_
                                                                 : nullptr;
    if (!cells || col < 0 || static_cast<std::size_t>(col) >= cells->size()) {
        return {};
    }
    return (*cells)[static_cast<std::size_t>(col)];
}

void RowStream::SetCell(int col, std::int64_t row, std::string_view text) {
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) {
        ThrowIndexOutOfRange();
    }
    MoveTo(row);
    if (static_cast<std::size_t>(col) >= current_.size()) {
        current_.resize(static_cast<std::size_t>(col) + 1);
    }
    current_[static_cast<std::size_t>(col)].assign(text);
}

void RowStream::SetRowCells(std::int64_t row, std::span<const std::string_view> texts) {
    if (row < 0 || row >= rowCount_) {
        ThrowIndexOutOfRange();
    }
    MoveTo(row);
    texts = texts.first(std::min(texts.size(), static_cast<std::size_t>(colCount_)));
    current_.assign(texts.begin(), texts.end());
}

void RowStream::SetRowCells(std::int64_t row, std::span<const std::string> texts) {
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    SetRowCells(row, std::span<const std::string_view>(views));
}

void RowStream::AppendRow(std::span<const std::string_view> leading) {
    ++rowCount_;
    MoveTo(rowCount_ - 1);
    leading = leading.first(std::min(leading.size(), static_cast<std::size_t>(colCount_)));
    // The cells after the leading ones repeat the row above.
    current_.assign(leading.begin(), leading.end());
    for (std::size_t col = leading.size(); col < above_.size(); ++col) {
        current_.push_back(above_[col]);
    }
}

std::size_t RowStream::StoredCells(std::int64_t row) const {
    return row == inHand_ ? CellsHeld(current_) : row == inHand_ - 1 ? CellsHeld(above_) : 0;
}

void RowStream::Finish() {
    MoveTo(rowCount_);
}

void RowStream::WriteRowInHand() {
    if (inHand_ >= 0 && inHand_ < rowCount_) {
        MoveTo(inHand_ + 1);
    }
}

void RowStream::MoveTo(std::int64_t row) {
    if (row == inHand_) {
        return;
    }
    if (row < inHand_ || row < written_) {
        throw rtl::Exception("a streamed table is written front to back");
    }
    if (inHand_ >= 0) {
        WriteRow(current_);
        above_.swap(current_);
    }
    const std::vector<std::string> empty;
    while (written_ < row) {
        WriteRow(empty);
        above_.clear();
    }
    current_.clear();
    inHand_ = row;
}

void RowStream::WriteRow(const std::vector<std::string>& cells) {
    cellsInRowWritten_ = cells.size();
    views_.assign(static_cast<std::size_t>(colCount_), std::string_view());
    for (std::size_t col = 0; col < cells.size() && col < views_.size(); ++col) {
        views_[col] = cells[col];
    }
    writer_.Write(views_);
    ++written_;
}

} // namespace Zdyzh
