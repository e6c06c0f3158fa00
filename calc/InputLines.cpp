/*
 * Turns the inputs of a schedule into labelled lines by walking the product's field list and
 * letting each field add its own. Choices and switches are read through the member pointers in
 * their FieldInfo, and the rest by a case per field. The outcome is needed only for the withdrawal
 * date, which may not have been typed.
 */
#include "calc/InputLines.h"

#include "rtl/convert.h"
#include "rtl/money.h"

namespace calc {

namespace {

// Keeps the year and month of the ISO date, as in "2024-03", since the day of a missed month is
// not read.
std::string MonthText(const rtl::Ymd& month) {
    return rtl::IsoDate(month).substr(0, 7);
}

// What the field holds, as lines of the page; none for a field left empty.
void AddLines(const FieldUse& use, const Inputs& inputs, const TermOutcome& outcome,
              std::vector<InputLine>& lines) {
    const FieldInfo& info = InfoOf(use.field);
    const std::string label = use.PageLabel();
    // Handled before the switch, so a new choice or switch field needs only its member pointer in
    // the table. A value outside the offers shows as an empty text.
    if (info.choice) {
        lines.push_back({label, OfferName(use.offers, inputs.*info.choice)});
        return;
    }
    if (info.on) {
        lines.push_back({label, inputs.*info.on ? info.onText : info.offText});
        return;
    }
    switch (use.field) {
    case Field::Amount:
    // Both fields are held in inputs.amount; only the label tells a single sum from a monthly one.
    case Field::Monthly:
        lines.push_back({label, inputs.amount});
        return;
    case Field::Deposit:
        lines.push_back({label, rtl::IsoDate(inputs.deposit)});
        return;
    case Field::Withdrawal:
        lines.push_back({label, rtl::IsoDate(WithdrawalShown(use, inputs, outcome))});
        return;
    case Field::Parts: {
        // Each part gets a numbered label in place of the field's own, counted from 1 in the order
        // entered; no parts, no lines.
        int number = 0;
        for (const NoticePart& part : inputs.parts) {
            lines.push_back({"第" + rtl::IntToStr(++number) + "次支取",
                             rtl::IsoDate(part.date) + " " + part.amount + "元" +
                                 (part.notified ? "" : "（未通知）")});
        }
        return;
    }
    case Field::Missed:
        if (!inputs.missed.empty()) {
            std::string months;
            for (const rtl::Ymd& month : inputs.missed) {
                months += (months.empty() ? "" : "、") + MonthText(month);
            }
            lines.push_back({label, months});
        }
        return;
    case Field::Rate:
        if (inputs.rate) {
            lines.push_back({label, rtl::FormatMoney(*inputs.rate)});
        }
        return;
    case Field::Tiers:
        if (!inputs.tiers.empty()) {
            std::string tiers;
            for (const long double tier : inputs.tiers) {
                tiers += (tiers.empty() ? "" : "、") + rtl::FormatMoney(tier);
            }
            lines.push_back({label, tiers});
        }
        return;
    default: // a choice or a switch, above
        return;
    }
}

} // namespace

rtl::Ymd WithdrawalShown(const FieldUse& use, const Inputs& inputs, const TermOutcome& outcome) {
    // A required withdrawal must have been filled in before this is called: value() throws
    // std::bad_optional_access on an empty one.
    return use.required ? inputs.withdrawal.value() : rtl::DecodeDate(outcome.Total().end);
}

std::vector<InputLine> InputLines(const Product& product, const Inputs& inputs,
                                  const TermOutcome& outcome) {
    std::vector<InputLine> lines;
    for (const FieldUse& use : product.fields) {
        AddLines(use, inputs, outcome, lines);
    }
    return lines;
}

} // namespace calc
