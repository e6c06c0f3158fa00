/*
 * Lays a schedule out as one heading row and four text cells for each row after it. Rows go
 * through a writer that fills the grid from top to bottom; Begin sizes the grid and resets the row
 * counter, so it must come before the first Add. The same writer serves a schedule still being
 * worked out and one already finished.
 */
#include "calc/ScheduleGrid.h"

#include "calc/Catalogue.h"
#include "rtl/convert.h"
#include "rtl/money.h"

namespace calc {

namespace {

constexpr int kColumns = 4;

} // namespace

std::vector<std::string> ScheduleCells(const ScheduleRow& row) {
    // Total and fee rows leave the rate cell blank, so that no figure there is read as a rate.
    const bool rateless = row.kind == RowKind::Total || row.kind == RowKind::Fee;
    return {row.label, rateless ? std::string() : rtl::FormatMoney(row.rate),
            rtl::FormatMoney(row.interest), rtl::FormatMoney(row.tax)};
}

void ScheduleGridWriter::Begin(const Product& product, int terms) {
    grid_.SetRowCount(terms + 3);
    grid_.EmptyRows(1);
    const char* headings[kColumns] = {product.firstHeading, "年利率(%)", "税前利息(元)",
                                      "利息税(元)"};
    for (int col = 0; col < kColumns; ++col) {
        grid_.SetCell(col, 0, headings[col]);
    }
    nextRow_ = 1;
}

void ScheduleGridWriter::Add(const ScheduleRow& row) {
    grid_.SetRowCells(nextRow_++, ScheduleCells(row));
}

void ScheduleGridWriter::Refuse() {
    grid_.EmptyRows(0);
}

Zdyzh::Grid ScheduleGrid(const TermOutcome& outcome) {
    Zdyzh::Grid grid(kColumns, 1, 0, 1);
    ScheduleGridWriter writer(grid);
    // Begin adds 3 to the terms, so 5 result rows count as 3 terms and get 6 grid rows: the
    // heading and all 5.
    const int terms = static_cast<int>(outcome.rows.size()) - 2;
    writer.Begin(*outcome.product, terms);
    for (const ScheduleRow& row : outcome.rows) {
        writer.Add(row);
    }
    return grid;
}

TermOutcome CalcTimeDeposit(const Inputs& inputs, const Tables& tables, Zdyzh::Grid& grid) {
    ScheduleGridWriter writer(grid);
    return ProductOf(DepositType::Time).schedule(inputs, tables, writer);
}

TermOutcome CalcFlexibleDeposit(const Inputs& inputs, const Tables& tables, Zdyzh::Grid& grid) {
    ScheduleGridWriter writer(grid);
    return ProductOf(DepositType::Flexible).schedule(inputs, tables, writer);
}

} // namespace calc
