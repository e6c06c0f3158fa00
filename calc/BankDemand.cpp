/*
 * Carries a balance through time: AdvanceTo cuts the days into stretches of constant balance,
 * Credit prices the open stretches and adds the net to the balance, and TakeCredited hands over
 * the totals and resets them. Advance to a date before changing the balance there, or the new
 * balance earns for days already past.
 */
#include "calc/BankDemand.h"

#include "calc/DayCount.h"

#include "rtl/convert.h"
#include "rtl/money.h"

namespace calc {

BankDemandAccount::BankDemandAccount(const Tables& tables, rtl::DateSerial opened,
                                     long double balance)
    : tables_(tables), reached_(opened), balance_(balance) {}

void BankDemandAccount::AdvanceTo(rtl::DateSerial date) {
    const RulePolicy& policy = tables_.Policy();
    for (rtl::DateSerial day = policy.nextSettlement(reached_); day <= date;
         day = policy.nextSettlement(day)) {
        Accrue(day);
        // The stretch is closed before crediting, so the credited net earns only from the
        // crediting day on.
        Credit(day - 1);
    }
    Accrue(date);
}

void BankDemandAccount::Close() {
    Credit(reached_);
}

BankDemandAccount::Credited BankDemandAccount::TakeCredited() {
    const Credited taken = credited_;
    credited_ = {};
    return taken;
}

void BankDemandAccount::Accrue(rtl::DateSerial until) {
    if (until > reached_) {
        // Interest runs on whole yuan, 1234.56 counting as 1234, while balance_ keeps its fen.
        open_.push_back({rtl::TruncToInt64(balance_), reached_, until});
        reached_ = until;
    }
}

void BankDemandAccount::Credit(rtl::DateSerial rateDay) {
    const RulePolicy& policy = tables_.Policy();
    const long double rate = DepositRate(tables_, rateDay, 0, policy.effective) / 100;
    long double interest = 0;
    long double tax = 0;
    for (const Stretch& stretch : open_) {
        const long double earned = DayInterest(stretch.yuan, rate, stretch.end - stretch.start);
        interest += earned;
        // Tax is worked out per stretch because it depends on the stretch's own dates.
        tax += rates::TaxOnInterest(stretch.start, stretch.end, earned, tables_.tax.dates,
                                    tables_.tax.rates);
    }
    open_.clear();
    const long double creditedInterest = policy.Credited(interest);
    const long double creditedTax = policy.Credited(tax);
    balance_ += creditedInterest - creditedTax;
    credited_.interest += creditedInterest;
    credited_.tax += creditedTax;
}

} // namespace calc
