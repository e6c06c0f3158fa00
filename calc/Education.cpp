// 教育储蓄: a 零存整取-form deposit for a pupil, at the time-deposit rate of its term and free of
// the interest tax when the school's certificate is shown; without it, a 零存整取 like any other.

#include "calc/Catalogue.h"
#include "calc/SavingsParts.h"
#include "calc/ScheduleDates.h"
#include "rtl/convert.h"
#include "rtl/money.h"

#include <algorithm>

namespace calc {

extern const Product kEducationProduct;

namespace {

constexpr char kName[] = "教育储蓄";
constexpr long double kMinimum = 50;
constexpr long double kCap = 20000;

// Six years are priced at the five-year rates.
int PricedMonths(int termMonths) {
    return std::min(termMonths, 60);
}

rates::RateKey RateKeyOf(const Inputs& inputs) {
    return {inputs.schoolCertificate ? rates::RateProduct::Deposit : rates::RateProduct::Instalment,
            PricedMonths(inputs.termMonths)};
}

// Drawn early with the certificate: the time-deposit rate of the longest full term of one year or
// more the deposit reached, on the opening day; under a year, the withdrawal day's demand rate.
long double EarlyRate(const Tables& tables, const rtl::Ymd& start, rtl::DateSerial withdrawal) {
    const int held = WholeMonths(start, rtl::DecodeDate(withdrawal));
    int reached = 0;
    for (const int months : {12, 24, 36, 60}) {
        if (held >= months) {
            reached = months;
        }
    }
    if (reached == 0) {
        return DemandRate(tables, withdrawal);
    }
    // The bank pays the listed rate of the term reached, not the rate on the certificate.
    return ListedRateOf(tables, kName, {rates::RateProduct::Deposit, reached}, Serial(start));
}

long double EducationRate(const Inputs& inputs, const Tables& tables) {
    return ListedRateOf(tables, kName, RateKeyOf(inputs), OpeningOf(inputs));
}

TermOutcome EducationSchedule(const Inputs& inputs, const Tables& tables) {
    RequireForm(kEducationProduct, inputs);
    const long double monthly = AmountOf(inputs.amount, "每月存入金额");
    if (monthly < kMinimum) {
        throw DepositRuleBroken("教育储蓄每月至少存入50元");
    }
    if (monthly * inputs.termMonths > kCap) {
        throw DepositRuleBroken("教育储蓄本金合计最多20000元：每月" + rtl::FormatMoney(monthly) +
                                "元存" + rtl::IntToStr(inputs.termMonths) + "次共" +
                                rtl::FormatMoney(monthly * inputs.termMonths) + "元");
    }
    const rtl::Ymd start = DepositStart(inputs.deposit);
    const rtl::DateSerial opened = Serial(start);
    const rtl::DateSerial maturity = MaturityAfter(start, inputs.termMonths);
    const rtl::DateSerial withdrawal = WithdrawalOf(inputs, maturity);
    const MonthlyPlan plan = PlanMonthlyDeposits(inputs.deposit, inputs.termMonths, withdrawal, {});
    SavingsSchedule schedule(kEducationProduct, tables);
    const bool exempt = inputs.schoolCertificate;
    const long double demand = DemandRate(tables, withdrawal);

    if (withdrawal < maturity) {
        const long double rate = exempt ? EarlyRate(tables, start, withdrawal) : demand;
        schedule.AddAccrued(
            RowKind::Early, "提前支取", opened, withdrawal, rate,
            InterestByDays(plan, 0, monthly, withdrawal, rate),
            [&] { return StretchAccruals(plan, 0, monthly, withdrawal); }, exempt);
    } else {
        // The rate typed is the one on the certificate, which the school's certificate earns;
        // without it the bank pays the listed 零存整取 rate.
        const long double rate =
            exempt ? CertificateRate(inputs, tables, kName, RateKeyOf(inputs), opened)
                   : ListedRateOf(tables, kName, RateKeyOf(inputs), opened);
        schedule.AddAccrued(
            RowKind::Term, exempt ? "到期（免税）" : "到期", opened, maturity, rate,
            BalanceMonths(plan, monthly, inputs.termMonths) * rate / 1200,
            [&] {
                return MonthlyAccruals(plan, monthly, inputs.termMonths, inputs.deposit, maturity);
            },
            exempt);
        // The overdue days are taxed even with the certificate.
        AddOverdue(schedule, monthly * plan.Count(), maturity, withdrawal, demand);
    }
    return schedule.Close(monthly * plan.Count(), opened, withdrawal);
}

constexpr Offer kEducationYears[] = {{12, "一年"}, {36, "三年"}, {72, "六年"}};
constexpr FieldUse kFields[] = {{Field::Monthly, true}, {Field::Deposit, true},
                                {Field::Withdrawal},    {Field::Term, true, kEducationYears},
                                {Field::Certificate},   {Field::Rate}};

} // namespace

// The catalogue's row for 教育储蓄.
const Product kEducationProduct{
    .type = DepositType::Education,
    .name = kName,
    .command = "education",
    .description = "education savings (教育储蓄)",
    .pageTitle = "教育储蓄利息计算",
    .firstHeading = "摘要",
    .input = InputKind::Savings,
    .fields = kFields,
    .intervalAction = "",
    .printable = true,
    .schedule = nullptr,
    .savings = EducationSchedule,
    .listedRate = EducationRate,
    .compared = false,
};

} // namespace calc
