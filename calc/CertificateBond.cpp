// 储蓄国债（凭证式）: principal and simple interest at the coupon paid at maturity; redeemed early,
// the whole holding earns the tier rate for the time held, less a fee.

#include "calc/BondParts.h"
#include "calc/Catalogue.h"
#include "rtl/convert.h"
#include "rtl/money.h"

namespace calc {

extern const Product kCertificateBondProduct;

namespace {

constexpr char kName[] = "储蓄国债（凭证式）";

// Only 60 months is tested for; any other term reads P36.
const char* CouponColumn(const Inputs& inputs) {
    return inputs.termMonths == 60 ? "P60" : "P36";
}

// Serves both the schedule and the row's listedRate, so the rate in a comparison's name is the one
// used at maturity.
long double CertificateCoupon(const Inputs& inputs, const Tables& tables) {
    return CouponOf(kName, CouponColumn(inputs), inputs, tables);
}

// The years held, in whole years and the share of the interest year the holding is in.
long double YearsHeld(const BondHolding& holding) {
    // With a value date of 10 March 2021 and redemption on 10 September 2022, one whole year is
    // held and 184 of the next 365 days, giving 1 + 184/365, about 1.504. The cast keeps the
    // division from dropping the fraction.
    const int whole = holding.WholeYearsHeld();
    const rtl::DateSerial from = holding.Anniversary(whole);
    const rtl::DateSerial yearEnd = holding.Anniversary(whole + 1);
    return whole + static_cast<long double>(holding.redemption - from) / (yearEnd - from);
}

// One row carries the interest, and an early redemption adds a fee row after it. The coupon is
// looked up here only when the bond is held to maturity; the early branches do without it.
TermOutcome CertificateBondSchedule(const Inputs& inputs, const Tables& tables) {
    const BondHolding holding = HoldingOf(kCertificateBondProduct, inputs);
    SavingsSchedule schedule(kCertificateBondProduct, tables);
    if (!holding.Early()) {
        const long double coupon = CertificateCoupon(inputs, tables);
        // Simple interest: 10,000 yuan at a coupon of 3% for 3 years gives 10,000 × 3 / 100 × 3 =
        // 900.
        schedule.Add(RowKind::Term, "到期", holding.valueDate, holding.maturity, coupon,
                     holding.amount * coupon / 100 * holding.years, Payment::PaidOut, true);
    } else if (holding.UnderSixMonths()) {
        // This case must be tested before the tiers, since it earns nothing; the fee is still
        // charged.
        schedule.Add(RowKind::Early, "提前兑取（不满半年，不计息）", holding.valueDate,
                     holding.redemption, 0, 0, Payment::PaidOut, true);
        AddRedemptionFee(schedule, holding);
    } else {
        // The whole years held choose the tier, but its rate then applies to the full time held,
        // part year included.
        const long double tier = TierOf(kName, inputs, tables, holding.WholeYearsHeld());
        schedule.Add(RowKind::Early, "提前兑取（分档利率）", holding.valueDate, holding.redemption,
                     tier, holding.amount * tier / 100 * YearsHeld(holding), Payment::PaidOut,
                     true);
        AddRedemptionFee(schedule, holding);
    }
    return schedule.Close(holding.amount, holding.valueDate, holding.redemption);
}

constexpr FieldUse kFields[] = {
    {.field = Field::Amount, .required = true, .pageLabel = "购买金额（元）"},
    {.field = Field::Deposit, .required = true, .pageLabel = "起息日期"},
    {.field = Field::Withdrawal, .pageLabel = "兑取日期"},
    {.field = Field::Term, .required = true, .offers = kBondTerms},
    {.field = Field::Rate, .pageLabel = "票面利率（%）"},
    {.field = Field::Tiers}};

} // namespace

// The catalogue's row for 储蓄国债（凭证式）.
const Product kCertificateBondProduct{
    .name = kName,
    .command = "bond",
    .kind = "certificate",
    .description = "savings bond (储蓄国债)",
    .pageTitle = "储蓄国债（凭证式）利息计算",
    .firstHeading = "摘要",
    .input = InputKind::Savings,
    .fields = kFields,
    .intervalAction = "",
    .printable = true,
    .schedule = nullptr,
    .savings = CertificateBondSchedule,
    .listedRate = CertificateCoupon,
    .compared = true,
    .insured = false,
    .amountStep = 10000,
    .oneSumAtMaturity = true,
};

} // namespace calc
