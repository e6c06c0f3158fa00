/*
 * Finds the rate in force on a date in a rate table, and works out the tax on interest over a span
 * of days. The rate lookups are templates over a reader: one reads the grid afresh for a single
 * lookup, while the index remembers what it has read, and both go through the same steps from
 * column to row to cell. Parsing failures are turned into errors that quote the line and its text.
 * The tax side is separate: a grid is first unpacked into two parallel arrays closed by a
 * sentinel, which the tax calculation then walks.
 */
#include "rates/Rates.h"

#include "rtl/convert.h"
#include "rtl/errors.h"

#include <algorithm>
#include <cmath>

namespace rates {

namespace {

std::string LineOf(int row) {
    return "第" + rtl::IntToStr(row + 1) + "行";
}

rtl::DateSerial RowDate(const Zdyzh::Grid& grid, int row) {
    try {
        const int year = rtl::StrToInt(grid.Cell(1, row));
        const int month = rtl::StrToInt(grid.Cell(2, row));
        const int day = rtl::StrToInt(grid.Cell(3, row));
        return rtl::EncodeDate(year, month, day);
    } catch (const rtl::EConvertError& error) {
        // The three cells are quoted together, because a date can fail as a whole even when each
        // part is a number.
        throw BadCell(error, LineOf(row) + "的“" + grid.Cell(1, row) + "," + grid.Cell(2, row) +
                                 "," + grid.Cell(3, row) + "”不是年、月、日");
    }
}

// The last argument is the word that ends the message, so rates and tax rates share this one
// conversion.
long double NumberIn(const Zdyzh::Grid& grid, int col, int row, const char* what) {
    try {
        return rtl::StrToFloat(grid.Cell(col, row));
    } catch (const rtl::EConvertError& error) {
        throw BadCell(error, LineOf(row) + "的“" + grid.Cell(col, row) + "”不是" + what);
    }
}

struct CellPlace {
    int col;
    int row;
};

// The bottom-most row whose date is before seen, each date read from the bottom up until one is;
// -1 when none is.
template <typename Reader> int BottomRowBefore(const Reader& reader, rtl::DateSerial seen) {
    // Rows are taken by position, not by latest date: with dates 10, 30, 20 from row 2 on and seen
    // 25, row 4 (date 20) answers. Stopping at the first hit also means that a faulty date above
    // it is not read.
    for (int row = reader.Table().RowCount() - 1; row >= 2; --row) {
        if (reader.RowDateOf(row) < seen) {
            return row;
        }
    }
    return -1;
}

// The table read cell by cell, as each lookup reaches it.
class TableReader {
  public:
    explicit TableReader(const Zdyzh::Grid& table) : table_(table) {}
    const Zdyzh::Grid& Table() const { return table_; }
    rtl::DateSerial RowDateOf(int row) const { return RowDate(table_, row); }
    long double RateOf(int col, int row) const { return NumberIn(table_, col, row, "利率"); }
    int Column(const RateKey& key, int after) const {
        const std::string code = ColumnCode(key);
        // Starting from after = 0 skips column 0, which holds no rate.
        for (int col = after + 1; col < table_.ColCount(); ++col) {
            if (table_.CellView(col, 0) == code) {
                return col;
            }
        }
        return -1;
    }
    int RowBefore(rtl::DateSerial seen) const { return BottomRowBefore(*this, seen); }

