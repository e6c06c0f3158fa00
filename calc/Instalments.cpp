// 整存零取: one sum in, the principal drawn in equal parts every one, three or six months, the
// interest paid with the last part. Each period earns on the balance left in it, which adds up to
// the published (principal + one part) ÷ 2 × parts × months between × monthly rate.

#include "calc/Catalogue.h"
#include "calc/DayCount.h"
#include "calc/SavingsParts.h"
#include "rtl/convert.h"

#include <algorithm>

namespace calc {

extern const Product kInstalmentsProduct;

namespace {

constexpr char kName[] = "整存零取";
constexpr long double kMinimum = 1000;

long double InstalmentsRate(const Inputs& inputs, const Tables& tables) {
    return InstalmentRateOf(kName, inputs, tables);
}

TermOutcome InstalmentsSchedule(const Inputs& inputs, const Tables& tables) {
    RequireForm(kInstalmentsProduct, inputs);
    const DrawnDeposit deposit = OpenDrawnDeposit(kName, inputs, tables, kMinimum);
    const rtl::DateSerial withdrawal = deposit.withdrawal;
    const long double principal = static_cast<long double>(deposit.principal);
    const long double part = principal / deposit.intervals;
    // The drawings, the early withdrawal or the days overdue, and the total.
    SavingsSchedule schedule(kInstalmentsProduct, tables,
                             static_cast<std::size_t>(std::max(deposit.intervals, 0)) + 2);

    rtl::DateSerial lastDrawing = deposit.opened;
    long double balance = principal;
    for (int drawing = 1; drawing <= deposit.intervals; ++drawing) {
        const rtl::DateSerial due = deposit.Due(drawing, inputs.everyMonths);
        if (due > withdrawal) {
            break;
        }
        schedule.Add(RowKind::Term, schedule.NumberedLabel("第", drawing, "次支取"), lastDrawing,
                     due, deposit.rate, balance * inputs.everyMonths * deposit.rate / 1200,
                     Payment::AtEnd);
        lastDrawing = due;
        balance -= part;
    }
    if (withdrawal < deposit.maturity) {
        // The rest is drawn whole: it earns the demand rate for its days since the last drawing.
        schedule.Add(RowKind::Early, "提前支取", lastDrawing, withdrawal, deposit.demand,
                     DayInterestOnPercent(rtl::TruncToInt64(balance), deposit.demand,
                                          withdrawal - lastDrawing),
                     Payment::AtEnd);
    } else {
        // The part due at maturity and not drawn.
        AddOverdue(schedule, part, deposit.maturity, withdrawal, deposit.demand);
    }
    return schedule.Close(deposit.amount, deposit.opened, withdrawal);
}

constexpr Offer kDrawings[] = {{1, "每1个月支取"}, {3, "每3个月支取"}, {6, "每6个月支取"}};
constexpr FieldUse kFields[] = {{Field::Amount, true},
                                {Field::Deposit, true},
                                {Field::Withdrawal},
                                {Field::Term, true, kSavingsYears},
                                {Field::Every, true, kDrawings},
                                {Field::Rate}};

} // namespace

// The catalogue's row for 整存零取.
const Product kInstalmentsProduct{
    .type = DepositType::Instalments,
    .name = kName,
    .command = "instalments",
    .description = "lump sum drawn in instalments (整存零取)",
    .pageTitle = "整存零取利息计算",
    .firstHeading = "摘要",
    .input = InputKind::Savings,
    .fields = kFields,
    .intervalAction = "支取",
    .printable = true,
    .schedule = nullptr,
    .savings = InstalmentsSchedule,
    .listedRate = InstalmentsRate,
    .compared = true,
};

} // namespace calc
