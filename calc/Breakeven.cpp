/*
 * Prices keeping a time deposit against breaking it and depositing the proceeds anew, both up to
 * the new term's end. WorthBreaking checks the day, works out the critical days, then builds each
 * path from TimeDeposit results, which are rounded to the fen before they are combined.
 */
#include "calc/Breakeven.h"

#include "calc/Catalogue.h"
#include "calc/DayCount.h"
#include "calc/ScheduleDates.h"
#include "rtl/convert.h"
#include "rtl/money.h"

namespace calc {

namespace {

// A time deposit priced by its own calculation, to the fen as it is paid.
BreakevenPath TimeDeposit(const std::string& amount, const rtl::Ymd& start, rtl::DateSerial end,
                          int termMonths, long double rate, const Tables& tables) {
    const ScheduleRow total =
        TimeDepositTo(amount, start, rtl::DecodeDate(end), termMonths, false, tables, rate).Total();
    return {rtl::RoundMoney(total.interest), rtl::RoundMoney(total.tax),
            rtl::RoundMoney(total.principal)};
}

BreakevenPath Then(const BreakevenPath& first, const BreakevenPath& second) {
    // The second deposit's total already contains the first one's proceeds as its principal, so
    // only interest and tax are added up.
    return {first.interest + second.interest, first.tax + second.tax, second.afterTax};
}

} // namespace

Breakeven WorthBreaking(const std::string& amount, const rtl::Ymd& opened, int termMonths,
                        long double rate, long double newRate, const rtl::Ymd& on,
                        const Tables& tables) {
    const rtl::DateSerial maturity = MaturityAfter(DepositStart(opened), termMonths);
    const rtl::DateSerial breakDay = Serial(on);
    // The opening day itself is allowed, with 0 days held; the maturity day is not, as nothing is
    // left to break.
    if (breakDay < Serial(opened) || breakDay >= maturity) {
        throw rtl::Exception("转存日应在存入日和到期日之间");
    }
    Breakeven answer;
    answer.end = MaturityAfter(DepositStart(on), termMonths);
    answer.daysHeld = breakDay - Serial(opened);
    answer.demandRate = DepositRate(tables, breakDay, 0, tables.Policy().effective);
    // Five years at 2, a new rate of 3 and demand at 0.5 give 360 × 5 × 1 ÷ 2.5 = 720 days. The
    // divisor 12.0L keeps fractions of a year: three months count as 0.25.
    answer.criticalDays =
        360 * (termMonths / 12.0L) * (newRate - rate) / (newRate - answer.demandRate);

    const BreakevenPath held = TimeDeposit(amount, opened, maturity, termMonths, rate, tables);
    // The days from maturity to the new term's end at the new rate, on whole yuan.
    const long double after = rtl::RoundMoney(
        DayInterestOnPercent(rtl::TruncToInt64(held.afterTax), newRate, answer.end - maturity));
    answer.keep = {held.interest + after, held.tax, held.afterTax + after};

    const BreakevenPath early = TimeDeposit(amount, opened, breakDay, termMonths, rate, tables);
    // The proceeds go back to text because a deposit's amount is taken as typed; they become the
    // principal of the new deposit, which starts on the breaking day.
    answer.broken = Then(early, TimeDeposit(rtl::FormatMoney(early.afterTax), on, answer.end,
                                            termMonths, newRate, tables));
    return answer;
}

} // namespace calc
