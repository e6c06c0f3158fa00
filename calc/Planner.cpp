#include "calc/Planner.h"

#include "calc/Demand.h"
#include "calc/ScheduleDates.h"
#include "rtl/convert.h"
#include "rtl/money.h"

#include <algorithm>

namespace calc {

namespace {

// A holding on its way through the horizon: the legs so far and what they left.
struct Holding {
    std::vector<PlanLeg> legs;
    std::string amount; // as the next leg is priced
    long double value;
    rtl::DateSerial date;
};

// A leg from the holding's day to the end, as the product's schedule pays it: to the fen, which
// is also the principal of the next leg.
PlanLeg PaidLeg(LegKind kind, int termMonths, const Holding& holding, rtl::DateSerial end,
                const TermOutcome& outcome, const Product* product = nullptr) {
    const ScheduleRow& total = outcome.Total();
    return PlanLeg{kind,
                   termMonths,
                   holding.amount,
                   holding.date,
                   end,
                   outcome.rows.front().rate,
                   rtl::RoundMoney(total.interest),
                   rtl::RoundMoney(total.tax),
                   rtl::RoundMoney(total.principal),
                   product};
}

// One time deposit from the holding's day for the term, withdrawn at maturity; none when it
// matures after the end.
std::optional<PlanLeg> LegOf(const Holding& holding, int termMonths, rtl::DateSerial end,
                             const Tables& tables) {
    const rtl::Ymd start = rtl::DecodeDate(holding.date);
    const rtl::DateSerial maturity = MaturityAfter(DepositStart(start), termMonths);
    if (maturity > end) {
        return std::nullopt;
    }
    return PaidLeg(
        LegKind::Time, termMonths, holding, maturity,
        TimeDepositTo(holding.amount, start, rtl::DecodeDate(maturity), termMonths, false, tables));
}

// The product held for the term from the holding's day, priced as one sum at maturity; none when
// it matures after the end, or the product does not take the amount or know its rate then.
std::optional<PlanLeg> OneSumLeg(const Holding& holding, const Product& product, int termMonths,
                                 rtl::DateSerial end, const Tables& tables) {
    Inputs inputs;
    inputs.amount = holding.amount;
    inputs.deposit = rtl::DecodeDate(holding.date);
    inputs.termMonths = termMonths;
    const rtl::DateSerial maturity = MaturityAfter(DepositStart(inputs.deposit), termMonths);
    if (maturity > end) {
        return std::nullopt;
    }
    inputs.withdrawal = rtl::DecodeDate(maturity);
    try {
        NoSink none;
        return PaidLeg(LegKind::OneSum, termMonths, holding, maturity,
                       product.Price(inputs, tables, none), &product);
    } catch (const DepositRuleBroken&) {
    } catch (const RateNotInSet&) {
    } catch (const ImpossibleInput&) {
    }
    return std::nullopt;
}

// The days left at the demand rate, as a ledger settles them.
PlanLeg OnDemand(const Holding& holding, rtl::DateSerial end, const Tables& tables) {
    const SettledBalance settled = SettledOnDemand(tables, holding.date, end, holding.value);
    return PlanLeg{LegKind::Demand,
                   0,
                   holding.amount,
                   holding.date,
                   end,
                   DepositRate(tables, end, 0, tables.Policy().effective),
                   rtl::RoundMoney(settled.earned.interest),
                   rtl::RoundMoney(settled.earned.tax),
                   rtl::RoundMoney(settled.closing)};
}

// The same days at seven days' notice, drawn whole at the end; none where the notice deposit
// does not take the amount or the set does not know its rate.
std::optional<PlanLeg> AtNotice(const Holding& holding, rtl::DateSerial end, const Tables& tables) {
    Inputs inputs;
    inputs.amount = holding.amount;
    inputs.deposit = rtl::DecodeDate(holding.date);
    inputs.withdrawal = rtl::DecodeDate(end);
    inputs.noticeDays = 7;
    try {
        return PaidLeg(LegKind::Notice, 0, holding, end,
                       ProductOf(DepositType::Notice).savings(inputs, tables));
    } catch (const DepositRuleBroken&) {
    } catch (const RateNotInSet&) {
    }
    return std::nullopt;
}

// The days left: on demand, or at seven days' notice where that gives more.
std::optional<PlanLeg> Rest(const Holding& holding, rtl::DateSerial end, const Tables& tables) {
    if (holding.date >= end) {
        return std::nullopt;
    }
    const PlanLeg demand = OnDemand(holding, end, tables);
    const std::optional<PlanLeg> notice = AtNotice(holding, end, tables);
    return notice && notice->afterTax > demand.afterTax ? *notice : demand;
}

Holding Followed(const Holding& holding, const PlanLeg& leg) {
    Holding next = holding;
    next.legs.push_back(leg);
    next.value = leg.afterTax;
    next.amount = rtl::FormatMoney(leg.afterTax);
    next.date = leg.end;
    return next;
}

Plan Finished(const Holding& holding, rtl::DateSerial end, const Tables& tables) {
    Plan plan;
    plan.legs = holding.legs;
    if (const std::optional<PlanLeg> rest = Rest(holding, end, tables)) {
        plan.legs.push_back(*rest);
    }
    plan.afterTax = plan.legs.empty() ? holding.value : plan.legs.back().afterTax;
    for (const PlanLeg& leg : plan.legs) {
        plan.interest += leg.interest;
        plan.tax += leg.tax;
    }
    return plan;
}

// Keeps the `top` best, best first; a tie keeps the one found first.
template <typename Item, typename Value>
void KeepBest(std::vector<Item>& best, Item item, int top, Value value) {
    const auto place =
        std::upper_bound(best.begin(), best.end(), item,
                         [&](const Item& a, const Item& b) { return value(a) > value(b); });
    if (static_cast<int>(place - best.begin()) < top) {
        best.insert(place, std::move(item));
        if (static_cast<int>(best.size()) > top) {
            best.pop_back();
        }
    }
}

} // namespace

std::string LegName(const PlanLeg& leg) {
    switch (leg.kind) {
    case LegKind::Demand:
        return "活期";
    case LegKind::Notice:
        return "七天通知";
    case LegKind::OneSum:
        return std::string(leg.product->name) +
               OfferName(leg.product->Offers(Field::Term), leg.termMonths);
    case LegKind::Time:
        break;
    }
    return OfferName(kTerms, leg.termMonths);
}

std::string Plan::Name() const {
    std::string name;
    for (std::size_t i = 0; i < legs.size();) {
        std::size_t run = 1;
        while (i + run < legs.size() && LegName(legs[i + run]) == LegName(legs[i])) {
            ++run;
        }
        name += (name.empty() ? "" : "＋") + LegName(legs[i]) +
                (run > 1 ? "×" + rtl::IntToStr(static_cast<long>(run)) : "");
        i += run;
    }
    return name.empty() ? "活期" : name;
}

Planning BestPlans(const std::string& amount, const rtl::Ymd& start, const rtl::Ymd& end, int top,
                   const Tables& tables) {
    const rtl::DateSerial first = Serial(start);
    const rtl::DateSerial last = Serial(end);
    if (last < first) {
        throw rtl::Exception(kWithdrawalBeforeDeposit);
    }
    const int months = WholeMonths(start, end);
    const auto value = [](const Holding& h) { return h.value; };
    std::vector<std::vector<Holding>> byMonth(static_cast<std::size_t>(months) + 1);
    byMonth[0].push_back({{}, amount, rtl::StrToFloat(amount), first});
    Planning planning;
    const auto planValue = [](const Plan& p) { return p.afterTax; };
    // A way through a stretch whose rate the set does not know is left out; the last such
    // message is the answer when no way is left.
    std::optional<RateNotInSet> unknown;
    const auto priced = [&unknown](const auto& price) {
        try {
            price();
        } catch (const RateNotInSet& error) {
            unknown = error;
        }
    };
    std::vector<const Product*> oneSum;
    for (const Product& product : Catalogue()) {
        if (product.oneSumAtMaturity) {
            oneSum.push_back(&product);
        }
    }
    for (int month = 0; month <= months; ++month) {
        for (const Holding& holding : byMonth[static_cast<std::size_t>(month)]) {
            priced(
                [&] { KeepBest(planning.plans, Finished(holding, last, tables), top, planValue); });
            for (const Offer& term : kTerms) {
                if (month + term.value > months) {
                    continue;
                }
                priced([&] {
                    if (const std::optional<PlanLeg> leg =
                            LegOf(holding, term.value, last, tables)) {
                        KeepBest(byMonth[static_cast<std::size_t>(month + term.value)],
                                 Followed(holding, *leg), top, value);
                    }
                });
            }
            for (const Product* product : oneSum) {
                for (const Offer& term : product->Offers(Field::Term)) {
                    if (month + term.value > months) {
                        continue;
                    }
                    if (const std::optional<PlanLeg> leg =
                            OneSumLeg(holding, *product, term.value, last, tables)) {
                        KeepBest(byMonth[static_cast<std::size_t>(month + term.value)],
                                 Followed(holding, *leg), top, value);
                    }
                }
            }
        }
    }
    if (planning.plans.empty() && unknown) {
        throw *unknown;
    }
    const Holding opening = byMonth[0].front();
    for (auto term = std::rbegin(kTerms); term != std::rend(kTerms) && !planning.longest; ++term) {
        if (term->value <= months) {
            priced([&] {
                if (const std::optional<PlanLeg> leg = LegOf(opening, term->value, last, tables)) {
                    planning.longest = Finished(Followed(opening, *leg), last, tables);
                }
            });
        }
    }
    const rtl::DateSerial known = rates::LastRowDate(tables.rates);
    planning.assumption = last > known && known != 0
                              ? "按" + rtl::IsoDate(rtl::DecodeDate(known)) + "的利率不变计算"
                              : "按历史利率计算";
    return planning;
}

Zdyzh::Grid RatesMovedFrom(const Zdyzh::Grid& rates, const rtl::Ymd& from, long double change) {
    // As every rate table reads: the row number in column 0, the date in 1 to 3, the rates after
    // them; two heading rows.
    constexpr std::size_t kFirstRate = 4;
    const rtl::DateSerial day = Serial(from);
    const auto cells = [&rates](int row) {
        std::vector<std::string> texts;
        for (int col = 0; col < rates.ColCount(); ++col) {
            texts.push_back(rates.Cell(col, row));
        }
        return texts;
    };
    const auto moved = [change](std::vector<std::string> row) {
        for (std::size_t col = kFirstRate; col < row.size(); ++col) {
            if (!row[col].empty()) {
                row[col] = rtl::FormatMoney(std::max(0.0L, rtl::StrToFloat(row[col]) + change));
            }
        }
        return row;
    };
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> inForce;
    for (int row = 0; row < rates.RowCount(); ++row) {
        std::vector<std::string> texts = cells(row);
        if (row >= 2 && rtl::EncodeDate(rtl::StrToInt(texts[1]), rtl::StrToInt(texts[2]),
                                        rtl::StrToInt(texts[3])) < day) {
            inForce = texts;
        } else if (row >= 2) {
            break;
        }
        rows.push_back(std::move(texts));
    }
    // A row on the day with the rates then in force, moved; every later row moved.
    const std::size_t later = rows.size();
    if (!inForce.empty()) {
        std::vector<std::string> opening = moved(inForce);
        opening[1] = rtl::IntToStr(from.year);
        opening[2] = rtl::IntToStr(from.month);
        opening[3] = rtl::IntToStr(from.day);
        rows.push_back(std::move(opening));
    }
    for (int row = static_cast<int>(later); row < rates.RowCount(); ++row) {
        std::vector<std::string> texts = moved(cells(row));
        if (texts[1] == rows.back()[1] && texts[2] == rows.back()[2] &&
            texts[3] == rows.back()[3]) {
            rows.back() = std::move(texts); // a change on the day itself stands for the day
        } else {
            rows.push_back(std::move(texts));
        }
    }
    Zdyzh::Grid result(rates.ColCount(), static_cast<int>(rows.size()), rates.FixedCols(),
                       rates.FixedRows());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        result.SetRowCells(static_cast<int>(row), rows[row]);
    }
    return result;
}

} // namespace calc
