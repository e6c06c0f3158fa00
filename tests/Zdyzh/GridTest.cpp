/*
 * Holds Zdyzh::Grid to its rules on small grids: the default sizes, what resizing does to cells,
 * and which indexes are accepted. Reading outside the grid gives an empty text, while writing
 * there or moving the current cell there raises an error whose text GridError hands to the test.
 * Cells are addressed by column first, then row.
 */
#include "Zdyzh/Grid.h"
#include "rtl/errors.h"

#include <gtest/gtest.h>

namespace {

using Zdyzh::Grid;

// Catches only the grid's own exception type; an error of another kind escapes and fails the test.
std::string GridError(const std::function<void()>& action) {
    try {
        action();
    } catch (const rtl::EInvalidGridOperation& e) {
        return e.what();
    }
    return "no error";
}

TEST(Grid, startsWithTheStringGridDefaults) {
    const Grid grid;
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.Cell(4, 4), "");
}

TEST(Grid, shrinkingDiscardsCellsAndGrowingBringsEmptyOnes) {
    Grid grid(3, 3, 0, 0);
    grid.SetCell(2, 2, "corner");
    grid.SetCell(1, 1, "kept");
    // Shrinking and then growing again would bring "corner" back if its cell had only been hidden;
    // (1, 1) stays inside the 2 by 2 grid.
    grid.SetRowCount(2);
    grid.SetColCount(2);
    EXPECT_EQ(grid.Cell(2, 2), "");
    grid.SetRowCount(3);
    grid.SetColCount(3);
    EXPECT_EQ(grid.Cell(2, 2), "");
    EXPECT_EQ(grid.Cell(1, 1), "kept");
}

TEST(Grid, cellsOutsideTheCountsReadEmpty) {
    Grid grid(2, 2, 0, 0);
    EXPECT_EQ(grid.Cell(5, 0), "");
    EXPECT_EQ(grid.Cell(0, 5), "");
    EXPECT_EQ(grid.Cell(-1, -1), "");
}

TEST(Grid, countsBelowOneBecomeOneAndPullFixedAndCurrentInside) {
    Grid grid(5, 5, 1, 1);
    grid.SetCol(4);
    grid.SetRow(4);
    grid.SetRowCount(0);
    grid.SetColCount(-3);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.ColCount(), 1);
    // With one row left the fixed count has to fall to 0 to stay below it.
    EXPECT_EQ(grid.FixedRows(), 0);
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.Row(), 0);
}

TEST(Grid, fixedCountsMustStayBelowTheCounts) {
    Grid grid(3, 3, 0, 0);
    EXPECT_EQ(GridError([&] { grid.SetFixedRows(3); }),
              "Fixed row count must be less than row count");
    EXPECT_EQ(GridError([&] { grid.SetFixedCols(3); }),
              "Fixed column count must be less than column count");
    grid.SetFixedRows(2);
    EXPECT_EQ(grid.FixedRows(), 2);
}

TEST(Grid, currentCellAndWritesOutsideTheGrid_areOutOfRange) {
    Grid grid(3, 3, 0, 0);
    EXPECT_EQ(GridError([&] { grid.SetCol(3); }), "Grid index out of range");
    EXPECT_EQ(GridError([&] { grid.SetRow(-1); }), "Grid index out of range");
    EXPECT_EQ(GridError([&] { grid.SetCell(0, 3, "x"); }), "Grid index out of range");
    grid.SetCol(2);
    grid.SetRow(2);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 2);
}

TEST(Grid, settingARowEmptiesItsOtherCellsAndDropsExtraTexts) {
    Grid grid(3, 2, 0, 0);
    grid.SetCell(2, 1, "old");
    // Three columns leave no place for "d"; the shorter row below must also clear "b" and "c".
    grid.SetRowCells(1, {"a", "b", "c", "d"});
    EXPECT_EQ(grid.Cell(2, 1), "c");
    grid.SetRowCells(1, {"x"});
    EXPECT_EQ(grid.Cell(0, 1), "x");
    EXPECT_EQ(grid.Cell(1, 1), "");
    EXPECT_EQ(grid.Cell(2, 1), "");
}

} // namespace
