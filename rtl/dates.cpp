/*
 * Converts between calendar dates and day serials by adding or subtracting days from a fixed epoch
 * in std::chrono, which supplies the calendar arithmetic.
 */
#include "rtl/dates.h"

#include "rtl/errors.h"

#include <chrono>
#include <cstdio>

namespace rtl {

namespace {

constexpr std::chrono::sys_days kEpoch = std::chrono::year{1899} / 12 / 30;

} // namespace

DateSerial EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day)) {
        throw EConvertError("Invalid argument to date encode");
    }
    // The check above must come first: chrono would carry 31 April over into 1 May instead of
    // failing.
    const std::chrono::sys_days date = std::chrono::year{year} / month / day;
    return static_cast<DateSerial>((date - kEpoch).count());
}

Ymd DecodeDate(DateSerial serial) {
    // Serials below zero count back from the epoch: -1 is 29 December 1899.
    const std::chrono::year_month_day date{kEpoch + std::chrono::days{serial}};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

std::string IsoDate(const Ymd& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

} // namespace rtl
