#pragma once
// The two histories every deposit calculation rests on. The rate table is the text of the grid
// the rate file was read into: row 0 heads each rate column with its term code ("C0" demand,
// "C3", "C12", ...), data rows from row 2 hold year, month, day in columns 1 to 3 and the rates.
// The tax table is two arrays of the dates from which a tax rate applies and the rates, closed
// by an end sentinel.

#include "Zdyzh/Grid.h"
#include "rtl/dates.h"
#include "rtl/errors.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rates {

constexpr rtl::DateSerial kTaxSentinelDate = 800000;

struct TaxTable {
    std::vector<rtl::DateSerial> dates;
    std::vector<long double> rates;
};

// Which rows a date sees: those dated strictly before it (the program's own rule: a change takes
// effect after its date), or those dated on or before it (the banks' rule: a change is in force
// on its date).
enum class EffectiveDay { After, On };

// Whose rate a column holds. A rate file may carry the columns of several products.
enum class RateProduct {
    Deposit,    // lump-sum time deposits by term, and demand deposits as term 0
    Instalment, // 零存整取, 整存零取 and 存本取息, one common rate by term
    Notice,     // notice deposits, by the days of notice
    LargeCd,    // large-denomination certificates, by term
};

// What a rate lookup asks for: a product and its term (months for the deposits).
struct RateKey {
    RateProduct product = RateProduct::Deposit;
    int term = 0;
};

// The heading of the key's column: "C<months>" for the deposits, "L<months>" for the instalment
// products, "T<days>" for notice deposits, "D<months>" for large certificates.
std::string ColumnCode(const RateKey& key);

// The rate table does not know the rate: no column for it, no row before the date, or an empty
// cell (a change whose figure was not recorded).
class NoRate : public rtl::Exception {
  public:
    using Exception::Exception;
};

// A cell that must hold a number does not. It is the run-time library's conversion error, and
// also says which line and what it should be: "第N行的“X”不是利率" (N the line of a .dhf file).
class BadCell : public rtl::EConvertError {
  public:
    BadCell(const rtl::EConvertError& error, std::string explained)
        : EConvertError(error), explained_(std::move(explained)) {}
    const std::string& Explained() const { return explained_; }

  private:
    std::string explained_;
};

// A rate table read once for many lookups, which give what lookups on the table give, errors
// included: each row's date and each rate cell is read the first time a lookup reaches it, and
// the columns of each heading once. Not to be shared between threads.
class RateIndex {
  public:
    explicit RateIndex(const Zdyzh::Grid& table);
    const Zdyzh::Grid& Table() const { return table_; }
    rtl::DateSerial RowDateOf(int row) const;
    long double RateOf(int col, int row) const;
    // The first column after `after` headed with the key's code; -1 when none is.
    int Column(const RateKey& key, int after) const;
    // The bottom-most row whose date is before seen; -1 when none is.
    int RowBefore(rtl::DateSerial seen) const;

  private:
    // The columns headed with a key's code, in order.
    struct KeyColumns {
        RateKey key;
        std::vector<int> columns;
    };

    const Zdyzh::Grid& table_;
    mutable std::vector<std::optional<rtl::DateSerial>> dates_;
    mutable std::vector<std::optional<long double>> rates_;
    mutable std::vector<KeyColumns> columns_;
    // The rows' dates from the first rate row on, when all read and are in order; empty when not;
    // none before the first lookup.
    mutable std::optional<std::vector<rtl::DateSerial>> datesInOrder_;
};

// A deposit term in words: "活期", "三个月期", "一年期", "9个月期".
std::string TermWords(int months);

// The annual rate in per cent for the key and the date: the bottom-most row of the first column
// headed with the key's code that the date sees. When no column answers, or the cell is empty,
// raises NoRate naming the term in words and the date.
long double RateInForce(const Zdyzh::Grid& rateTable, rtl::DateSerial date, const RateKey& key,
                        EffectiveDay effective = EffectiveDay::After);
long double RateInForce(const RateIndex& rateTable, rtl::DateSerial date, const RateKey& key,
                        EffectiveDay effective = EffectiveDay::After);
// A deposit term of that many months (0: the demand rate).
long double RateInForce(const Zdyzh::Grid& rateTable, rtl::DateSerial date, int months,
                        EffectiveDay effective = EffectiveDay::After);

// The rate a product's certificate carries for the key on the date, or nothing when the table
// does not know it: no column for the key, the date before the first row, or an empty cell (the
// rate changed that day to a value nobody recorded). An older value is never carried over.
std::optional<long double> ListedRate(const Zdyzh::Grid& rateTable, rtl::DateSerial date,
                                      const RateKey& key,
                                      EffectiveDay effective = EffectiveDay::After);
std::optional<long double> ListedRate(const RateIndex& rateTable, rtl::DateSerial date,
                                      const RateKey& key,
                                      EffectiveDay effective = EffectiveDay::After);

// The date of the rate table's last row, from which on its rates are the latest it knows; 0 for
// a table without rows.
rtl::DateSerial LastRowDate(const Zdyzh::Grid& rateTable);

// Slot r - 2 of each array gets the date and rate of grid row r, for every row from 2 on.
void FillTaxTable(const Zdyzh::Grid& taxGrid, std::span<rtl::DateSerial> dates,
                  std::span<long double> rates);

// One slot per data row of the tax grid plus the sentinel (800000, rate 0).
TaxTable BuildTaxTable(const Zdyzh::Grid& taxGrid);

// The tax on interest earned from start to end: the interest is shared out by days over the tax
// periods the span crosses, each share taxed at its period's rate. A span that starts before the
// first tax date bears no tax.
long double TaxOnInterest(rtl::DateSerial start, rtl::DateSerial end, long double interest,
                          std::span<const rtl::DateSerial> dates,
                          std::span<const long double> rates);

} // namespace rates
