#include "calc/Catalogue.h"

#include "rtl/convert.h"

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

constexpr Offer kYears[] = {{12, "一年"}, {36, "三年"}, {60, "五年"}};
constexpr Offer kEducationYears[] = {{12, "一年"}, {36, "三年"}, {72, "六年"}};
constexpr Offer kLargeCdTerms[] = {{1, "1个月"}, {3, "3个月"}, {6, "6个月"},
                                   {9, "9个月"}, {12, "一年"}, {18, "18个月"},
                                   {24, "二年"}, {36, "三年"}, {60, "五年"}};
constexpr Offer kDrawings[] = {{1, "每1个月支取"}, {3, "每3个月支取"}, {6, "每6个月支取"}};
constexpr Offer kPayouts[] = {{1, "每1个月取息"}, {3, "每3个月取息"}, {6, "每6个月取息"}};
constexpr Offer kNoticeKinds[] = {{1, "一天通知"}, {7, "七天通知"}};

constexpr FieldUse kTimeFields[] = {{Field::Amount, true},     {Field::Deposit, true},
                                    {Field::Withdrawal, true}, {Field::Term, true, kTerms},
                                    {Field::Rollover},         {Field::Rate}};
constexpr FieldUse kFlexibleFields[] = {
    {Field::Amount, true}, {Field::Deposit, true}, {Field::Withdrawal, true}, {Field::Rate}};
constexpr FieldUse kRecurringFields[] = {{Field::Monthly, true}, {Field::Deposit, true},
                                         {Field::Withdrawal},    {Field::Term, true, kYears},
                                         {Field::Missed},        {Field::Rate}};
constexpr FieldUse kInstalmentsFields[] = {
    {Field::Amount, true},       {Field::Deposit, true},          {Field::Withdrawal},
    {Field::Term, true, kYears}, {Field::Every, true, kDrawings}, {Field::Rate}};
constexpr FieldUse kPayoutFields[] = {
    {Field::Amount, true},       {Field::Deposit, true},         {Field::Withdrawal},
    {Field::Term, true, kYears}, {Field::Every, true, kPayouts}, {Field::Rate}};
constexpr FieldUse kNoticeFields[] = {{Field::Amount, true}, {Field::Deposit, true},
                                      {Field::Withdrawal},   {Field::Notice, true, kNoticeKinds},
                                      {Field::Parts},        {Field::Rate}};
constexpr FieldUse kEducationFields[] = {
    {Field::Monthly, true}, {Field::Deposit, true},
    {Field::Withdrawal},    {Field::Term, true, kEducationYears},
    {Field::Certificate},   {Field::Rate}};
constexpr FieldUse kLargeCdFields[] = {{Field::Amount, true},
                                       {Field::Deposit, true},
                                       {Field::Withdrawal},
                                       {Field::Term, true, kLargeCdTerms},
                                       {Field::Rate}};

const Product kProducts[] = {
    {DepositType::Demand,
     "活期",
     "ledger",
     "demand-deposit ledger worked out",
     "活期存款明细",
     "",
     InputKind::Ledger,
     {},
     "",
     false,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     false},
    {DepositType::Time, "整存整取", "time", "lump-sum time deposit schedule", "整存整取利息计算",
     "期数", InputKind::LumpSum, kTimeFields, "", true, NumberedTerm, TimeDepositSchedule, nullptr,
     nullptr, true},
    {DepositType::Flexible, "定活两便", "flexible", "flexible deposit schedule", "定活两便利息计算",
     "摘要", InputKind::LumpSum, kFlexibleFields, "", true, ReachedTerm, FlexibleDepositSchedule,
     nullptr, nullptr, true},
    {DepositType::Recurring, "零存整取", "recurring", "monthly instalment deposit (零存整取)",
     "零存整取利息计算", "摘要", InputKind::Savings, kRecurringFields, "", true, nullptr, nullptr,
     RecurringSchedule, RecurringRate, false},
    {DepositType::Instalments, "整存零取", "instalments",
     "lump sum drawn in instalments (整存零取)", "整存零取利息计算", "摘要", InputKind::Savings,
     kInstalmentsFields, "支取", true, nullptr, nullptr, InstalmentsSchedule, InstalmentsRate,
     true},
    {DepositType::Payout, "存本取息", "payout", "lump sum paying interest out (存本取息)",
     "存本取息利息计算", "摘要", InputKind::Savings, kPayoutFields, "取息", true, nullptr, nullptr,
     PayoutSchedule, PayoutRate, true},
    {DepositType::Notice, "通知存款", "notice", "notice deposit (通知存款)", "通知存款利息计算",
     "摘要", InputKind::Savings, kNoticeFields, "", true, nullptr, nullptr, NoticeSchedule,
     NoticeRate, true},
    {DepositType::Education, "教育储蓄", "education", "education savings (教育储蓄)",
     "教育储蓄利息计算", "摘要", InputKind::Savings, kEducationFields, "", true, nullptr, nullptr,
     EducationSchedule, EducationRate, false},
    {DepositType::LargeCd, "大额存单", "large-cd", "large-denomination certificate (大额存单)",
     "大额存单利息计算", "摘要", InputKind::Savings, kLargeCdFields, "", true, AtMaturity, nullptr,
     LargeCdSchedule, LargeCdRate, true},
};

} // namespace

std::span<const Product> Catalogue() {
    return kProducts;
}

const Product& ProductOf(DepositType type) {
    return kProducts[static_cast<int>(type)];
}

const FieldUse* Product::Use(Field field) const {
    for (const FieldUse& use : fields) {
        if (use.field == field) {
            return &use;
        }
    }
    return nullptr;
}

std::span<const Offer> Product::Offers(Field field) const {
    const FieldUse* use = Use(field);
    return use ? use->offers : std::span<const Offer>();
}

void RequireForm(const Product& product, const Inputs& inputs) {
    const auto offered = [](std::span<const Offer> offers, int value) {
        return offers.empty() || *OfferName(offers, value);
    };
    const auto listed = [](std::span<const Offer> offers) {
        std::string text;
        for (const Offer& offer : offers) {
            text += (text.empty() ? "" : "、") + rtl::IntToStr(offer.value);
        }
        return text;
    };
    const std::span<const Offer> terms = product.Offers(Field::Term);
    if (!offered(terms, inputs.termMonths)) {
        throw ImpossibleInput(std::string(product.name) + "的存期只能是" + listed(terms) + "个月");
    }
    const std::span<const Offer> intervals = product.Offers(Field::Every);
    if (!offered(intervals, inputs.everyMonths)) {
        throw ImpossibleInput(std::string(product.name) + "只能每" + listed(intervals) +
                              "个月支取一次");
    }
}

} // namespace calc
