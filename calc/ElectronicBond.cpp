// 储蓄国债（电子式）: the coupon's interest paid on each anniversary of the value date, the
// principal at maturity; redeemed early, the interest accrued since the last anniversary less a
// deduction of days' interest by the months held, and a fee.

#include "calc/BondParts.h"
#include "calc/Catalogue.h"
#include "calc/ScheduleDates.h"
#include "rtl/convert.h"
#include "rtl/money.h"

namespace calc {

// Prices a bond holding as rows of a savings schedule and publishes the product's catalogue row.
// The schedule function takes the dates and amount from the holding, then the coupon, and adds
// yearly payouts before any early-redemption rows and the fee. A holding under six months leaves
// by a shorter path that needs no coupon. The product is declared ahead of its definition because
// the schedule refers to it while its own initializer points back at the schedule.
extern const Product kElectronicBondProduct;

namespace {

constexpr char kName[] = "储蓄国债（电子式）";

long double ElectronicCoupon(const Inputs& inputs, const Tables& tables) {
    // Any term other than 60 months is looked up as E36.
    return CouponOf(kName, inputs.termMonths == 60 ? "E60" : "E36", inputs, tables);
}

// The days' interest deducted on an early redemption, by the whole months held.
int DeductedDays(int monthsHeld) {
    // Each bound belongs to the longer holding: 23 months gives 180 days, 24 gives 90, 36 gives
    // 60. Holdings under six months return before this is asked.
    return monthsHeld < 24 ? 180 : monthsHeld < 36 ? 90 : 60;
}

TermOutcome ElectronicBondSchedule(const Inputs& inputs, const Tables& tables) {
    const BondHolding holding = HoldingOf(kElectronicBondProduct, inputs);
    SavingsSchedule schedule(kElectronicBondProduct, tables);
    if (holding.UnderSixMonths()) {
        schedule.Add(RowKind::Early, "提前兑取（不满半年，不计息）", holding.valueDate,
                     holding.redemption, 0, 0, Payment::PaidOut, true);
        AddRedemptionFee(schedule, holding);
        return schedule.Close(holding.amount, holding.valueDate, holding.redemption);
    }
    const long double coupon = ElectronicCoupon(inputs, tables);
    const long double yearly = holding.amount * coupon / 100;
    const int paid = holding.WholeYearsHeld();
    // Only completed years get a row; with none completed the loop adds nothing and accrual starts
    // from anniversary 0.
    for (int year = 1; year <= paid; ++year) {
        schedule.Add(RowKind::Payout, schedule.NumberedLabel("第", year, "年利息"),
                     holding.Anniversary(year - 1), holding.Anniversary(year), coupon, yearly,
                     Payment::PaidOut, true);
    }
    if (holding.Early()) {
        const rtl::DateSerial from = holding.Anniversary(paid);
        // The divisor is the actual length of the running bond year, 365 or 366 days, so a full
        // year of daily interest equals one coupon.
        const long double daily = yearly / (holding.Anniversary(paid + 1) - from);
        const int deducted =
            DeductedDays(WholeMonths(holding.value, rtl::DecodeDate(holding.redemption)));
        schedule.Add(RowKind::Early, "提前兑取（应计利息）", from, holding.redemption, coupon,
                     daily * (holding.redemption - from), Payment::PaidOut, true);
        // The deduction is a negative row of its own, rounded to money before the sign is applied.
        // With 10000 at 3% the coupon is 300, and 180 days of a 365-day year take off 147.95.
        // Shortly after an anniversary this exceeds the accrued row above it.
        schedule.Add(RowKind::Early, "扣除" + rtl::IntToStr(deducted) + "天利息", from,
                     holding.redemption, coupon, -rtl::RoundMoney(daily * deducted),
                     Payment::PaidOut, true);
        AddRedemptionFee(schedule, holding);
    }
    return schedule.Close(holding.amount, holding.valueDate, holding.redemption);
}

// Withdrawal and Rate keep the default of not required, so an input may omit them.
constexpr FieldUse kFields[] = {
    {.field = Field::Amount, .required = true, .pageLabel = "购买金额（元）"},
    {.field = Field::Deposit, .required = true, .pageLabel = "起息日期"},
    {.field = Field::Withdrawal, .pageLabel = "兑取日期"},
    {.field = Field::Term, .required = true, .offers = kBondTerms},
    {.field = Field::Rate, .pageLabel = "票面利率（%）"}};

} // namespace

// The catalogue's row for 储蓄国债（电子式）.
const Product kElectronicBondProduct{
    .name = kName,
    .command = "bond",
    .kind = "electronic",
    .description = "savings bond (储蓄国债)",
    .pageTitle = "储蓄国债（电子式）利息计算",
    .firstHeading = "摘要",
    .input = InputKind::Savings,
    .fields = kFields,
    .intervalAction = "",
    .printable = true,
    .schedule = nullptr,
    .savings = ElectronicBondSchedule,
    .listedRate = ElectronicCoupon,
    .compared = true,
    .insured = false,
    .amountStep = 10000,
};

} // namespace calc
