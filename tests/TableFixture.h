#pragma once
// Grids in the arrangement the table reader leaves: headings in row 0, titles in row 1, data
// rows from row 2 over columns 1 on.

#include "Zdyzh/Grid.h"

#include <string>
#include <vector>

inline Zdyzh::Grid MakeTable(const std::vector<std::string>& headings,
                             const std::vector<std::vector<std::string>>& rows) {
    Zdyzh::Grid grid(static_cast<int>(headings.size()) + 1, static_cast<int>(rows.size()) + 2, 0,
                     0);
    for (std::size_t col = 0; col < headings.size(); ++col) {
        grid.SetCell(static_cast<int>(col) + 1, 0, headings[col]);
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t col = 0; col < rows[row].size(); ++col) {
            grid.SetCell(static_cast<int>(col) + 1, static_cast<int>(row) + 2, rows[row][col]);
        }
    }
    return grid;
}
