/*
 * Stores a table's cell texts in two growing buffers, one of text and one of end offsets, with a
 * small entry per row saying where its run begins in each. Changing a cell reads its whole row
 * out, alters it and writes it back as a new run at the end. The old run must be counted as stale
 * before its entry is overwritten, since the entry is what tells its size. Once stale data
 * outweighs the rest by a margin, the live rows are copied into fresh buffers, which invalidates
 * views handed out earlier.
 */
#include "Zdyzh/Grid.h"

#include "rtl/errors.h"
#include "rtl/memory.h"

#include <algorithm>

namespace Zdyzh {

namespace {

[[noreturn]] void ThrowIndexOutOfRange() {
    throw rtl::EInvalidGridOperation("Grid index out of range");
}

// This fixed allowance keeps small grids from being compacted after a handful of edits.
constexpr std::uint64_t kCompactionSlack = 1 << 20;

} // namespace

Grid::Grid(int colCount, int rowCount, int fixedCols, int fixedRows)
    : colCount_(std::max(colCount, 1)), fixedCols_(fixedCols), fixedRows_(fixedRows),
      rows_(static_cast<std::size_t>(std::max(rowCount, 1))) {
    // A new grid's current cell is its first cell outside the fixed rows and columns.
    col_ = std::min(fixedCols_, colCount_ - 1);
    // Set in the body because RowCount() reads rows_, which is constructed after row_. With one
    // row and one fixed row this gives min(1, 0) = 0.
    row_ = std::min(fixedRows_, RowCount() - 1);
}

void Grid::SetColCount(int count) {
    colCount_ = std::max(count, 1);
    const auto limit = static_cast<std::uint32_t>(colCount_);
    for (RowRef& row : rows_) {
        // Lowering the stored count is what discards the cells: widening the grid again does not
        // bring them back. Shorter rows need no change, as missing cells read as empty.
        if (row.cells > limit) {
            staleCells_ += row.cells - limit;
            row.cells = limit;
        }
    }
    fixedCols_ = std::min(fixedCols_, colCount_ - 1);
    col_ = std::min(col_, colCount_ - 1);
}

void Grid::SetRowCount(int count) {
    const auto rows = static_cast<std::size_t>(std::max(count, 1));
    // Dropped rows are counted while their entries still exist; the resize below destroys them.
    for (std::size_t row = rows; row < rows_.size(); ++row) {
        Forget(rows_[row]);
    }
    rows_.resize(rows);
    fixedRows_ = std::min(fixedRows_, RowCount() - 1);
    row_ = std::min(row_, RowCount() - 1);
    CompactIfMostlyStale();
}

void Grid::SetFixedCols(int count) {
    if (count < 0) {
        ThrowIndexOutOfRange();
    }
    // At least one column stays outside the fixed ones: of 5 columns, 4 may be fixed and 5 raises.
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

std::string_view Grid::CellView(int col, int row) const {
    if (col < 0 || row < 0 || row >= RowCount()) {
        return {};
    }
    const RowRef& ref = rows_[static_cast<std::size_t>(row)];
    // No row stores more cells than there are columns, so this also covers columns outside the
    // grid.
    if (static_cast<std::uint32_t>(col) >= ref.cells) {
        return {};
    }
    const std::uint32_t* ends = ends_.data() + ref.ends;
    // A cell begins where the one before it ends. The row "ab", "", "cde" has ends 2, 2, 5, so
    // column 1 is empty and column 2 takes bytes 2 to 5.
    const std::uint32_t begin = col == 0 ? 0 : ends[col - 1];
    return std::string_view(text_.data() + ref.bytes + begin, ends[col] - begin);
}

std::size_t Grid::HeldBytes(int row) const {
    const RowRef& ref = rows_[static_cast<std::size_t>(row)];
    // The last end offset is the length of the row's text. The row index is not checked here.
    const std::size_t text = ref.cells == 0 ? 0 : ends_[ref.ends + ref.cells - 1];
    return text + ref.cells * sizeof(std::uint32_t) + sizeof(RowRef);
}

void Grid::SetCell(int col, int row, std::string_view text) {
    if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) {
        ThrowIndexOutOfRange();
    }
    RowRef& ref = rows_[static_cast<std::size_t>(row)];
    // The cell already reads as empty, so the row need not be rewritten.
    if (text.empty() && static_cast<std::uint32_t>(col) >= ref.cells) {
        return;
    }
    // Owned copies are needed, since writing the row can move the buffer that views point into.
    // For the same reason the new text may itself be a view of this grid: it is copied before
    // anything is written.
    std::vector<std::string> texts = RowTexts(ref);
    if (static_cast<std::size_t>(col) >= texts.size()) {
        texts.resize(static_cast<std::size_t>(col) + 1);
    }
    texts[static_cast<std::size_t>(col)].assign(text);
    SetRowCells(row, texts);
}

void Grid::SetRowCells(int row, std::span<const std::string> texts) {
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    SetRowCells(row, std::span<const std::string_view>(views));
}

// The texts must not be views into this grid, because making room for them may move its text
// buffer.
void Grid::SetRowCells(int row, std::span<const std::string_view> texts) {
    if (row < 0 || row >= RowCount()) {
        ThrowIndexOutOfRange();
    }
    RowRef& ref = rows_[static_cast<std::size_t>(row)];
    Forget(ref);
    WriteRow(ref, texts.first(std::min(texts.size(), static_cast<std::size_t>(colCount_))));
    CompactIfMostlyStale();
}

void Grid::EmptyRows(int firstRow) {
    for (std::size_t row = static_cast<std::size_t>(std::max(firstRow, 0)); row < rows_.size();
         ++row) {
        Forget(rows_[row]);
        // With no cells left, a later Forget of this row adds nothing, so its old run is not
        // counted twice.
        rows_[row].cells = 0;
    }
    CompactIfMostlyStale();
}

void Grid::AppendRow(std::span<const std::string_view> leading) {
    // Taken by value: adding a row may move rows_ and leave a reference dangling.
    const RowRef above = rows_.empty() ? RowRef{} : rows_.back();
    leading = leading.first(std::min(leading.size(), static_cast<std::size_t>(colCount_)));
    const auto own = static_cast<std::uint32_t>(leading.size());
    // The row above has nothing beyond the leading cells to pass on.
    if (above.cells <= own) {
        rows_.emplace_back();
        WriteRow(rows_.back(), leading);
        return;
    }
    // The cells after the leading ones are copied from the row above, text and all.
    const std::uint32_t tailBegin = own == 0 ? 0 : ends_[above.ends + own - 1];
    const std::uint32_t tailBytes = ends_[above.ends + above.cells - 1] - tailBegin;
    std::size_t leadingBytes = 0;
    for (std::string_view text : leading) {
        leadingBytes += text.size();
    }
    // Room is made for the whole row first, so the tail can be copied from text_ to its own end
    // without the buffer moving.
    ReserveText(leadingBytes + tailBytes);
    const RowRef row{text_.size(), ends_.size(), above.cells};
    std::uint32_t end = 0;
    for (std::string_view text : leading) {
        text_.append(text);
        end += static_cast<std::uint32_t>(text.size());
        ends_.push_back(end);
    }
    text_.append(text_.data() + above.bytes + tailBegin, tailBytes);
    for (std::uint32_t col = own; col < above.cells; ++col) {
        // Moves the end offsets from the old row's base to the new one. Under "a", "bb", "ccc"
        // (ends 1, 3, 6) a leading "xyz" gives tailBegin 1 and end 3, so the new ends are 3, 5, 8.
        ends_.push_back(ends_[above.ends + col] - tailBegin + end);
    }
    rows_.push_back(row);
}

void Grid::ReserveText(std::size_t more) {
    const std::size_t needed = text_.size() + more;
    if (needed > text_.capacity()) {
        // At least doubling the capacity keeps row-by-row loading from copying all the text each
        // time.
        text_.reserve(std::max(needed, text_.capacity() * 2));
    }
}

void Grid::Reserve(std::size_t rows, std::size_t cells, std::size_t bytes) {
    rows_.reserve(rows_.size() + rows);
    ends_.reserve(ends_.size() + cells);
    text_.reserve(text_.size() + bytes);
    // Advised after reserving, when the buffers are at their new addresses.
    rtl::AdviseHugePages(rows_.data(), rows_.capacity() * sizeof(RowRef));
    rtl::AdviseHugePages(ends_.data(), ends_.capacity() * sizeof(std::uint32_t));
    rtl::AdviseHugePages(text_.data(), text_.capacity());
}

// Overwrites the entry without counting its old run; a caller replacing a row calls Forget first.
void Grid::WriteRow(RowRef& row, std::span<const std::string_view> texts) {
    // Trailing empty cells need no room: they read as empty.
    std::size_t cells = texts.size();
    while (cells > 0 && texts[cells - 1].empty()) {
        --cells;
    }
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < cells; ++k) {
        bytes += texts[k].size();
    }
    ReserveText(bytes);
    row.bytes = text_.size();
    row.ends = ends_.size();
    row.cells = static_cast<std::uint32_t>(cells);
    ends_.resize(ends_.size() + cells);
    // Fetched after the resize, which may move the offsets.
    std::uint32_t* ends = ends_.data() + row.ends;
    std::uint32_t end = 0;
    for (std::size_t k = 0; k < cells; ++k) {
        text_.append(texts[k]);
        // Offsets count from the row's start, so 32 bits bound the text of one row and not of the
        // whole table.
        end += static_cast<std::uint32_t>(texts[k].size());
        ends[k] = end;
    }
}

