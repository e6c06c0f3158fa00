#include "calc/Catalogue.h"

#include "rtl/convert.h"

#include <algorithm>

namespace calc {

namespace {

std::string NumberedTerm(const ScheduleRow& row) {
    return "第" + rtl::IntToStr(row.term) + "期";
}

std::string ReachedTerm(const ScheduleRow& row) {
    return "期内(" + rtl::IntToStr(row.termMonths) + "个月)";
}

std::string AtMaturity(const ScheduleRow&) {
    return "到期";
}

constexpr int kYears[] = {12, 36, 60};
constexpr int kEducationYears[] = {12, 36, 72};
constexpr int kLargeCdTerms[] = {1, 3, 6, 9, 12, 18, 24, 36, 60};
constexpr int kIntervals[] = {1, 3, 6};

constexpr SavingsForm kRecurringForm{true, kYears, {}, "", false, true, false};
constexpr SavingsForm kInstalmentsForm{false, kYears, kIntervals, "支取", false, false, false};
constexpr SavingsForm kPayoutForm{false, kYears, kIntervals, "取息", false, false, false};
constexpr SavingsForm kNoticeForm{false, {}, {}, "", true, false, false};
constexpr SavingsForm kEducationForm{true, kEducationYears, {}, "", false, false, true};
constexpr SavingsForm kLargeCdForm{false, kLargeCdTerms, {}, "", false, false, false};

const Product kProducts[] = {
    {DepositType::Demand, "活期", "ledger", "demand-deposit ledger worked out", "活期存款明细", "",
     InputKind::Ledger, false, false, nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {DepositType::Time, "整存整取", "time", "lump-sum time deposit schedule", "整存整取利息计算",
     "期数", InputKind::LumpSum, true, true, NumberedTerm, TimeDepositSchedule, nullptr, nullptr,
     nullptr, true},
    {DepositType::Flexible, "定活两便", "flexible", "flexible deposit schedule", "定活两便利息计算",
     "摘要", InputKind::LumpSum, false, true, ReachedTerm, FlexibleDepositSchedule, nullptr,
     nullptr, nullptr, true},
    {DepositType::Recurring, "零存整取", "recurring", "monthly instalment deposit (零存整取)",
     "零存整取利息计算", "摘要", InputKind::Savings, false, true, nullptr, nullptr, &kRecurringForm,
     RecurringSchedule, RecurringRate, false},
    {DepositType::Instalments, "整存零取", "instalments",
     "lump sum drawn in instalments (整存零取)", "整存零取利息计算", "摘要", InputKind::Savings,
     false, true, nullptr, nullptr, &kInstalmentsForm, InstalmentsSchedule, InstalmentsRate, true},
    {DepositType::Payout, "存本取息", "payout", "lump sum paying interest out (存本取息)",
     "存本取息利息计算", "摘要", InputKind::Savings, false, true, nullptr, nullptr, &kPayoutForm,
     PayoutSchedule, PayoutRate, true},
    {DepositType::Notice, "通知存款", "notice", "notice deposit (通知存款)", "通知存款利息计算",
     "摘要", InputKind::Savings, false, true, nullptr, nullptr, &kNoticeForm, NoticeSchedule,
     NoticeRate, true},
    {DepositType::Education, "教育储蓄", "education", "education savings (教育储蓄)",
     "教育储蓄利息计算", "摘要", InputKind::Savings, false, true, nullptr, nullptr, &kEducationForm,
     EducationSchedule, EducationRate, false},
    {DepositType::LargeCd, "大额存单", "large-cd", "large-denomination certificate (大额存单)",
     "大额存单利息计算", "摘要", InputKind::Savings, false, true, AtMaturity, nullptr,
     &kLargeCdForm, LargeCdSchedule, LargeCdRate, true},
};

} // namespace

std::span<const Product> Catalogue() {
    return kProducts;
}

const Product& ProductOf(DepositType type) {
    return kProducts[static_cast<int>(type)];
}

void RequireForm(const Product& product, const Inputs& inputs) {
    const SavingsForm& form = *product.form;
    const auto offers = [](std::span<const int> values, int value) {
        return values.empty() || std::find(values.begin(), values.end(), value) != values.end();
    };
    const auto listed = [](std::span<const int> values) {
        std::string text;
        for (const int value : values) {
            text += (text.empty() ? "" : "、") + rtl::IntToStr(value);
        }
        return text;
    };
    if (!offers(form.terms, inputs.termMonths)) {
        throw ImpossibleInput(std::string(product.name) + "的存期只能是" + listed(form.terms) +
                              "个月");
    }
    if (!offers(form.intervals, inputs.everyMonths)) {
        throw ImpossibleInput(std::string(product.name) + "只能每" + listed(form.intervals) +
                              "个月支取一次");
    }
}

} // namespace calc
