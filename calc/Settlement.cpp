/*
 * Finds the next day on which demand interest is settled or credited. Both public functions share
 * one search through the quarter days and differ in the years they allow and, for crediting, in
 * the yearly rule before the quarterly one. The answer is strictly later than the date given, so a
 * caller can pass each result back in to step forward.
 */
#include "calc/Settlement.h"

#include <algorithm>

namespace calc {

namespace {

constexpr int kFirstListedYear = 1991;
constexpr int kLastListedYear = 2100;
constexpr int kSettlementDay = 21;
const rtl::DateSerial kLastYearlyCrediting = rtl::EncodeDate(2005, 7, 1);
const rtl::DateSerial kFirstQuarterlyCrediting = rtl::EncodeDate(2005, 12, 21);

// The first 21st of a quarter's last month after the date, from the year given on.
rtl::DateSerial NextQuarterDay(rtl::DateSerial after, int fromYear, int lastYear) {
    for (int year = fromYear; year <= lastYear; ++year) {
        for (const int month : {3, 6, 9, 12}) {
            const rtl::DateSerial day = rtl::EncodeDate(year, month, kSettlementDay);
            if (day > after) {
                return day;
            }
        }
    }
    return kNoSettlement;
}

} // namespace

rtl::DateSerial NextListedSettlement(rtl::DateSerial after) {
    // A date before 1991 starts the search at 1991-03-21; from 2100-12-21 on the answer is
    // kNoSettlement.
    return NextQuarterDay(after, std::max(rtl::DecodeDate(after).year, kFirstListedYear),
                          kLastListedYear);
}

rtl::DateSerial NextCreditingDay(rtl::DateSerial after) {
    if (after >= kFirstQuarterlyCrediting) {
        const int year = rtl::DecodeDate(after).year;
        // The following year is needed after 21 December: 2010-12-25 gives 2011-03-21.
        return NextQuarterDay(after, year, year + 1);
    }
    // Between the two rules there is one long gap: from 2005-07-01 the next crediting is
    // 2005-12-21.
    if (after >= kLastYearlyCrediting) {
        return kFirstQuarterlyCrediting;
    }
    const int year = rtl::DecodeDate(after).year;
    const rtl::DateSerial july = rtl::EncodeDate(year, 7, 1);
    return july > after ? july : rtl::EncodeDate(year + 1, 7, 1);
}

} // namespace calc
