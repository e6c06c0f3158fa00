/*
 * Turns calendar dates into the day serials that schedules count in. Opening and maturity both
 * pass through DepositStart first, so they agree on 29 February, and MaturityAfter takes a single
 * step of MaturityRoll.
 */
#include "calc/ScheduleDates.h"

#include <algorithm>

namespace calc {

rtl::Ymd DepositStart(const rtl::Ymd& deposit) {
    if (deposit.month == 2 && deposit.day == 29) {
        return {deposit.year, 3, 1};
    }
    return deposit;
}

rtl::DateSerial Serial(const rtl::Ymd& date) {
    return rtl::EncodeDate(date.year, date.month, date.day);
}

rtl::DateSerial OpeningOf(const Inputs& inputs) {
    return Serial(DepositStart(inputs.deposit));
}

int WholeMonths(const rtl::Ymd& deposit, const rtl::Ymd& withdrawal) {
    const int months = 12 * (withdrawal.year - deposit.year) + (withdrawal.month - deposit.month);
    // No month-end allowance: 31 January to 28 February gives 0, since 28 < 31.
    return withdrawal.day < deposit.day ? months - 1 : months;
}

rtl::Ymd MaturityRoll::Next(int termMonths) {
    current_.month += termMonths;
    if (current_.month > 12) {
        // The minus one keeps December in its year: month 24 gives one year and month 12, not
        // month 0.
        const int years = (current_.month - 1) / 12;
        current_.year += years;
        current_.month -= 12 * years;
    }
    const int m = current_.month;
    if (current_.day == 31 && (m == 4 || m == 6 || m == 9 || m == 11)) {
        ++current_.month;
        current_.day = 1;
    }
    // Also catches day 31 in February, which the 30-day test above passes over.
    if (current_.month == 2 && current_.day > rtl::DaysInMonth(current_.year, 2)) {
        current_.month = 3;
        current_.day = 1;
    }
    return current_;
}

rtl::DateSerial MaturityAfter(const rtl::Ymd& start, int months) {
    const rtl::Ymd maturity = MaturityRoll(start).Next(months);
    // Tested after rolling, before the date is encoded.
    if (maturity.year > 9999) {
        throw ImpossibleInput("到期日在9999年以后，超出了本程序能算的日期");
    }
    return Serial(maturity);
}

rtl::DateSerial MaturityOf(const Inputs& inputs) {
    return MaturityAfter(DepositStart(inputs.deposit), inputs.termMonths);
}

rtl::Ymd MonthsAfter(const rtl::Ymd& date, int months) {
    // Months count from zero so December divides correctly: 2023-12-31 plus 2 gives 2024-02-29.
    const int index = date.year * 12 + (date.month - 1) + months;
    const int year = index / 12;
    const int month = index % 12 + 1;
    return {year, month, std::min(date.day, rtl::DaysInMonth(year, month))};
}

Stretch StretchAfterTerms(rtl::DateSerial lastMaturity, rtl::DateSerial withdrawal) {
    // Clamping at 0 makes an early withdrawal start and end on the withdrawal day.
    const rtl::DateSerial days = std::max(withdrawal - lastMaturity, 0);
    return {withdrawal - days, withdrawal};
}

} // namespace calc
