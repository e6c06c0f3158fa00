#include "Zdyzh/RowStream.h"

#include "rtl/errors.h"
#include "rtl/words.h"

#include <algorithm>

namespace Zdyzh {

namespace {

[[noreturn]] void ThrowIndexOutOfRange() {
    throw rtl::EInvalidGridOperation("Grid index out of range");
}

} // namespace

void HeldRow::Assign(std::span<const std::string_view> cells) {
    text_.clear();
    spans_.resize(cells.size());
    for (std::size_t first = 0; first < cells.size();) {
        std::size_t last = first;
        while (last + 1 < cells.size() && rtl::FollowsAfterOneByte(cells[last], cells[last + 1])) {
            ++last;
        }
        const char* begin = cells[first].data();
        const std::size_t base = text_.size();
        const auto length =
            static_cast<std::size_t>(cells[last].data() - begin) + cells[last].size();
        if (length > 0) {
            text_.append(begin, length);
        }
        for (std::size_t col = first; col <= last; ++col) {
            spans_[col] = {base + static_cast<std::size_t>(cells[col].data() - begin),
                           cells[col].size()};
        }
        first = last + 1;
    }
}

void HeldRow::AppendFrom(const HeldRow& other, std::size_t first) {
    for (std::size_t col = first; col < other.Size(); ++col) {
        spans_.push_back({text_.size(), other.spans_[col].length});
        text_ += other[col];
    }
}

void HeldRow::Set(std::size_t col, std::string_view cell) {
    if (col >= spans_.size()) {
        spans_.resize(col + 1, Span{0, 0});
    }
    spans_[col] = {text_.size(), cell.size()};
    text_ += cell;
}

void HeldRow::Resize(std::size_t count) {
    spans_.resize(count, Span{0, 0});
}

void HeldRow::Clear() {
    text_.clear();
    spans_.clear();
}

void HeldRow::Swap(HeldRow& other) noexcept {
    text_.swap(other.text_);
    spans_.swap(other.spans_);
}

std::size_t HeldRow::CellsHeld() const {
    std::size_t held = spans_.size();
    while (held > 0 && spans_[held - 1].length == 0) {
        --held;
    }
    return held;
}

RowStream::RowStream(RowWriter& writer) : writer_(writer) {}

void RowStream::SetColCount(int count) {
    colCount_ = std::max(count, 1);
    const auto cols = static_cast<std::size_t>(colCount_);
    for (auto* row : {&current_, &above_}) {
        row->Resize(std::min(row->Size(), cols));
    }
    fixedCols_ = std::min(fixedCols_, colCount_ - 1);
    col_ = std::min(col_, colCount_ - 1);
}

void RowStream::SetRowCount(std::int64_t count) {
    rowCount_ = std::max<std::int64_t>(count, 1);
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

void RowStream::SetRow(std::int64_t row) {
    if (row < 0 || row >= rowCount_) {
        ThrowIndexOutOfRange();
    }
    row_ = row;
}

std::string RowStream::Cell(int col, std::int64_t row) const {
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
    current_.Assign(texts);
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
    current_.Assign(leading);
    current_.AppendFrom(above_, leading.size());
}

std::size_t RowStream::StoredCells(std::int64_t row) const {
    return row == inHand_ ? current_.CellsHeld() : row == inHand_ - 1 ? above_.CellsHeld() : 0;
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
        above_.Swap(current_);
    }
    const HeldRow empty;
    while (written_ < row) {
        WriteRow(empty);
        above_.Clear();
    }
    current_.Clear();
    inHand_ = row;
}

void RowStream::WriteRow(const HeldRow& cells) {
    cellsInRowWritten_ = cells.Size();
    views_.assign(static_cast<std::size_t>(colCount_), std::string_view());
    for (std::size_t col = 0; col < cells.Size() && col < views_.size(); ++col) {
        views_[col] = cells[col];
    }
    writer_.Write(views_);
    ++written_;
}

} // namespace Zdyzh
