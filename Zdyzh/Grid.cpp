#include "Zdyzh/Grid.h"

#include "rtl/errors.h"

#include <algorithm>

namespace Zdyzh {

namespace {

const std::string kEmpty;

[[noreturn]] void ThrowIndexOutOfRange() {
    throw rtl::EInvalidGridOperation("Grid index out of range");
}

} // namespace

Grid::Grid(int colCount, int rowCount, int fixedCols, int fixedRows)
    : colCount_(std::max(colCount, 1)), fixedCols_(fixedCols), fixedRows_(fixedRows),
      rows_(static_cast<std::size_t>(std::max(rowCount, 1))) {
    // A new grid's current cell is its first cell outside the fixed rows and columns.
    col_ = std::min(fixedCols_, colCount_ - 1);
    row_ = std::min(fixedRows_, RowCount() - 1);
}

void Grid::SetColCount(int count) {
    colCount_ = std::max(count, 1);
    for (auto& row : rows_) {
        if (static_cast<int>(row.size()) > colCount_) {
            row.resize(static_cast<std::size_t>(colCount_));
        }
    }
    fixedCols_ = std::min(fixedCols_, colCount_ - 1);
    col_ = std::min(col_, colCount_ - 1);
}

void Grid::SetRowCount(int count) {
    rows_.resize(static_cast<std::size_t>(std::max(count, 1)));
    fixedRows_ = std::min(fixedRows_, RowCount() - 1);
    row_ = std::min(row_, RowCount() - 1);
}

void Grid::SetFixedCols(int count) {
    if (count < 0) {
        ThrowIndexOutOfRange();
    }
    if (count >= colCount_) {
        throw rtl::EInvalidGridOperation("Fixed column count must be less than column count");
    }
    fixedCols_ = count;
}

void Grid::SetFixedRows(int count) {
    if (count < 0) {
        ThrowIndexOutOfRange();
    }
    if (count >= RowCount()) {
        throw rtl::EInvalidGridOperation("Fixed row count must be less than row count");
    }
    fixedRows_ = count;
}

void Grid::SetCol(int col) {
    if (col < 0 || col >= colCount_) {
        ThrowIndexOutOfRange();
    }
    col_ = col;
}

void Grid::SetRow(int row) {
    if (row < 0 || row >= RowCount()) {
        ThrowIndexOutOfRange();
    }
    row_ = row;
}

const std::string& Grid::Cell(int col, int row) const {
    if (col < 0 || row < 0 || row >= RowCount()) {
        return kEmpty;
    }
    const auto& cells = rows_[static_cast<std::size_t>(row)];
    return col < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(col)] : kEmpty;
}

void Grid::SetCell(int col, int row, std::string text) {
    if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) {
        ThrowIndexOutOfRange();
    }
    auto& cells = rows_[static_cast<std::size_t>(row)];
    if (col >= static_cast<int>(cells.size())) {
        if (text.empty()) {
            return;
        }
        cells.resize(static_cast<std::size_t>(col) + 1);
    }
    cells[static_cast<std::size_t>(col)] = std::move(text);
}

void Grid::SetRowCells(int row, std::vector<std::string> texts) {
    if (row < 0 || row >= RowCount()) {
        ThrowIndexOutOfRange();
    }
    if (static_cast<int>(texts.size()) > colCount_) {
        texts.resize(static_cast<std::size_t>(colCount_));
    }
    rows_[static_cast<std::size_t>(row)] = std::move(texts);
}

} // namespace Zdyzh
