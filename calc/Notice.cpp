// 通知存款: one deposit of at least 50,000 yuan, drawn whole or in parts after one or seven days'
// notice. Each part is paid with its interest, at the notice rate of its kind in force on the
// day it is drawn, or at that day's demand rate when the part breaks the notice rules.

#include "calc/Catalogue.h"
#include "calc/DayCount.h"
#include "calc/SavingsParts.h"
#include "calc/ScheduleDates.h"
#include "rtl/convert.h"
#include "rtl/money.h"

namespace calc {

extern const Product kNoticeProduct;

namespace {

constexpr char kName[] = "通知存款";
constexpr long double kMinimum = 50000;

// The parts drawn: those given, or the whole amount on the withdrawal day.
std::vector<NoticePart> PartsOf(const Inputs& inputs) {
    if (!inputs.parts.empty()) {
        return inputs.parts;
    }
    if (!inputs.withdrawal) {
        throw ImpossibleInput("通知存款没有到期日：请给出支取日期");
    }
    return {{*inputs.withdrawal, inputs.amount, true}};
}

// Parts in date order (the first is already on or after the deposit) that draw the whole deposit,
// leaving at least the minimum after each one that is not the last.
void CheckParts(const std::vector<NoticePart>& parts, rtl::DateSerial opened, long double amount) {
    rtl::DateSerial previous = opened;
    long double left = rtl::RoundMoney(amount);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string number = "第" + rtl::IntToStr(static_cast<int>(i + 1)) + "次支取";
        const rtl::DateSerial date = Serial(parts[i].date);
        if (date < previous) {
            throw ImpossibleInput(number + "的日期早于上一次支取");
        }
        previous = date;
        left = rtl::RoundMoney(left - AmountOf(parts[i].amount, number + "金额"));
        if (left < 0) {
            throw ImpossibleInput(number + "后支取合计超过了存入金额");
        }
        if (i + 1 < parts.size() && left < kMinimum) {
            throw ImpossibleInput(number + "后余额" + rtl::FormatMoney(left) +
                                  "元不足50000元，银行会一并支取：请把余额并入这一次");
        }
    }
    if (left > 0) {
        throw ImpossibleInput("各次支取合计少于存入金额" + rtl::FormatMoney(amount) +
                              "元：请把最后一次支取写足");
    }
}

long double NoticeRate(const Inputs& inputs, const Tables& tables) {
    const std::vector<NoticePart> parts = PartsOf(inputs);
    return ListedRateOf(tables, kName, {rates::RateProduct::Notice, inputs.noticeDays},
                        Serial(parts.front().date));
}

TermOutcome NoticeSchedule(const Inputs& inputs, const Tables& tables) {
    if (inputs.noticeDays != 1 && inputs.noticeDays != 7) {
        throw ImpossibleInput("通知存款分一天通知和七天通知两种");
    }
    const long double amount = AmountOf(inputs.amount, "存入金额");
    if (amount < kMinimum) {
        throw DepositRuleBroken("通知存款起存金额为50000元");
    }
    const rtl::DateSerial opened = Serial(inputs.deposit);
    const std::vector<NoticePart> parts = PartsOf(inputs);
    if (Serial(parts.front().date) < opened) {
        throw rtl::Exception(kWithdrawalBeforeDeposit);
    }
    CheckParts(parts, opened, amount);
    SavingsSchedule schedule(kNoticeProduct, tables);
    int number = 0;
    for (const NoticePart& part : parts) {
        const rtl::DateSerial drawn = Serial(part.date);
        const long double drawnAmount = AmountOf(part.amount, "支取金额");
        const int days = drawn - opened;
        const bool atNotice = part.notified && days >= inputs.noticeDays && drawnAmount >= kMinimum;
        const long double rate =
            atNotice ? CertificateRate(inputs, tables, kName,
                                       {rates::RateProduct::Notice, inputs.noticeDays}, drawn)
                     : DemandRate(tables, drawn);
        schedule.Add(atNotice ? RowKind::Term : RowKind::Demand,
                     "第" + rtl::IntToStr(++number) + "次支取" + (atNotice ? "" : "（按活期）"),
                     opened, drawn, rate,
                     DayInterestOnPercent(rtl::TruncToInt64(drawnAmount), rate, days),
                     Payment::WithRow);
    }
    return schedule.Close(amount, opened, Serial(parts.back().date));
}

constexpr Offer kNoticeKinds[] = {{1, "一天通知"}, {7, "七天通知"}};
constexpr FieldUse kFields[] = {{Field::Amount, true}, {Field::Deposit, true},
                                {Field::Withdrawal},   {Field::Notice, true, kNoticeKinds},
                                {Field::Parts},        {Field::Rate}};

} // namespace

// The catalogue's row for 通知存款.
const Product kNoticeProduct{
    .type = DepositType::Notice,
    .name = kName,
    .command = "notice",
    .description = "notice deposit (通知存款)",
    .pageTitle = "通知存款利息计算",
    .firstHeading = "摘要",
    .input = InputKind::Savings,
    .fields = kFields,
    .intervalAction = "",
    .printable = true,
    .schedule = nullptr,
    .savings = NoticeSchedule,
    .listedRate = NoticeRate,
    .compared = true,
};

} // namespace calc
