#pragma once
// A demand account as the banks keep it: interest accrues on each day's balance and is credited
// on crediting days only, rounded to the fen. Until 2005 the days up to 30 June are settled once a
// year and credited on 1 July; from 2005-12-21 on, the days up to the 20th of March, June,
// September and December are credited on the 21st. A settlement's interest is worked out at the
// demand rate in force on its settlement day (the day before crediting).

#include "calc/Tables.h"
#include "rtl/dates.h"

#include <cstdint>
#include <vector>

namespace calc {

class BankDemandAccount {
  public:
    BankDemandAccount(const Tables& tables, rtl::DateSerial opened, long double balance);

    // Moves on to the date, crediting every crediting day after the last date up to this one.
    void AdvanceTo(rtl::DateSerial date);
    // Credits what has accrued since the last crediting day, at the demand rate in force on the
    // date the account has reached.
    void Close();

    long double Balance() const { return balance_; }
    void SetBalance(long double balance) { balance_ = balance; }

    // Interest and tax credited since the last call, each a sum of figures rounded to the fen.
    struct Credited {
        long double interest = 0;
        long double tax = 0;
        long double Net() const { return interest - tax; }
    };
    Credited TakeCredited();

  private:
    struct Stretch {
        std::int64_t yuan;
        rtl::DateSerial start;
        rtl::DateSerial end;
    };

    void Accrue(rtl::DateSerial until);
    void Credit(rtl::DateSerial rateDay);

    const Tables& tables_;
    rtl::DateSerial reached_;
    long double balance_;
    std::vector<Stretch> open_;
    Credited credited_;
};

} // namespace calc
