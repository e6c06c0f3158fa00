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

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);

// Raises EConvertError "Invalid argument to date encode" for a year outside 1 to 9999 or a day
// that does not exist.
DateSerial EncodeDate(int year, int month, int day);
Ymd DecodeDate(DateSerial serial);

// The date as YYYY-MM-DD.
std::string IsoDate(const Ymd& date);

} // namespace rtl