std::vector<std::string> Grid::RowTexts(const RowRef& row) const {
    std::vector<std::string> texts;
    texts.reserve(row.cells);
    // The index comes from the entry's address, so row must be an element of rows_ itself, not a
    // copy.
    const int rowIndex = static_cast<int>(&row - rows_.data());
    for (std::uint32_t col = 0; col < row.cells; ++col) {
        texts.emplace_back(CellView(static_cast<int>(col), rowIndex));
    }
    return texts;
}

// Only counts; the caller must then overwrite, empty or remove the entry.
void Grid::Forget(const RowRef& row) {
    staleCells_ += row.cells;
    staleBytes_ += row.cells == 0 ? 0 : ends_[row.ends + row.cells - 1];
}

void Grid::CompactIfMostlyStale() {
    // With 10 MiB of text and 2 MiB of offsets, stale data must reach 5 + 1 + 1 = 7 MiB before
    // anything is copied.
    if (staleBytes_ + staleCells_ * sizeof(std::uint32_t) <
        text_.size() / 2 + ends_.size() * sizeof(std::uint32_t) / 2 + kCompactionSlack) {
        return;
    }
    std::string text;
    std::vector<std::uint32_t> ends;
    for (RowRef& row : rows_) {
        const std::uint64_t bytes = row.cells == 0 ? 0 : ends_[row.ends + row.cells - 1];
        const std::uint64_t newBytes = text.size();
        const std::uint64_t newEnds = ends.size();
        text.append(text_, row.bytes, bytes);
        ends.insert(ends.end(), ends_.begin() + static_cast<std::ptrdiff_t>(row.ends),
                    ends_.begin() + static_cast<std::ptrdiff_t>(row.ends + row.cells));
        // Empty rows get new positions too: an old one could lie past the end of the shorter
        // buffer, where the append above would throw at the next compaction.
        row.bytes = newBytes;
        row.ends = newEnds;
    }
    text_ = std::move(text);
    ends_ = std::move(ends);
    staleBytes_ = 0;
    staleCells_ = 0;
}

} // namespace Zdyzh
