/*
 * Shows a Zdyzh::Grid in a Qt table view, with the view holding the grid and the model reading
 * cells straight from it. The model keeps its own row and column counts, because Qt must be told
 * of a change in size while it happens. Code therefore changes the grid freely and then calls
 * Sync, which reports the new size, refreshes the cells and brings widths and cursor into line. In
 * the other direction, edits and cursor moves in the view are written back to the grid.
 */
#include "widgets/StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>

namespace widgets {

GridModel::GridModel(Zdyzh::Grid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), rows_(grid.RowCount()), cols_(grid.ColCount()) {}

int GridModel::rowCount(const QModelIndex& parent) const {
    // Cells of a table have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

bool GridModel::IsFixed(const QModelIndex& index) const {
    return index.row() < grid_.FixedRows() || index.column() < grid_.FixedCols();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        return QString::fromStdString(grid_.Cell(index.column(), index.row()));
    }
    if (role == Qt::BackgroundRole && IsFixed(index)) {
        return QApplication::palette().brush(QPalette::Button);
    }
    return {};
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Tested against the grid's counts, not the cached ones: the grid may have shrunk since the
    // last Sync while the view still holds an index into the old size.
    if (role != Qt::EditRole || !index.isValid() || index.row() >= grid_.RowCount() ||
        index.column() >= grid_.ColCount()) {
        return false;
    }
    grid_.SetCell(index.column(), index.row(), value.toString().toStdString());
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Three conditions must hold: editing is on, the column is among the first editableColumns_,
    // and the cell is not fixed.
    if (editable_ && index.column() < editableColumns_ && !IsFixed(index)) {
        result |= Qt::ItemIsEditable;
    }
    return result;
}

void GridModel::Sync() {
    const int rows = grid_.RowCount();
    const int cols = grid_.ColCount();
    if (rows < rows_) {
        // Qt takes the first and last row, both included: going from 12 rows to 2 removes 2 to 11.
        // The count changes between begin and end, as Qt requires.
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    } else if (rows > rows_) {
        // New rows are added at the end: from 3 to 12 rows, 3 to 11 are inserted.
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
    if (cols < cols_) {
        beginRemoveColumns({}, cols, cols_ - 1);
        cols_ = cols;
        endRemoveColumns();
    } else if (cols > cols_) {
        beginInsertColumns({}, cols_, cols - 1);
        cols_ = cols;
        endInsertColumns();
    }
    // Cells written directly to the grid sent no signal, so the whole table is reported as
    // changed.
    emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

StringGrid::StringGrid(Zdyzh::Grid grid, QWidget* parent)
    : QTableView(parent), grid_(std::move(grid)), model_(grid_) {
    setModel(&model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Lets columns be narrower than the style's usual minimum.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control, as it does everywhere else in the window.
    setTabKeyNavigation(false);
    ApplyColWidths();
}

void StringGrid::Sync() {
    // Resizing the model and setting the current index both call currentChanged. The flag keeps
    // those calls from overwriting the grid's own cursor, which is the one to be shown here.
    syncing_ = true;
    model_.Sync();
    // Comes after the model's Sync, since it goes through the columns the model now reports.
    ApplyColWidths();
    if (grid_.Row() < model_.rowCount() && grid_.Col() < model_.columnCount()) {
        setCurrentIndex(model_.index(grid_.Row(), grid_.Col()));
    }
    syncing_ = false;
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Moves by the user are copied to the grid, unless the index lies beyond a grid that has
    // shrunk but is not yet synced.
    if (!syncing_ && current.isValid() && current.row() < grid_.RowCount() &&
        current.column() < grid_.ColCount()) {
        grid_.SetCol(current.column());
        grid_.SetRow(current.row());
    }
}

void StringGrid::MoveToNextCell() {
    // MoveNext is the step Qt uses for Tab: it passes over hidden columns and goes on to the next
    // row at the end of one.
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid()) {
        setCurrentIndex(next);
    }
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // While a cell is being edited, Enter is left to the editor, and closeEditor makes the move.
    // In a grid that is not editable, Enter keeps its usual handling.
    if (enter && state() != EditingState && editTriggers() != NoEditTriggers) {
        MoveToNextCell();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The editor is closed first, so the move starts from a cell no longer being edited.
    QTableView::closeEditor(editor, hint);
    // Enter ends an edit by submitting it: the next cell follows, ready for typing.
    if (hint == QAbstractItemDelegate::SubmitModelCache) {
        MoveToNextCell();
    }
}

void StringGrid::SetEditable(bool editable, int columns) {
    // Both settings are needed: the model's flags say which cells may be edited, the view's
    // triggers say which actions open an editor.
    model_.SetEditable(editable, columns);
    setEditTriggers(editable
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

void StringGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = width;
    // A new default also drops the widths set for single columns, so SetColWidth has to be called
    // after this.
    colWidths_.clear();
    ApplyColWidths();
}

void StringGrid::SetColWidth(int col, int width) {
    colWidths_[col] = width;
    ApplyColWidths();
}

int StringGrid::ColWidth(int col) const {
    const auto found = colWidths_.find(col);
    return found == colWidths_.end() ? defaultColWidth_ : found->second;
}

void StringGrid::SetDefaultRowHeight(int height) {
    // The minimum is lifted first so that it does not stand in the way of a low row.
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(height);
}

void StringGrid::ApplyColWidths() {
    // Columns that the grid dropped lose their widths, as they would in the grid itself.
    colWidths_.erase(colWidths_.lower_bound(grid_.ColCount()), colWidths_.end());
    horizontalHeader()->setDefaultSectionSize(defaultColWidth_);
    // A width of 0 or 1 hides the column, and a larger one shows it again.
    for (int col = 0; col < model_.columnCount(); ++col) {
        // The ledger's row numbers stand in a column 1 pixel wide: out of reach of the keys.
        setColumnHidden(col, ColWidth(col) <= 1);
        setColumnWidth(col, ColWidth(col));
    }
}

} // namespace widgets
