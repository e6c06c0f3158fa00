/*
 * Lists a savings calculation's inputs as label and value pairs. The form decides which optional
 * lines appear and how some are worded, the inputs supply their values, and the outcome supplies
 * only the withdrawal day. The order is fixed, from the amount down to the certificate's rate.
 */
#include "calc/Savings.h"
#include "rtl/convert.h"
#include "rtl/money.h"

namespace calc {

namespace {

// Keeps the year and month of the ISO date: 2024-03-15 gives 2024-03.
std::string MonthText(const rtl::Ymd& month) {
    return rtl::IsoDate(month).substr(0, 7);
}

} // namespace

std::vector<SavingsInputLine> SavingsInputLines(const SavingsForm& form,
                                                const Inputs& inputs,
                                                const TermOutcome& outcome) {
    // The withdrawal day is the end of the total row, not the date in the inputs, so the outcome
    // must already be closed with that row.
    std::vector<SavingsInputLine> lines = {
        {form.monthly ? "每月存入（元）" : "存款金额（元）", inputs.amount},
        {"存款日期", rtl::IsoDate(inputs.deposit)},
        {"取款日期", rtl::IsoDate(rtl::DecodeDate(outcome.Total().end))}};
    if (!form.terms.empty()) {
        lines.push_back({"存期", TermText(inputs.termMonths)});
    }
    if (!form.intervals.empty()) {
        lines.push_back(
            {"间隔", "每" + rtl::IntToStr(inputs.everyMonths) + "个月" + form.intervalAction});
    }
    if (form.notice) {
        lines.push_back({"通知种类", inputs.noticeDays == 1 ? "一天通知" : "七天通知"});
        int number = 0;
        for (const NoticePart& part : inputs.parts) {
            lines.push_back({"第" + rtl::IntToStr(++number) + "次支取",
                             rtl::IsoDate(part.date) + " " + part.amount + "元" +
                                 (part.notified ? "" : "（未通知）")});
        }
    }
    if (form.missedMonths && !inputs.missed.empty()) {
        std::string months;
        for (const rtl::Ymd& month : inputs.missed) {
            months += (months.empty() ? "" : "、") + MonthText(month);
        }
        lines.push_back({"漏存月份", months});
    }
    if (form.schoolCertificate) {
        lines.push_back({"学校证明", inputs.schoolCertificate ? "有（免税）" : "无"});
    }
    // Depends on the inputs alone: a typed rate is listed whatever the form.
    if (inputs.rate) {
        lines.push_back({"存单利率（%）", rtl::FormatMoney(*inputs.rate)});
    }
    return lines;
}

} // namespace calc
