#pragma once
// The planning answers as tables and lines, as vantel-cli and the window's planning dialog show
// them: the plans, a plan's legs, a ladder's calendar, a deposit kept or broken.

#include "Zdyzh/Grid.h"
#include "calc/Breakeven.h"
#include "calc/Ladder.h"
#include "calc/Planner.h"

#include <string>

namespace calc {

// A heading row, then a plan a row: its name and totals.
Zdyzh::Grid PlansGrid(const Planning& planning);
// "按2025-05-20的利率不变计算；最长存期五年：10650.00元".
std::string PlanningNote(const Planning& planning);
// A heading row, then the plan's legs a row each: the product and term, its dates, rate and
// figures, as each leg is priced.
Zdyzh::Grid LegsGrid(const Plan& plan);

// A heading row, then the calendar: what is opened and falls due when.
Zdyzh::Grid LadderGrid(const Ladder& ladder);
// "到2027-06-01共计（税后）：…元", with 零存整取's figure where the ladder has one.
std::string LadderSummary(const Ladder& ladder, const rtl::Ymd& horizon);

// A heading row, then keeping the deposit and breaking it.
Zdyzh::Grid BreakevenGrid(const Breakeven& answer);
// "都算到…；临界天数…天，已存…天：转存合算".
std::string BreakevenVerdict(const Breakeven& answer);

} // namespace calc
