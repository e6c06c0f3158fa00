/*
 * Turns finished planning, ladder and break-even answers into tables of text and one-line
 * summaries. Each table has a heading in row 0 and its items from row 1 down, so the grid is sized
 * one row larger than the item count. Nothing is priced here: figures go through FormatMoney and
 * day serials through Day, while amounts already held as text are passed on unchanged. The
 * functions share no state and can be called in any order.
 */
#include "calc/AnswerGrids.h"

#include "rtl/money.h"

namespace calc {

namespace {

std::string Day(rtl::DateSerial date) {
    return rtl::IsoDate(rtl::DecodeDate(date));
}

} // namespace

Zdyzh::Grid PlansGrid(const Planning& planning) {
    Zdyzh::Grid grid(4, static_cast<int>(planning.plans.size()) + 1, 0, 1);
    grid.SetRowCells(0, {"存法", "税前利息(元)", "利息税(元)", "本息合计（税后）(元)"});
    int row = 1;
    // Only position ties a figure to its heading, so the cells must keep the heading's order.
    // Three plans make four rows; no plans leave the heading alone.
    for (const Plan& plan : planning.plans) {
        grid.SetRowCells(row++, {plan.Name(), rtl::FormatMoney(plan.interest),
                                 rtl::FormatMoney(plan.tax), rtl::FormatMoney(plan.afterTax)});
    }
    return grid;
}

std::string PlanningNote(const Planning& planning) {
    std::string note = planning.assumption;
    // Without a longest plan the note ends after the assumption.
    if (planning.longest) {
        note += "；最长存期" + planning.longest->Name() + "：" +
                rtl::FormatMoney(planning.longest->afterTax) + "元";
    }
    return note;
}

Zdyzh::Grid LegsGrid(const Plan& plan) {
    Zdyzh::Grid grid(8, static_cast<int>(plan.legs.size()) + 1, 0, 1);
    grid.SetRowCells(0, {"存法", "本金(元)", "起息日", "到期日", "年利率(%)", "税前利息(元)",
                         "利息税(元)", "本息合计（税后）(元)"});
    int row = 1;
    for (const PlanLeg& leg : plan.legs) {
        grid.SetRowCells(row++, {LegName(leg), leg.amount, Day(leg.start), Day(leg.end),
                                 rtl::FormatMoney(leg.rate), rtl::FormatMoney(leg.interest),
                                 rtl::FormatMoney(leg.tax), rtl::FormatMoney(leg.afterTax)});
    }
    return grid;
}

Zdyzh::Grid LadderGrid(const Ladder& ladder) {
    Zdyzh::Grid grid(4, static_cast<int>(ladder.calendar.size()) + 1, 0, 1);
    grid.SetRowCells(0, {"日期", "存单", "金额(元)", "事项"});
    int row = 1;
    for (const LadderEvent& event : ladder.calendar) {
        grid.SetRowCells(row++, {Day(event.date), "第" + std::to_string(event.certificate) + "张",
                                 event.amount, event.what});
    }
    return grid;
}

std::string LadderSummary(const Ladder& ladder, const rtl::Ymd& horizon) {
    std::string summary =
        "到" + rtl::IsoDate(horizon) + "共计（税后）：" + rtl::FormatMoney(ladder.afterTax) + "元";
    // A figure of zero drops the clause instead of showing a comparison with 0.00.
    if (ladder.recurringAfterTax > 0) {
        summary += "；同额零存整取一年：" + rtl::FormatMoney(ladder.recurringAfterTax) + "元";
    }
    return summary;
}

Zdyzh::Grid BreakevenGrid(const Breakeven& answer) {
    Zdyzh::Grid grid(4, 3, 0, 1);
    grid.SetRowCells(0, {"存法", "税前利息(元)", "利息税(元)", "本息合计（税后）(元)"});
    const auto row = [](const char* name, const BreakevenPath& path) {
        return std::vector<std::string>{name, rtl::FormatMoney(path.interest),
                                        rtl::FormatMoney(path.tax),
                                        rtl::FormatMoney(path.afterTax)};
    };
    grid.SetRowCells(1, row("不转存（到期后按新利率）", answer.keep));
    grid.SetRowCells(2, row("提前支取后按新利率转存", answer.broken));
    return grid;
}

std::string BreakevenVerdict(const Breakeven& answer) {
    // A tie goes to keeping the deposit, as breaking must yield strictly more after tax. The
    // verdict compares the two totals, not daysHeld with criticalDays.
    return "都算到" + Day(answer.end) + "；临界天数" + rtl::FormatMoney(answer.criticalDays) +
           "天，已存" + std::to_string(answer.daysHeld) + "天：" +
           (answer.broken.afterTax > answer.keep.afterTax ? "转存合算" : "不转存合算");
}

} // namespace calc
