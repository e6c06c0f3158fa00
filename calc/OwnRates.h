#pragma once
// The saver's own changes to a rate set: a row a day, each giving the rates of some of the set's
// columns. They are merged over the set by date: the saver's row wins on its date, a column it
// leaves out keeps the rate then in force, and "?" makes the rate unknown from that day.

#include "Zdyzh/Grid.h"
#include "calc/RateSetTable.h"
#include "rtl/dates.h"

#include <string>
#include <vector>

namespace calc {

// A rate the saver does not know, which no calculation may use.
inline constexpr char kUnknownOwnRate[] = "?";

struct OwnRate {
    std::string code; // "C12"
    std::string rate; // as typed ("1.00"), or "?"
    bool operator==(const OwnRate&) const = default;
};

struct OwnRateRow {
    rtl::Ymd date;
    std::vector<OwnRate> rates;
    bool operator==(const OwnRateRow&) const = default;
};

// By date, a row a day.
using OwnRates = std::vector<OwnRateRow>;

// Raises "利率“x”不是0到30之间的数" for a rate that is neither "?" nor such a number.
void CheckOwnRate(const std::string& rate);
// Raises "<set>没有D37列" for a code none of the set's columns has, and for a row with no rates.
void CheckOwnRow(const OwnRateRow& row, const std::vector<RateSetColumn>& columns,
                 const std::string& setName);

// The rows with this one in; its rates replace those the saver gave on the same date.
OwnRates WithOwnRow(OwnRates own, const OwnRateRow& row);
// The rows without the one on that date; raises "自行添加的利率中没有2025-09-01的一行" when none
// is.
OwnRates WithoutOwnRow(OwnRates own, const rtl::Ymd& date);

// As the rate table file keeps them: a heading row of codes, one of names, a row a day as 年, 月,
// 日 and the rates, "" where the row gives none. The names come from the set's columns.
Zdyzh::Grid OwnRatesGrid(const OwnRates& own, const std::vector<RateSetColumn>& columns);
// The rows of such a table as read: raises "第3行的“abc”不是利率" for a cell that is not one, and
// the rate table's own message for a row whose date is not one.
OwnRates OwnRatesOf(const Zdyzh::Grid& grid);

// Merges the rows into the set's tables (the deposit rates, and the other products' rates when
// the set has them), each rate into the table whose column it heads.
void MergeOwnRates(const OwnRates& own, Zdyzh::Grid& rates, Zdyzh::Grid* productRates);

} // namespace calc
