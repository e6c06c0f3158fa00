/*
 * Simulates two ways of spreading savings over several time deposits up to a horizon day,
 * collecting the totals and a dated calendar of events. Each certificate is priced by the time
 * deposit engine through TotalTo, and its rounded figures are added to the ladder. One ladder
 * splits a sum over several terms and rolls each by hand; the other opens a one-year deposit every
 * month and sets a recurring deposit beside it. The calendar is filled certificate by certificate,
 * so it is sorted last.
 */
#include "calc/Ladder.h"

#include "calc/Catalogue.h"
#include "calc/ScheduleDates.h"
#include "rtl/convert.h"
#include "rtl/money.h"

#include <algorithm>

namespace calc {

namespace {

// A time deposit from start, priced to the day it is drawn.
ScheduleRow TotalTo(const std::string& amount, rtl::DateSerial start, rtl::DateSerial drawn,
                    int termMonths, bool rollover, const Tables& tables) {
    return TimeDepositTo(amount, rtl::DecodeDate(start), rtl::DecodeDate(drawn), termMonths,
                         rollover, tables)
        .Total();
}

void Add(Ladder& ladder, const ScheduleRow& total) {
    ladder.interest += rtl::RoundMoney(total.interest);
    ladder.tax += rtl::RoundMoney(total.tax);
    ladder.afterTax += rtl::RoundMoney(total.principal);
}

void SortCalendar(Ladder& ladder) {
    // Stability keeps events of one day in the order they were added, so a deposit opened on the
    // horizon day still precedes its withdrawal.
    std::stable_sort(ladder.calendar.begin(), ladder.calendar.end(),
                     [](const LadderEvent& a, const LadderEvent& b) { return a.date < b.date; });
}

std::string TermName(int months) {
    const char* name = OfferName(kTerms, months);
    return *name ? name : rtl::IntToStr(months) + "个月";
}

// A horizon equal to the start is accepted; only an earlier one is refused.
rtl::DateSerial HorizonOf(const rtl::Ymd& start, const rtl::Ymd& horizon) {
    const rtl::DateSerial end = Serial(horizon);
    if (end < Serial(start)) {
        throw rtl::Exception(kWithdrawalBeforeDeposit);
    }
    return end;
}

} // namespace

Ladder TermLadder(const std::string& amount, const std::vector<int>& termMonths,
                  const rtl::Ymd& start, const rtl::Ymd& horizon, const Tables& tables) {
    if (termMonths.empty()) {
        throw rtl::Exception("阶梯存款至少要有一个存期");
    }
    const rtl::DateSerial end = HorizonOf(start, horizon);
    // Every matured certificate is rolled into this term, whatever its first term was.
    const int longest = *std::max_element(termMonths.begin(), termMonths.end());
    const long double part =
        rtl::RoundMoney(rtl::StrToFloat(amount) / static_cast<long double>(termMonths.size()));
    Ladder ladder;
    int certificate = 0;
    for (const int term : termMonths) {
        ++certificate;
        std::string principal = rtl::FormatMoney(part);
        rtl::DateSerial opened = Serial(start);
        int months = term;
        ladder.calendar.push_back({opened, certificate, principal, "存入" + TermName(term)});
        // One pass for each deposit a certificate goes through. With terms of 3 and 12 months and
        // a horizon 13 months on, the first matures at month 3, is rolled for 12, and is drawn
        // early at month 13.
        for (;;) {
            const rtl::DateSerial maturity =
                MaturityAfter(DepositStart(rtl::DecodeDate(opened)), months);
            // Priced without automatic rollover, to maturity or the horizon, whichever comes
            // first.
            const ScheduleRow total =
                TotalTo(principal, opened, std::min(maturity, end), months, false, tables);
            // A maturity on the horizon day ends here too, so nothing is rolled on the last day.
            if (maturity >= end) {
                Add(ladder, total);
                ladder.calendar.push_back({end, certificate,
                                           rtl::FormatMoney(rtl::RoundMoney(total.principal)),
                                           maturity == end ? "到期支取" : "提前支取"});
                break;
            }
            // Rolled by hand: the proceeds into the longest term from the maturity day.
            principal = rtl::FormatMoney(rtl::RoundMoney(total.principal));
            opened = maturity;
            months = longest;
            // Add is not used here: afterTax must count only the final proceeds, and these are
            // carried on as the next principal. Interest and tax are summed at every step.
            ladder.interest += rtl::RoundMoney(total.interest);
            ladder.tax += rtl::RoundMoney(total.tax);
            ladder.calendar.push_back(
                {maturity, certificate, principal, "到期转存" + TermName(longest)});
        }
    }
    SortCalendar(ladder);
    return ladder;
}

Ladder MonthlyLadder(const std::string& monthly, int months, const rtl::Ymd& start,
                     const rtl::Ymd& horizon, const Tables& tables) {
    const rtl::DateSerial end = HorizonOf(start, horizon);
    Ladder ladder;
    for (int month = 0; month < months; ++month) {
        // Counted from start rather than from the previous deposit, so a date shortened by a short
        // month does not shift the later ones.
        const rtl::DateSerial opened = Serial(MonthsAfter(start, month));
        // A deposit falling on the horizon day itself is still made.
        if (opened > end) {
            break;
        }
        ladder.calendar.push_back({opened, month + 1, monthly, "存入一年（自动转存）"});
        const ScheduleRow total = TotalTo(monthly, opened, end, 12, true, tables);
        Add(ladder, total);
        ladder.calendar.push_back(
            {end, month + 1, rtl::FormatMoney(rtl::RoundMoney(total.principal)), "支取"});
    }
    // The comparison is always with a 12-month recurring deposit, whatever months is; the fields
    // not set keep their defaults.
    Inputs recurring;
    recurring.amount = monthly;
    recurring.deposit = start;
    recurring.withdrawal = horizon;
    recurring.termMonths = 12;
    try {
        ladder.recurringAfterTax =
            rtl::StrToFloat(ProductOf(DepositType::Recurring).savings(recurring, tables).afterTax);
    } catch (const RateNotInSet&) {
        // Only a missing rate is absorbed, leaving 0 as the sign of no comparison; other
        // exceptions reach the caller.
        ladder.recurringAfterTax = 0; // the set lists no 零存整取 rate then
    }
    SortCalendar(ladder);
    return ladder;
}

} // namespace calc
