#pragma once
// Date serials: whole days counted from 30 December 1899, so 1 January 1900 is 2.

#include <cstdint>
#include <string>

namespace rtl {

using DateSerial = std::int32_t;

struct Ymd {
    int year;
    int month;
    int day;
    bool operator==(const Ymd&) const = default;
};

// Inline, as a schedule asks them of every month it walks.
inline bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}
inline int DaysInMonth(int year, int month) {
    constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}
inline bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

// Raises EConvertError "Invalid argument to date encode" for a year outside 1 to 9999 or a day
// that does not exist.
DateSerial EncodeDate(int year, int month, int day);
Ymd DecodeDate(DateSerial serial);

// The date as YYYY-MM-DD.
std::string IsoDate(const Ymd& date);

} // namespace rtl
