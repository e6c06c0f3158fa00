#include "calc/Fields.h"

namespace calc {

namespace {

constexpr FieldInfo kFields[] = {
    {Field::Amount, "amount", FieldShape::Value, "存款金额(元)(&Y)", "存款金额（元）"},
    {Field::Monthly, "monthly", FieldShape::Value, "每月存入(元)(&Y)", "每月存入（元）"},
    {Field::Deposit, "deposit", FieldShape::Value, "存入日期(&D)", "存款日期"},
    {Field::Withdrawal, "withdrawal", FieldShape::Value, "支取日期(&W)", "取款日期"},
    {Field::Term, "term", FieldShape::Value, "存期(&T)", "存期"},
    {Field::Rollover, "rollover", FieldShape::Switch, "自动转存", "自动转存"},
    {Field::Every, "every", FieldShape::Value, "间隔(&E)", "间隔"},
    {Field::Notice, "notice", FieldShape::Value, "通知种类(&N)", "通知种类"},
    {Field::Parts, "part", FieldShape::List, "分次支取(&A)", "分次支取"},
    {Field::Missed, "missed", FieldShape::List, "漏存月份(&S)", "漏存月份"},
    {Field::Certificate, "certificate", FieldShape::Switch, "支取时出具学校证明（免税）(&X)",
     "学校证明"},
    {Field::Rate, "rate", FieldShape::Value, "存单利率(%)(&R)", "存单利率（%）"},
};

// A row out of place would give a field another's key.
constexpr bool InFieldOrder() {
    for (int i = 0; i < static_cast<int>(std::size(kFields)); ++i) {
        if (static_cast<int>(kFields[i].field) != i) {
            return false;
        }
    }
    return true;
}
static_assert(InFieldOrder());

} // namespace

const FieldInfo& InfoOf(Field field) {
    return kFields[static_cast<int>(field)];
}

std::span<const FieldInfo> AllFields() {
    return kFields;
}

const char* OfferName(std::span<const Offer> offers, int value) {
    for (const Offer& offer : offers) {
        if (offer.value == value) {
            return offer.name;
        }
    }
    return "";
}

} // namespace calc
