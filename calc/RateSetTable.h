#pragma once
// The rate set in force as one table for a person: a row for each day any of its tables changes,
// the date, then every deposit rate and every other product's rate then in force, as the
// calculations read them (a rate a table leaves empty from a day is unknown from that day).

#include "Zdyzh/Grid.h"
#include "calc/Tables.h"

#include <string>
#include <vector>

namespace calc {

// As every rate table reads: the date in columns 1 to 3, the rates from column 4; the column codes
// in the first heading row, the names in the second.
inline constexpr int kFirstRateColumn = 4;
inline constexpr int kRateHeadingRows = 2;

struct RateSetColumn {
    std::string code; // "C12", "L12", "T7"
    std::string name; // "一年", "零存整取等一年", "七天通知"
};

struct RateSetTable {
    std::vector<RateSetColumn> columns;
    // A heading row ("日期" and the columns' names), then a row a day: the date as
    // YYYY-MM-DD and the rates, "" where unknown.
    Zdyzh::Grid grid;
};

// The columns of the set's tables, in their order: the deposit rates', then the other products'
// (the same table twice counts once).
std::vector<RateSetColumn> ColumnsOfSet(const Zdyzh::Grid& rates, const Zdyzh::Grid& productRates);

RateSetTable RateSetInForce(const Tables& tables);

} // namespace calc
