/*
 * Checks, edits, stores and applies a saver's own rates. The edits take the list by value and hand
 * back a changed one, kept in ascending date order with one row to a date; the grid form and its
 * reader share a layout of two heading rows above the data. Merging writes each row over the set's
 * tables in place, putting in a table row where the date has none. It relies on the list's order
 * and passes over codes it cannot find, so an unknown code is reported only by the row check.
 */
#include "calc/OwnRates.h"

#include "calc/ScheduleDates.h"
#include "rates/Rates.h"
#include "rtl/convert.h"
#include "rtl/errors.h"

#include <algorithm>

namespace calc {

namespace {

// Both ends count: 0 and 30 pass, 30.01 does not. The message in CheckOwnRate spells out the same
// limits and has to change with this.
constexpr long double kHighestRate = 30;

bool IsRate(const std::string& rate) {
    // Let through before parsing, since "?" is no number and would end in the catch.
    if (rate == kUnknownOwnRate) {
        return true;
    }
    try {
        const long double value = rtl::StrToFloat(rate);
        return value >= 0 && value <= kHighestRate;
    } catch (const rtl::EConvertError&) {
        return false;
    }
}

// The first heading's column for the code; 0 when none.
int ColumnOf(const Zdyzh::Grid& table, const std::string& code) {
    for (int col = kFirstRateColumn; col < table.ColCount(); ++col) {
        if (table.CellView(col, 0) == code) {
            return col;
        }
    }
    // 0 can mean none because the search starts at kFirstRateColumn, past the row number and the
    // date.
    return 0;
}

std::vector<std::string> RowCells(const Zdyzh::Grid& table, int row) {
    std::vector<std::string> cells;
    for (int col = 0; col < table.ColCount(); ++col) {
        cells.push_back(table.Cell(col, row));
    }
    return cells;
}

// The table's row for the date: the one dated that day, or one put in after the last row before
// it, carrying that row's rates.
int RowForDate(Zdyzh::Grid& table, const rtl::Ymd& date) {
    // The index is consulted only before the table is changed below. The scan stops at the first
    // row not earlier than the day, so the rows must be in ascending date order.
    const rates::RateIndex index(table);
    const rtl::DateSerial day = Serial(date);
    int at = kRateHeadingRows;
    while (at < table.RowCount() && index.RowDateOf(at) < day) {
        ++at;
    }
    if (at < table.RowCount() && index.RowDateOf(at) == day) {
        return at;
    }
    std::vector<std::string> added(static_cast<std::size_t>(table.ColCount()));
    // A date before the first data row has nothing to inherit: its other rates stay blank.
    if (at > kRateHeadingRows) {
        added = RowCells(table, at - 1);
    }
    added[1] = rtl::IntToStr(date.year);
    added[2] = rtl::IntToStr(date.month);
    added[3] = rtl::IntToStr(date.day);
    // Numbered as the reader numbers rows: the first data row is 1.
    table.SetRowCount(table.RowCount() + 1);
    // From the bottom up, so that each row is copied before it is overwritten. With data in rows 2
    // to 4 and at = 3, row 4 moves to 5 as number 4, row 3 moves to 4 as number 3, and the new row
    // 3 takes number 2.
    for (int row = table.RowCount() - 1; row > at; --row) {
        std::vector<std::string> moved = RowCells(table, row - 1);
        moved[0] = rtl::IntToStr(row - 1);
        table.SetRowCells(row, moved);
    }
    added[0] = rtl::IntToStr(at - 1);
    table.SetRowCells(at, added);
    return at;
}

void MergeRow(const OwnRateRow& own, Zdyzh::Grid& table) {
    const bool touches = std::any_of(own.rates.begin(), own.rates.end(), [&](const OwnRate& rate) {
        return ColumnOf(table, rate.code) != 0;
    });
    // Checked before RowForDate, which may put a row in: a table with none of these columns would
    // otherwise gain a dated row that changes nothing.
    if (!touches) {
        return;
    }
    const int row = RowForDate(table, own.date);
    for (const OwnRate& rate : own.rates) {
        if (const int col = ColumnOf(table, rate.code)) {
            // The blank overwrites a rate inherited from the row before, which would otherwise
            // still be in force.
            table.SetCell(col, row, rate.rate == kUnknownOwnRate ? "" : rate.rate);
        }
    }
}

} // namespace

void CheckOwnRate(const std::string& rate) {
    if (!IsRate(rate)) {
        throw rtl::Exception("利率“" + rtl::EscapedText(rate) + "”不是0到30之间的数");
    }
}

void CheckOwnRow(const OwnRateRow& row, const std::vector<RateSetColumn>& columns,
                 const std::string& setName) {
    if (row.rates.empty()) {
        throw rtl::Exception(rtl::IsoDate(row.date) + "没有给出利率");
    }
    for (const OwnRate& rate : row.rates) {
        // MergeRow skips a code without a column silently, so a mistyped one has to be caught
        // here.
        if (std::none_of(columns.begin(), columns.end(),
                         [&](const RateSetColumn& column) { return column.code == rate.code; })) {
            throw rtl::Exception(setName + "没有" + rtl::EscapedText(rate.code) + "列");
        }
        CheckOwnRate(rate.rate);
    }
}

OwnRates WithOwnRow(OwnRates own, const OwnRateRow& row) {
    // The first row not earlier than the new one: either the same date, or the place where
    // inserting keeps the order.
    auto at = std::find_if(own.begin(), own.end(), [&](const OwnRateRow& kept) {
        return Serial(kept.date) >= Serial(row.date);
    });
    if (at == own.end() || at->date != row.date) {
        own.insert(at, row);
        return own;
    }
    // Same date: merged code by code. C12 given over a row holding C12 and C24 replaces C12 and
    // leaves C24 as it was.
    for (const OwnRate& rate : row.rates) {
        auto same = std::find_if(at->rates.begin(), at->rates.end(),
                                 [&](const OwnRate& kept) { return kept.code == rate.code; });
        if (same == at->rates.end()) {
            at->rates.push_back(rate);
        } else {
            same->rate = rate.rate;
        }
    }
    return own;
}

OwnRates WithoutOwnRow(OwnRates own, const rtl::Ymd& date) {
    const auto removed =
        std::erase_if(own, [&](const OwnRateRow& row) { return row.date == date; });
    if (removed == 0) {
        throw rtl::Exception("自行添加的利率中没有" + rtl::IsoDate(date) + "的一行");
    }
    return own;
}

Zdyzh::Grid OwnRatesGrid(const OwnRates& own, const std::vector<RateSetColumn>& columns) {
    // The columns in the set's order, those the rows use.
    std::vector<const RateSetColumn*> used;
    for (const RateSetColumn& column : columns) {
        for (const OwnRateRow& row : own) {
            if (std::any_of(row.rates.begin(), row.rates.end(),
                            [&](const OwnRate& rate) { return rate.code == column.code; })) {
                // Points into the caller's columns, which outlive this call. The break adds a
                // column once however many rows use it.
                used.push_back(&column);
                break;
            }
        }
    }
    Zdyzh::Grid grid(static_cast<int>(used.size()) + kFirstRateColumn,
                     static_cast<int>(own.size()) + kRateHeadingRows, 1, kRateHeadingRows);
    // The four leading cells, here and in each data row, fill the columns before kFirstRateColumn;
    // the rates line up only while the two agree.
    std::vector<std::string> codes = {"", "N4.0", "N2.0", "N2.0"};
    std::vector<std::string> names = {"", "年", "月", "日"};
    for (const RateSetColumn* column : used) {
        codes.push_back(column->code);
        names.push_back(column->name);
    }
    grid.SetRowCells(0, codes);
    grid.SetRowCells(1, names);
    int at = kRateHeadingRows;
    for (const OwnRateRow& row : own) {
        std::vector<std::string> cells = {"", rtl::IntToStr(row.date.year),
                                          rtl::IntToStr(row.date.month),
                                          rtl::IntToStr(row.date.day)};
        for (const RateSetColumn* column : used) {
            const auto rate =
                std::find_if(row.rates.begin(), row.rates.end(),
                             [&](const OwnRate& given) { return given.code == column->code; });
            // Blank means the row does not give this rate, while "?" is written as it stands, so
            // OwnRatesOf can tell the two apart.
            cells.push_back(rate == row.rates.end() ? "" : rate->rate);
        }
        grid.SetRowCells(at++, cells);
    }
    return grid;
}

OwnRates OwnRatesOf(const Zdyzh::Grid& grid) {
    const rates::RateIndex index(grid);
    OwnRates own;
    for (int row = kRateHeadingRows; row < grid.RowCount(); ++row) {
        rtl::DateSerial day = 0;
        try {
            day = index.RowDateOf(row);
        } catch (const rates::BadCell& bad) {
            throw rtl::Exception(bad.Explained());
        }
        OwnRateRow read{rtl::DecodeDate(day), {}};
        for (int col = kFirstRateColumn; col < grid.ColCount(); ++col) {
            const std::string rate = grid.Cell(col, row);
            if (rate.empty()) {
                continue;
            }
            if (!IsRate(rate)) {
                // Counted from 1 with the headings included, so the first data row is reported as
                // row 3.
                throw rtl::Exception("第" + rtl::IntToStr(row + 1) + "行的“" +
                                     rtl::EscapedText(rate) + "”不是利率");
            }
            read.rates.push_back({grid.Cell(col, 0), rate});
        }
        // Going through WithOwnRow sorts rows that are out of order and joins those of one date,
        // the lower row winning where both give a code.
        own = WithOwnRow(std::move(own), read);
    }
    return own;
}

// Date order matters: a row put in copies the one before it. With C12 changed in March and C24 in
// June, the June row inherits March's C12; merged the other way round, it would carry the set's
// old one.
void MergeOwnRates(const OwnRates& own, Zdyzh::Grid& rates, Zdyzh::Grid* productRates) {
    for (const OwnRateRow& row : own) {
        MergeRow(row, rates);
        if (productRates) {
            MergeRow(row, *productRates);
        }
    }
}

} // namespace calc
