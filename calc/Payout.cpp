// 存本取息: one sum in, its interest paid out every one, three or six months, the principal back
// at maturity. A payout is money paid, so each is to the fen.

#include "calc/Catalogue.h"
#include "calc/DayCount.h"
#include "calc/SavingsParts.h"
#include "rtl/convert.h"

#include <algorithm>

namespace calc {

// Prices a deposit that pays equal interest at fixed intervals and returns its principal at the
// end. The schedule opens the deposit, adds a row for each payout due by the withdrawal day, then
// settles either an early withdrawal or the time past maturity before closing. The product is
// declared ahead because the schedule refers to it and its definition refers back to the schedule.
extern const Product kPayoutProduct;

namespace {

constexpr char kName[] = "存本取息";
constexpr long double kMinimum = 5000;

long double PayoutRate(const Inputs& inputs, const Tables& tables) {
    return InstalmentRateOf(kName, inputs, tables);
}

TermOutcome PayoutSchedule(const Inputs& inputs, const Tables& tables) {
    RequireForm(kPayoutProduct, inputs);
    const DrawnDeposit deposit = OpenDrawnDeposit(kName, inputs, tables, kMinimum);
    const rtl::DateSerial opened = deposit.opened;
    const rtl::DateSerial withdrawal = deposit.withdrawal;
    const long double payout =
        static_cast<long double>(deposit.principal) * deposit.rate * inputs.everyMonths / 1200;
    // The payouts, the early withdrawal or the days overdue, and the total.
    SavingsSchedule schedule(kPayoutProduct, tables,
                             static_cast<std::size_t>(std::max(deposit.intervals, 0)) + 2);

    // Every payout is the same sum, paid to the fen.
    const long double interest = schedule.Paid(payout, Payment::PaidOut);
    rtl::DateSerial lastPayout = opened;
    long double paid = 0;
    long double taxPaid = 0;
    for (int number = 1; number <= deposit.intervals; ++number) {
        const rtl::DateSerial due = deposit.Due(number, inputs.everyMonths);
        if (due > withdrawal) {
            break;
        }
        const long double tax = schedule.TaxOn(lastPayout, due, interest, Payment::PaidOut);
        schedule.AddWorkedOut(RowKind::Payout, number, 0,
                              schedule.NumberedLabel("第", number, "次取息"), lastPayout, due,
                              due - lastPayout, deposit.rate, interest, tax, 0);
        paid += interest;
        taxPaid += tax;
        lastPayout = due;
    }
    if (withdrawal < deposit.maturity) {
        // Worked out again at the demand rate for the days held; the payouts made are taken back,
        // which may leave the saver owing.
        const long double earned = schedule.Paid(
            DayInterestOnPercent(deposit.principal, deposit.demand, withdrawal - opened),
            Payment::WithRow);
        const long double tax = schedule.TaxOn(opened, withdrawal, earned, Payment::WithRow);
        schedule.AddWorkedOut(RowKind::Early, 0, 0, "提前支取（扣回已付利息）", opened, withdrawal,
                              withdrawal - opened, deposit.demand, earned - paid, tax - taxPaid, 0);
    } else {
        AddOverdue(schedule, static_cast<long double>(deposit.principal), deposit.maturity,
                   withdrawal, deposit.demand);
    }
    return schedule.Close(deposit.amount, opened, withdrawal);
}

// The values are months, the unit in which everyMonths enters the payout formula and the due
// dates.
constexpr Offer kPayouts[] = {{1, "每1个月取息"}, {3, "每3个月取息"}, {6, "每6个月取息"}};
constexpr FieldUse kFields[] = {{Field::Amount, true},
                                {Field::Deposit, true},
                                {Field::Withdrawal},
                                {Field::Term, true, kSavingsYears},
                                {Field::Every, true, kPayouts},
                                {Field::Rate}};

} // namespace

// The catalogue's row for 存本取息.
const Product kPayoutProduct{
    .type = DepositType::Payout,
    .name = kName,
    .command = "payout",
    .description = "lump sum paying interest out (存本取息)",
    .pageTitle = "存本取息利息计算",
    .firstHeading = "摘要",
    .input = InputKind::Savings,
    .fields = kFields,
    .intervalAction = "取息",
    .printable = true,
    .schedule = nullptr,
    .savings = PayoutSchedule,
    .listedRate = PayoutRate,
    .compared = true,
};

} // namespace calc
