// 大额存单: a time deposit of at least 200,000 yuan (300,000 before 2016-06-06) at the rate of its
// own issue, never rolled over, drawn early at the demand rate: priced as a time deposit without
// rollover at the certificate's rate.

#include "calc/Catalogue.h"
#include "calc/SavingsParts.h"
#include "calc/ScheduleDates.h"
#include "rtl/convert.h"

namespace calc {

extern const Product kLargeCdProduct;

namespace {

constexpr char kName[] = "大额存单";

std::string AtMaturity(const ScheduleRow&) {
    return "到期";
}

// The minimum on the opening day, and the message that names it.
struct Minimum {
    long double amount;
    const char* belowIt;
};

Minimum MinimumOn(rtl::DateSerial opened) {
    if (opened < rtl::EncodeDate(2016, 6, 6)) {
        return {300000, "2016年6月6日以前的大额存单起存金额为300000元"};
    }
    return {200000, "大额存单起存金额为200000元"};
}

long double LargeCdRate(const Inputs& inputs, const Tables& tables) {
    return ListedRateOf(tables, kName, {rates::RateProduct::LargeCd, inputs.termMonths},
                        OpeningOf(inputs));
}

TermOutcome LargeCdSchedule(const Inputs& inputs, const Tables& tables) {
    RequireForm(kLargeCdProduct, inputs);
    const rtl::Ymd start = DepositStart(inputs.deposit);
    const rtl::DateSerial opened = Serial(start);
    const Minimum minimum = MinimumOn(opened);
    if (AmountOf(inputs.amount, "存入金额") < minimum.amount) {
        throw DepositRuleBroken(minimum.belowIt);
    }
    const rtl::DateSerial maturity = MaturityAfter(start, inputs.termMonths);
    const rtl::DateSerial withdrawal = WithdrawalOf(inputs, maturity);
    const long double rate = inputs.rate ? *inputs.rate : LargeCdRate(inputs, tables);
    Inputs term = inputs;
    term.withdrawal = rtl::DecodeDate(withdrawal);
    term.rollover = false;
    term.rate = rate;
    return SingleTermSchedule({&kLargeCdProduct, AtMaturity}, term, tables);
}

constexpr Offer kLargeCdTerms[] = {{1, "1个月"}, {3, "3个月"}, {6, "6个月"},
                                   {9, "9个月"}, {12, "一年"}, {18, "18个月"},
                                   {24, "二年"}, {36, "三年"}, {60, "五年"}};
constexpr FieldUse kFields[] = {{Field::Amount, true},
                                {Field::Deposit, true},
                                {Field::Withdrawal},
                                {Field::Term, true, kLargeCdTerms},
                                {Field::Rate}};

} // namespace

// The catalogue's row for 大额存单.
const Product kLargeCdProduct{
    .type = DepositType::LargeCd,
    .name = kName,
    .command = "large-cd",
    .description = "large-denomination certificate (大额存单)",
    .pageTitle = "大额存单利息计算",
    .firstHeading = "摘要",
    .input = InputKind::Savings,
    .fields = kFields,
    .intervalAction = "",
    .printable = true,
    .schedule = nullptr,
    .savings = LargeCdSchedule,
    .listedRate = LargeCdRate,
    .compared = true,
    .oneSumAtMaturity = true,
};

} // namespace calc
