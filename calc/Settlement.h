#pragma once
// The days demand interest is settled on, under each rule set: the program's own list (the 21st
// of March, June, September and December of 1991 to 2100), and the banks' crediting days (1 July
// until 2005; from 2005-12-21 on, the 21st of March, June, September and December).

#include "rtl/dates.h"

namespace calc {

// kNoSettlement when no settlement day follows.
inline constexpr rtl::DateSerial kNoSettlement = 0x7FFFFFFF;

// The first day of the program's list after the date.
rtl::DateSerial NextListedSettlement(rtl::DateSerial after);
// The first crediting day of the banks after the date.
rtl::DateSerial NextCreditingDay(rtl::DateSerial after);

} // namespace calc
