#pragma once
// Round rates that can be checked by hand: from 1990 demand 0.72, three months 2.00, six months
// 2.40, one year 3.00 (4.00 from 1 January 2007 on), two years 3.60, three years 4.20, five
// years 4.80. Interest tax 20 per cent from 2000 on, nothing before.

#include "../TableFixture.h"
#include "calc/ScheduleGrid.h"
#include "rates/Rates.h"

#include <gtest/gtest.h>

using Cells = std::vector<std::string>;

class ScheduleTest : public testing::Test {
  protected:
    calc::TermOutcome Time(const std::string& amount, rtl::Ymd deposit, rtl::Ymd withdrawal,
                           int term = 12, bool rollover = true) {
        return calc::CalcTimeDeposit({amount, deposit, withdrawal, term, rollover},
                                     {rateTable, taxTable}, grid);
    }

    calc::TermOutcome Flexible(const std::string& amount, rtl::Ymd deposit, rtl::Ymd withdrawal) {
        return calc::CalcFlexibleDeposit({amount, deposit, withdrawal}, {rateTable, taxTable},
                                         grid);
    }

    Cells Row(int row) const {
        Cells cells;
        for (int col = 0; col < grid.ColCount(); ++col) {
            cells.push_back(grid.Cell(col, row));
        }
        return cells;
    }

    std::string Error(const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }

    const Zdyzh::Grid rateTable =
        MakeTable({"N4.0", "N2.0", "N2.0", "C0", "C3", "C6", "C12", "C24", "C36", "C60"},
                  {{"1990", "1", "1", "0.72", "2.00", "2.40", "3.00", "3.60", "4.20", "4.80"},
                   {"2007", "1", "1", "0.72", "2.00", "2.40", "4.00", "3.60", "4.20", "4.80"}});
    const rates::TaxTable taxTable = rates::BuildTaxTable(MakeTable(
        {"N4.0", "N2.0", "N2.0", "N5.2"}, {{"1900", "1", "1", "0"}, {"2000", "1", "1", "20"}}));
    // The result grid of the window's design: 4 columns, 10 rows, one fixed row.
    Zdyzh::Grid grid{4, 10, 0, 1};
};
