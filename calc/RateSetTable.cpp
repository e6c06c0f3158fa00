/*
 * Merges the deposit rates and the other products' rates into one grid with a row for each day on
 * which either table changes. The columns are listed first, table by table, and the row dates of
 * the tables are gathered into one sorted set. Each day then finds the row in force in each table
 * and copies its cells. The cells are appended in the same order of tables and columns as the
 * headings, so the two loops must stay in step.
 */
#include "calc/RateSetTable.h"

#include "rates/Rates.h"
#include "rtl/dates.h"

#include <algorithm>
#include <set>

namespace calc {

namespace {

// The table's last row dated on or before the day; 0 when none is.
int RowInForce(const rates::RateIndex& table, rtl::DateSerial day) {
    // The scan stops at the first later date, so it relies on rows in ascending order of date. Row
    // 0 is a heading row, which leaves 0 free to mean none.
    int inForce = 0;
    for (int row = kRateHeadingRows; row < table.Table().RowCount() && table.RowDateOf(row) <= day;
         ++row) {
        inForce = row;
    }
    return inForce;
}

} // namespace

std::vector<RateSetColumn> ColumnsOfSet(const Zdyzh::Grid& rates, const Zdyzh::Grid& productRates) {
    std::vector<RateSetColumn> columns;
    std::vector<const Zdyzh::Grid*> sources = {&rates};
    // Compared by address: ProductRates() may hand back the deposit table itself.
    if (&productRates != &rates) {
        sources.push_back(&productRates);
    }
    for (const Zdyzh::Grid* source : sources) {
        for (int col = kFirstRateColumn; col < source->ColCount(); ++col) {
            std::string name = source->Cell(col, 1);
            // The products' table names its terms alone ("三年"): told apart by the code.
            if (std::any_of(columns.begin(), columns.end(),
                            [&name](const RateSetColumn& column) { return column.name == name; })) {
                name += "（" + source->Cell(col, 0) + "）";
            }
            columns.push_back({source->Cell(col, 0), std::move(name)});
        }
    }
    return columns;
}

RateSetTable RateSetInForce(const Tables& tables) {
    // Each table's row dates read once.
    std::vector<rates::RateIndex> sources = {rates::RateIndex(tables.rates)};
    if (&tables.ProductRates() != &tables.rates) {
        sources.emplace_back(tables.ProductRates());
    }
    RateSetTable table;
    table.columns = ColumnsOfSet(tables.rates, tables.ProductRates());
    std::set<rtl::DateSerial> days;
    for (const rates::RateIndex& index : sources) {
        const Zdyzh::Grid& source = index.Table();
        for (int row = kRateHeadingRows; row < source.RowCount(); ++row) {
            // The set sorts the days and keeps a shared one once: changes on days 1 and 5 in one
            // table and 5 and 9 in the other give three rows.
            days.insert(index.RowDateOf(row));
        }
    }
    table.grid = Zdyzh::Grid(static_cast<int>(table.columns.size()) + 1,
                             static_cast<int>(days.size()) + 1, 0, 1);
    std::vector<std::string> headings = {"日期"};
    for (const RateSetColumn& column : table.columns) {
        headings.push_back(column.name);
    }
    table.grid.SetRowCells(0, headings);
    int row = 1;
    for (const rtl::DateSerial day : days) {
        std::vector<std::string> cells = {rtl::IsoDate(rtl::DecodeDate(day))};
        for (const rates::RateIndex& index : sources) {
            const int inForce = RowInForce(index, day);
            for (int col = kFirstRateColumn; col < index.Table().ColCount(); ++col) {
                // A table that starts later than this day still adds its blanks, or the next
                // table's rates would slide under the wrong headings.
                cells.push_back(inForce ? index.Table().Cell(col, inForce) : "");
            }
        }
        table.grid.SetRowCells(row++, cells);
    }
    return table;
}

} // namespace calc
