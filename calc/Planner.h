#pragma once
// 最佳存款组合: every way to hold an amount from a start to an end with time deposits rolled by
// hand, leg after leg (each on the whole proceeds of the one before, from the day it matured), or
// with a product paid as one sum at maturity whose rate is known (大额存单, 储蓄国债（凭证式）) as
// a leg, the days left on demand or, where the amount allows, at seven days' notice (whichever
// gives more), ranked by what the saver holds at the end after tax. Each leg is priced by its
// product's own calculation, so a plan's figures are those of its legs priced one by one. Past the
// rate set's last change the rates of its last row stay in force.

#include "calc/Catalogue.h"
#include "calc/Tables.h"
#include "rtl/dates.h"

#include <optional>
#include <string>
#include <vector>

namespace calc {

// How a leg holds the money: a time deposit, the days left on demand or at seven days' notice,
// or another product paid as one sum at maturity.
enum class LegKind { Time, Demand, Notice, OneSum };

struct PlanLeg {
    LegKind kind;
    int termMonths;     // a time deposit's or a one-sum product's
    std::string amount; // the principal, as the leg is priced
    rtl::DateSerial start;
    rtl::DateSerial end;
    long double rate; // annual, in per cent
    long double interest;
    long double tax;
    long double afterTax;             // the principal with the interest after tax at the leg's end
    const Product* product = nullptr; // a one-sum leg's
};

// "三年", "活期", "七天通知", "大额存单三年": how a plan's name calls the leg.
std::string LegName(const PlanLeg& leg);

struct Plan {
    std::vector<PlanLeg> legs;
    long double interest = 0;
    long double tax = 0;
    long double afterTax = 0;

    // "三年＋二年", "一年×5", "六个月×2＋活期", "三年＋七天通知", "大额存单三年＋二年"; "活期" for
    // the demand account alone.
    std::string Name() const;
};

struct Planning {
    std::vector<Plan> plans;     // best first
    std::optional<Plan> longest; // the longest single term the horizon holds, for reference
    // "按2025-05-20的利率不变计算" when the horizon runs past the set's last change;
    // "按历史利率计算".
    std::string assumption;
};

// The best `top` plans for the amount (as typed) from start to end. The search keeps the `top`
// best holdings at each month from the start: the proceeds of one leg are the principal of the
// next, and more money in never gives less out.
Planning BestPlans(const std::string& amount, const rtl::Ymd& start, const rtl::Ymd& end, int top,
                   const Tables& tables);

// The saver's assumption for the rates to come: every rate of the table moved by `change` (per
// cent) from the day on, never below 0; a rate the table leaves unknown stays unknown.
Zdyzh::Grid RatesMovedFrom(const Zdyzh::Grid& rates, const rtl::Ymd& from, long double change);

} // namespace calc
