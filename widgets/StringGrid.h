#pragma once
// A string grid: a table view over a Zdyzh::Grid. The core writes the Grid directly; Sync() then
// tells the view what changed. Fixed rows are drawn as headings and cannot be edited; the other
// cells can be edited when the grid allows it. Column widths are the grid's own: a default width
// and widths given to single columns; a column of width 1 or less takes no focus. The current
// cell is the grid's: the core's moves show on Sync, and the user's moves are written back. Tab
// leaves the grid; Enter moves to the next cell.

#include "Zdyzh/Grid.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <limits>

#include <map>

namespace widgets {

class GridModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit GridModel(Zdyzh::Grid& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Cells of the columns before `columns` take typing, the fixed ones excepted.
    void SetEditable(bool editable, int columns) {
        editable_ = editable;
        editableColumns_ = columns;
    }
    // Brings the model's counts and cells up to the grid's.
    void Sync();

  private:
    bool IsFixed(const QModelIndex& index) const;

    Zdyzh::Grid& grid_;
    int rows_;
    int cols_;
    bool editable_ = false;
    int editableColumns_ = 0;
};

class StringGrid : public QTableView {
    Q_OBJECT

  public:
    StringGrid(Zdyzh::Grid grid, QWidget* parent);

    Zdyzh::Grid& Cells() { return grid_; }
    const Zdyzh::Grid& Cells() const { return grid_; }
    void Sync();

    // Typing goes into the cells of the columns before `columns` (all of them by default); the
    // columns after hold figures the program works out.
    void SetEditable(bool editable, int columns = std::numeric_limits<int>::max());
    int DefaultColWidth() const { return defaultColWidth_; }
    // Every column becomes this wide; widths given to single columns are dropped.
    void SetDefaultColWidth(int width);
    void SetColWidth(int col, int width);
    int ColWidth(int col) const;
    void SetDefaultRowHeight(int height);

  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    void ApplyColWidths();
    void MoveToNextCell();

    Zdyzh::Grid grid_;
    bool syncing_ = false;
    GridModel model_;
    int defaultColWidth_ = 64;
    std::map<int, int> colWidths_;
};

} // namespace widgets
