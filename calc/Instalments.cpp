// 整存零取: one sum in, the principal drawn in equal parts every one, three or six months, the
// interest paid with the last part. Each period earns on the balance left in it, which adds up to
// the published (principal + one part) ÷ 2 × parts × months between × monthly rate.

#include "calc/Catalogue.h"
#include "calc/DayCount.h"
#include "calc/SavingsParts.h"
#include "calc/ScheduleDates.h"
#include "rtl/convert.h"

namespace calc {

namespace {

constexpr char kName[] = "整存零取";
constexpr long double kMinimum = 1000;

} // namespace

long double InstalmentsRate(const SavingsInputs& inputs, const Tables& tables) {
    return DrawnDepositRate(kName, inputs, tables);
}

TermOutcome InstalmentsSchedule(const SavingsInputs& inputs, const Tables& tables) {
    RequireForm(ProductOf(DepositType::Instalments), inputs);
    const DrawnDeposit deposit = OpenDrawnDeposit(kName, inputs, tables, kMinimum);
    const auto [amount, yuan, start, opened, maturity, withdrawal, rate, demand, parts] = deposit;
    const long double principal = static_cast<long double>(yuan);
    const long double part = principal / parts;
    SavingsSchedule schedule(DepositType::Instalments, tables);

    rtl::DateSerial lastDrawing = opened;
    long double balance = principal;
    for (int drawing = 1; drawing <= parts; ++drawing) {
        const rtl::DateSerial due = deposit.Due(drawing, inputs.everyMonths);
        if (due > withdrawal) {
            break;
        }
        schedule.Add(RowKind::Term, "第" + rtl::IntToStr(drawing) + "次支取", lastDrawing, due,
                     rate, balance * inputs.everyMonths * rate / 1200, Payment::AtEnd);
        lastDrawing = due;
        balance -= part;
    }
    if (withdrawal < maturity) {
        // The rest is drawn whole: it earns the demand rate for its days since the last drawing.
        schedule.Add(
            RowKind::Early, "提前支取", lastDrawing, withdrawal, demand,
            DayInterestOnPercent(rtl::TruncToInt64(balance), demand, withdrawal - lastDrawing),
            Payment::AtEnd);
    } else {
        // The part due at maturity and not drawn.
        AddOverdue(schedule, part, maturity, withdrawal, demand);
    }
    return schedule.Close(amount, opened, withdrawal);
}

} // namespace calc
