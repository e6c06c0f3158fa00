#include "calc/Compare.h"

#include "calc/Demand.h"
#include "calc/TermSchedule.h"
#include "rtl/convert.h"
#include "rtl/money.h"

#include <algorithm>

namespace calc {

namespace {

struct Term {
    int months;
    const char* name;
};

constexpr Term kTerms[] = {{3, "三个月"}, {6, "六个月"}, {12, "一年"},
                           {24, "二年"},  {36, "三年"},  {60, "五年"}};

// The total row of a term schedule: the row headed "合计".
int TotalRow(const Zdyzh::Grid& schedule) {
    for (int row = schedule.RowCount() - 1; row > 0; --row) {
        if (schedule.Cell(0, row) == "合计") {
            return row;
        }
    }
    return 0;
}

Choice FromSchedule(std::string name, const TermOutcome& outcome, const Zdyzh::Grid& schedule) {
    const int total = TotalRow(schedule);
    return {std::move(name), schedule.Cell(2, total), schedule.Cell(3, total), outcome.afterTax};
}

// Left on demand: one ledger entry on the deposit date and a settlement row on the withdrawal
// date, worked out as the ledger does (its balance goes on rounded to cents).
Choice OnDemand(const std::string& amount, const rtl::Ymd& deposit, const rtl::Ymd& withdrawal,
                const Tables& tables, std::span<const std::string> calendar) {
    const long double balance = rtl::StrToFloat(rtl::FormatMoney(rtl::StrToFloat(amount)));
    const DemandEarnings earnings = DemandEarningsOf(
        calendar, tables, rtl::EncodeDate(deposit.year, deposit.month, deposit.day),
        rtl::EncodeDate(withdrawal.year, withdrawal.month, withdrawal.day), balance);
    return {"活期", rtl::FormatMoney(earnings.interest), rtl::FormatMoney(earnings.tax),
            rtl::FormatMoney(balance + (earnings.interest - earnings.tax))};
}

} // namespace

Comparison CompareChoices(const std::string& amount, const rtl::Ymd& deposit,
                          const rtl::Ymd& withdrawal, const Tables& tables,
                          std::span<const std::string> calendar) {
    Comparison comparison;
    Zdyzh::Grid schedule(4, 10, 0, 1);
    for (const Term& term : kTerms) {
        for (const bool rollover : {true, false}) {
            const TermOutcome outcome = CalcTimeDeposit(
                {amount, deposit, withdrawal, term.months, rollover}, tables, schedule);
            if (outcome.withdrawalBeforeDeposit) {
                return {true, {}};
            }
            comparison.choices.push_back(FromSchedule(
                std::string("整存整取") + term.name + (rollover ? "（自动转存）" : "（不转存）"),
                outcome, schedule));
        }
    }
    const TermOutcome flexible =
        CalcFlexibleDeposit({amount, deposit, withdrawal}, tables, schedule);
    comparison.choices.push_back(FromSchedule("定活两便", flexible, schedule));
    comparison.choices.push_back(OnDemand(amount, deposit, withdrawal, tables, calendar));

    std::stable_sort(comparison.choices.begin(), comparison.choices.end(),
                     [](const Choice& a, const Choice& b) {
                         return rtl::StrToFloat(a.afterTax) > rtl::StrToFloat(b.afterTax);
                     });
    return comparison;
}

void WriteComparison(const Comparison& comparison, Zdyzh::Grid& grid) {
    grid.SetColCount(4);
    grid.SetRowCount(static_cast<int>(comparison.choices.size()) + 1);
    grid.SetRowCells(0, {"存款方式", "税前利息(元)", "利息税(元)", "本息合计（税后）(元)"});
    int row = 1;
    for (const Choice& choice : comparison.choices) {
        grid.SetRowCells(row++, {choice.name, choice.interest, choice.tax, choice.afterTax});
    }
}

} // namespace calc
