// 零存整取: a fixed amount every month for one, three or five years, the interest paid at the end
// by the balance-months (累计月积数) at the certificate's monthly rate.

#include "calc/Catalogue.h"
#include "calc/DayCount.h"
#include "calc/SavingsParts.h"
#include "calc/ScheduleDates.h"
#include "rtl/convert.h"

namespace calc {

// Declared ahead of its definition because RecurringSchedule refers to it; without extern a const
// object here would be private to this source.
extern const Product kRecurringProduct;

namespace {

constexpr char kName[] = "零存整取";
constexpr long double kMinimum = 5;

// Gives the listed rate even when the saver typed the certificate's own rate, which the schedule
// below prefers.
long double RecurringRate(const Inputs& inputs, const Tables& tables) {
    return InstalmentRateOf(kName, inputs, tables);
}

TermOutcome RecurringSchedule(const Inputs& inputs, const Tables& tables) {
    RequireForm(kRecurringProduct, inputs);
    const long double monthly = AmountOf(inputs.amount, "每月存入金额");
    if (monthly < kMinimum) {
        throw DepositRuleBroken("零存整取每月至少存入5元");
    }
    const rtl::Ymd start = DepositStart(inputs.deposit);
    // The due days are still counted from inputs.deposit, as entered, while the account opens on
    // start, which can differ for a deposit on 29 February.
    const rtl::DateSerial opened = Serial(start);
    const rtl::DateSerial maturity = MaturityAfter(start, inputs.termMonths);
    const rtl::DateSerial withdrawal = WithdrawalOf(inputs, maturity);
    const MonthlyPlan plan =
        PlanMonthlyDeposits(inputs.deposit, inputs.termMonths, withdrawal, inputs.missed);
    SavingsSchedule schedule(kRecurringProduct, tables);
    // The rate of the withdrawal day serves an early withdrawal, the deposits after a breach and
    // the overdue days alike.
    const long double demand = DemandRate(tables, withdrawal);

    if (withdrawal < maturity) {
        // The whole account is drawn early: every deposit earns the demand rate for its days.
        schedule.AddAccrued(RowKind::Early, "提前支取", opened, withdrawal, demand,
                            InterestByDays(plan, 0, monthly, withdrawal, demand),
                            [&] { return StretchAccruals(plan, 0, monthly, withdrawal); });
    } else {
        const long double rate = CertificateRate(
            inputs, tables, kName, {rates::RateProduct::Instalment, inputs.termMonths}, opened);
        // Months count from 0, so the breach's index is also the number of months before it: a
        // breach at 5 keeps months 0 to 4.
        const int kept = plan.breach < 0 ? inputs.termMonths : plan.breach;
        // Dividing by 1200 turns a yearly per cent into a monthly fraction. Twelve deposits of 100
        // make 100 + 200 + ... + 1200 = 7800 balance-months, which at 1.2 per cent earn 7.80.
        const long double interest = BalanceMonths(plan, monthly, kept) * rate / 1200;
        // Handed over as a function so that the stretches are built only when a tax date falls
        // inside the row.
        const auto accruals = [&] {
            return MonthlyAccruals(plan, monthly, kept, inputs.deposit, maturity);
        };
        if (plan.breach < 0) {
            schedule.AddAccrued(RowKind::Term, "到期", opened, maturity, rate, interest, accruals);
        } else {
            // Deposits from the breach on earn the demand rate for their days to maturity.
            std::size_t first = 0;
            // Deposits stand in month order, so this finds the first one after the breach. If
            // there is none, first equals the size and the row's interest is 0.
            while (first < plan.deposits.size() && plan.deposits[first].month < plan.breach) {
                ++first;
            }
            schedule.AddAccrued(RowKind::Term, "违约前存入", opened, maturity, rate, interest,
                                accruals);
            const rtl::DateSerial breachDay = DueDay(inputs.deposit, plan.breach);
            schedule.AddAccrued(RowKind::Demand, "违约后存入", breachDay, maturity, demand,
                                InterestByDays(plan, first, monthly, maturity, demand),
                                [&] { return StretchAccruals(plan, first, monthly, maturity); });
        }
        // The overdue days earn on the deposits alone, without the term's interest. Count() takes
        // a made-up month as two amounts, so the principal is complete.
        AddOverdue(schedule, monthly * plan.Count(), maturity, withdrawal, demand);
    }
    return schedule.Close(monthly * plan.Count(), opened, withdrawal);
}

constexpr FieldUse kFields[] = {{Field::Monthly, true}, {Field::Deposit, true},
                                {Field::Withdrawal},    {Field::Term, true, kSavingsYears},
                                {Field::Missed},        {Field::Rate}};

} // namespace

// The catalogue's row for 零存整取.
const Product kRecurringProduct{
    .type = DepositType::Recurring,
    .name = kName,
    .command = "recurring",
    .description = "monthly instalment deposit (零存整取)",
    .pageTitle = "零存整取利息计算",
    .firstHeading = "摘要",
    .input = InputKind::Savings,
    .fields = kFields,
    .intervalAction = "",
    .printable = true,
    .schedule = nullptr,
    .savings = RecurringSchedule,
    .listedRate = RecurringRate,
    .compared = false,
};

} // namespace calc