  private:
    const Zdyzh::Grid& table_;
};

// The cell of the bottom-most row the date sees, in the first column headed with the key's code
// that has one.
template <typename Reader>
std::optional<CellPlace> CellInForce(const Reader& reader, rtl::DateSerial date, const RateKey& key,
                                     EffectiveDay effective) {
    // The row search compares strictly, so adding a day is what lets in a row dated on the day
    // itself. For date 100 and a row dated 100, On gives 100 < 101 and the row counts; After gives
    // 100 < 100 and it does not.
    const rtl::DateSerial seen = effective == EffectiveDay::On ? date + 1 : date;
    for (int col = reader.Column(key, 0); col >= 0; col = reader.Column(key, col)) {
        if (const int row = reader.RowBefore(seen); row >= 0) {
            return CellPlace{col, row};
        }
    }
    return std::nullopt;
}

template <typename Reader>
std::optional<long double> ListedRateIn(const Reader& reader, rtl::DateSerial date,
                                        const RateKey& key, EffectiveDay effective) {
    const std::optional<CellPlace> cell = CellInForce(reader, date, key, effective);
    // The empty cell has to be caught before RateOf, which would try to convert it to a number.
    // The search does not go on to an older row, so an unrecorded change is not answered with an
    // outdated rate.
    if (!cell || reader.Table().CellView(cell->col, cell->row).empty()) {
        return std::nullopt;
    }
    return reader.RateOf(cell->col, cell->row);
}

template <typename Reader>
long double RateInForceIn(const Reader& reader, rtl::DateSerial date, const RateKey& key,
                          EffectiveDay effective) {
    if (const std::optional<long double> rate = ListedRateIn(reader, date, key, effective)) {
        return *rate;
    }
    throw NoRate("利率表中没有" + TermWords(key.term) + "在" + rtl::IsoDate(rtl::DecodeDate(date)) +
                 (effective == EffectiveDay::On ? "当日及以前的利率" : "以前的利率"));
}

} // namespace

std::string ColumnCode(const RateKey& key) {
    // Each product's columns have a letter of their own, in RateProduct's order.
    constexpr char kLetters[] = {'C', 'L', 'T', 'D'};
    // The enum's value is the index into the letters, so a new product needs its letter at the
    // matching position. Deposit with term 3 gives "C3".
    return kLetters[static_cast<int>(key.product)] + rtl::IntToStr(key.term);
}

long double RateInForce(const Zdyzh::Grid& rateTable, rtl::DateSerial date, int months,
                        EffectiveDay effective) {
    return RateInForce(rateTable, date, RateKey{RateProduct::Deposit, months}, effective);
}

std::string TermWords(int months) {
    switch (months) {
    case 0:
        return "活期";
    case 3:
        return "三个月期";
    case 6:
        return "六个月期";
    case 12:
        return "一年期";
    case 24:
        return "二年期";
    case 36:
        return "三年期";
    case 60:
        return "五年期";
    default:
        return rtl::IntToStr(months) + "个月期";
    }
}

long double RateInForce(const Zdyzh::Grid& rateTable, rtl::DateSerial date, const RateKey& key,
                        EffectiveDay effective) {
    return RateInForceIn(TableReader(rateTable), date, key, effective);
}

long double RateInForce(const RateIndex& rateTable, rtl::DateSerial date, const RateKey& key,
                        EffectiveDay effective) {
    return RateInForceIn(rateTable, date, key, effective);
}

std::optional<long double> ListedRate(const Zdyzh::Grid& rateTable, rtl::DateSerial date,
                                      const RateKey& key, EffectiveDay effective) {
    return ListedRateIn(TableReader(rateTable), date, key, effective);
}

std::optional<long double> ListedRate(const RateIndex& rateTable, rtl::DateSerial date,
                                      const RateKey& key, EffectiveDay effective) {
    return ListedRateIn(rateTable, date, key, effective);
}

// Both caches are sized here from the table, which is held by reference: the table must outlive
// the index and keep its size and contents while the index is in use.
RateIndex::RateIndex(const Zdyzh::Grid& table)
    : table_(table), dates_(static_cast<std::size_t>(table.RowCount())),
      rates_(static_cast<std::size_t>(table.RowCount()) *
             static_cast<std::size_t>(table.ColCount())) {}

rtl::DateSerial RateIndex::RowDateOf(int row) const {
    std::optional<rtl::DateSerial>& date = dates_[static_cast<std::size_t>(row)];
    if (!date) {
        // If the date does not read, the slot stays empty, so a later call raises the same error
        // again.
        date = RowDate(table_, row);
    }
    return *date;
}

int RateIndex::RowBefore(rtl::DateSerial seen) const {
    if (!datesInOrder_) {
        // Every date read at once, and kept in order, lets a lookup halve its way to the row; a
        // date that does not read, or one out of order, leaves each lookup to read from the
        // bottom up, meeting the faults as it did.
        datesInOrder_.emplace();
        // An empty list that is present marks a table already tried, so this pass over the rows
        // runs once.
        try {
            for (int row = 2; row < table_.RowCount(); ++row) {
                datesInOrder_->push_back(RowDateOf(row));
            }
        } catch (const std::exception&) {
            datesInOrder_->clear();
        }
        // Equal dates count as sorted; the halving search below still picks the lowest of them, as
        // the bottom-up search does.
        if (!std::is_sorted(datesInOrder_->begin(), datesInOrder_->end())) {
            datesInOrder_->clear();
        }
    }
    if (datesInOrder_->empty()) {
        return BottomRowBefore(*this, seen);
    }
    // lower_bound gives the first date not before seen, so the wanted row is the one ahead of it.
    // Entry 0 is row 2, hence the + 1: for dates 10, 20, 20, 30 and seen 21 the position is 3, and
    // row 4, the second 20, is returned.
    const auto after = std::lower_bound(datesInOrder_->begin(), datesInOrder_->end(), seen);
    return after == datesInOrder_->begin() ? -1
                                           : static_cast<int>(after - datesInOrder_->begin()) + 1;
}

long double RateIndex::RateOf(int col, int row) const {
    // Cells are laid out row by row: in a table of 6 columns, column 4 of row 2 is slot 2 * 6 + 4
    // = 16.
    std::optional<long double>& rate =
        rates_[static_cast<std::size_t>(row) * static_cast<std::size_t>(table_.ColCount()) +
               static_cast<std::size_t>(col)];
    if (!rate) {
        rate = NumberIn(table_, col, row, "利率");
    }
    return *rate;
}

int RateIndex::Column(const RateKey& key, int after) const {
    auto found = std::find_if(columns_.begin(), columns_.end(), [&](const KeyColumns& known) {
        return known.key.product == key.product && known.key.term == key.term;
    });
    if (found == columns_.end()) {
        // Every column headed with the key's code, found the first time the key is asked for.
        const std::string code = ColumnCode(key);
        std::vector<int> headed;
        for (int col = 1; col < table_.ColCount(); ++col) {
            if (table_.CellView(col, 0) == code) {
                headed.push_back(col);
            }
        }
        // A key without columns is stored too, with an empty list, so asking again does not scan
        // the headings again.
        columns_.push_back({key, std::move(headed)});
        // Adding an entry can move the vector's storage, so the iterator is taken anew.
        found = columns_.end() - 1;
    }
    for (const int col : found->columns) {
        if (col > after) {
            return col;
        }
    }
    return -1;
}

rtl::DateSerial LastRowDate(const Zdyzh::Grid& rateTable) {
    // Only the bottom row is looked at, which is the latest date only where the rows are in date
    // order.
    return rateTable.RowCount() > 2 ? RowDate(rateTable, rateTable.RowCount() - 1) : 0;
}

void FillTaxTable(const Zdyzh::Grid& taxGrid, std::span<rtl::DateSerial> dates,
                  std::span<long double> rates) {
    // Neither span is checked for length: the caller must provide at least RowCount() - 2 slots in
    // each.
    for (int row = 2; row < taxGrid.RowCount(); ++row) {
        const auto slot = static_cast<std::size_t>(row - 2);
        dates[slot] = RowDate(taxGrid, row);
        rates[slot] = NumberIn(taxGrid, 4, row, "税率");
    }
}

TaxTable BuildTaxTable(const Zdyzh::Grid& taxGrid) {
    // Two rows are not data and one slot is added for the sentinel: 5 rows give 4 slots, of which
    // 3 are filled from the grid. The lower limit of 1 keeps a slot for the sentinel when the grid
    // is empty.
    const auto slots = static_cast<std::size_t>(std::max(taxGrid.RowCount() - 1, 1));
    TaxTable table{std::vector<rtl::DateSerial>(slots), std::vector<long double>(slots)};
    table.dates.back() = kTaxSentinelDate;
    table.rates.back() = 0;
    FillTaxTable(taxGrid, table.dates, table.rates);
    return table;
}

long double TaxOnInterest(rtl::DateSerial start, rtl::DateSerial end, long double interest,
                          std::span<const rtl::DateSerial> dates,
                          std::span<const long double> rates) {
    // An empty span would divide by zero days further down, so it returns here.
    if (start == end || dates.empty() || end < dates[0]) {
        return 0;
    }
    rtl::DateSerial current = start;
    long double tax = 0;
    // The dates must ascend. Period j runs from its date up to the next one, so the last slot only
    // closes the period before it and its rate is not used. A start before the first date matches
    // no period, and the tax stays 0.
    for (std::size_t j = 0; j + 1 < dates.size(); ++j) {
        if (dates[j] <= current && current < dates[j + 1]) {
            // With periods from day 0 at 20% and from day 100 at 5%, interest of 10 from day 50 to
            // day 150 is cut at 100: 10 * 20 / 100 * 50 / 100 = 1, plus 10 * 5 / 100 * 50 / 100 =
            // 0.25, giving 1.25.
            const rtl::DateSerial stop = std::min(dates[j + 1], end);
            // A period with no tax adds nothing: its share of finite interest is a zero.
            if (rates[j] != 0 || !std::isfinite(interest)) {
                // An end before the start would make the count negative; it is held at 0 days.
                const rtl::DateSerial days = std::max(stop - current, 0);
                tax += interest * rates[j] / 100 * days / (end - start);
            }
            // Moving on to the cut makes the next period match in the next round.
            current = stop;
        }
    }
    return tax;
}

} // namespace rates
