/*
 * Turns a worked-out schedule and the rate tables into the points that charts plot. ChartsOf picks
 * one rate column from the schedule's rows, then gathers that column's history, the legs and the
 * running value. Nothing is kept between calls, so each function also works alone.
 */
#include "calc/ChartSeries.h"

#include "calc/RateSetTable.h"
#include "calc/Tables.h"
#include "rtl/convert.h"

namespace calc {

std::vector<RatePoint> RateHistory(const Tables& tables, const rates::RateKey& key) {
    // The index must be built on the table chosen here, since the column and row numbers below are
    // read against it.
    const Zdyzh::Grid& table =
        key.product == rates::RateProduct::Deposit ? tables.rates : tables.ProductRates();
    const rates::RateIndex index(table);
    const int col = index.Column(key, 0);
    std::vector<RatePoint> points;
    if (col < 0) {
        return points;
    }
    for (int row = kRateHeadingRows; row < table.RowCount(); ++row) {
        RatePoint point{index.RowDateOf(row), std::nullopt};
        // A blank cell still gives a point, without a rate, so the earlier rate does not seem to
        // run on.
        if (!table.CellView(col, row).empty()) {
            point.rate = index.RateOf(col, row);
        }
        points.push_back(point);
    }
    return points;
}

std::string RateHistoryName(const rates::RateKey& key) {
    switch (key.product) {
    case rates::RateProduct::Deposit:
        return rates::TermWords(key.term);
    case rates::RateProduct::Instalment:
        return "零存整取等" + rates::TermWords(key.term);
    case rates::RateProduct::Notice:
        return rtl::IntToStr(key.term) + "天通知";
    case rates::RateProduct::LargeCd:
        return "大额存单" + rates::TermWords(key.term);
    }
    return rates::ColumnCode(key);
}

std::vector<LegMark> LegsOf(const TermOutcome& outcome) {
    std::vector<LegMark> legs;
    for (const ScheduleRow& row : outcome.rows) {
        if (row.kind != RowKind::Total && row.kind != RowKind::Fee) {
            legs.push_back({row.label, row.start, row.end, row.rate});
        }
    }
    return legs;
}

std::vector<BalancePoint> BalanceOver(const TermOutcome& outcome, long double amount) {
    std::vector<BalancePoint> points;
    long double balance = amount;
    for (const ScheduleRow& row : outcome.rows) {
        if (row.kind == RowKind::Total) {
            continue;
        }
        if (points.empty()) {
            points.push_back({row.start, balance});
        }
        // Interest accumulates: 10000 with interest 100 and tax 5 gives 10095, and the next row
        // adds to that.
        balance += row.interest - row.tax;
        points.push_back({row.end, balance});
    }
    return points;
}

ScheduleCharts ChartsOf(const TermOutcome& outcome, long double amount, const Tables& tables) {
    ScheduleCharts charts;
    // Term 0 stays when no row has a term; otherwise the first such row decides, whatever later
    // rows hold.
    charts.key = {rates::RateProduct::Deposit, 0};
    for (const ScheduleRow& row : outcome.rows) {
        if (row.termMonths > 0) {
            charts.key.term = row.termMonths;
            break;
        }
    }
    charts.history = RateHistory(tables, charts.key);
    charts.legs = LegsOf(outcome);
    charts.balance = BalanceOver(outcome, amount);
    return charts;
}

} // namespace calc
