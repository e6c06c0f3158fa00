#include "calc/Compare.h"

#include "calc/Catalogue.h"
#include "calc/Demand.h"
#include "calc/TermSchedule.h"
#include "rtl/convert.h"
#include "rtl/money.h"

#include <algorithm>

namespace calc {

namespace {

Choice FromSchedule(std::string name, const TermOutcome& outcome) {
    const ScheduleRow& total = outcome.Total();
    return {std::move(name), total.interest, total.tax, total.principal};
}

// Left on demand: one ledger entry on the deposit date and a settlement row on the withdrawal
// date, worked out as the ledger does (its balance goes on rounded to cents).
Choice OnDemand(const Product& product, const std::string& amount, const rtl::Ymd& deposit,
                const rtl::Ymd& withdrawal, const Tables& tables) {
    const long double balance = rtl::RoundMoney(rtl::StrToFloat(amount));
    const rtl::DateSerial start = rtl::EncodeDate(deposit.year, deposit.month, deposit.day);
    const rtl::DateSerial end = rtl::EncodeDate(withdrawal.year, withdrawal.month, withdrawal.day);
    const SettledBalance settled = SettledOnDemand(tables, start, end, balance);
    return {product.name, settled.earned.interest, settled.earned.tax, settled.closing};
}

struct TermChoice {
    std::string name;
    int months = 12;
    bool rollover = true;
};

// A product with a term is compared for every term, rolled over and not; one without, once.
std::vector<TermChoice> TermChoices(const Product& product) {
    if (!product.hasTerm) {
        return {{product.name}};
    }
    std::vector<TermChoice> choices;
    for (const Term& term : kTerms) {
        for (const bool rollover : {true, false}) {
            choices.push_back(
                {std::string(product.name) + term.name + (rollover ? "（自动转存）" : "（不转存）"),
                 term.months, rollover});
        }
    }
    return choices;
}

} // namespace

Comparison CompareChoices(const std::string& amount, const rtl::Ymd& deposit,
                          const rtl::Ymd& withdrawal, const Tables& tables) {
    Comparison comparison;
    // The schedules first, then the money left on demand: equal totals keep this order.
    for (const Product& product : Catalogue()) {
        if (product.input != InputKind::LumpSum) {
            continue;
        }
        for (const TermChoice& choice : TermChoices(product)) {
            const TermOutcome outcome =
                TermSchedule(product.type,
                             {amount, deposit, withdrawal, choice.months, choice.rollover}, tables);
            if (outcome.withdrawalBeforeDeposit) {
                return {true, {}};
            }
            comparison.choices.push_back(FromSchedule(choice.name, outcome));
        }
    }
    for (const Product& product : Catalogue()) {
        if (product.input == InputKind::Ledger) {
            comparison.choices.push_back(OnDemand(product, amount, deposit, withdrawal, tables));
        }
    }

    // Choices that show the same total keep their order.
    std::stable_sort(comparison.choices.begin(), comparison.choices.end(),
                     [](const Choice& a, const Choice& b) {
                         return rtl::RoundMoney(a.afterTax) > rtl::RoundMoney(b.afterTax);
                     });
    return comparison;
}

std::vector<std::string> ComparisonHeadings() {
    return {"存款方式", "税前利息(元)", "利息税(元)", "本息合计（税后）(元)"};
}

std::vector<std::string> ComparisonCells(const Choice& choice) {
    return {choice.name, rtl::FormatMoney(choice.interest), rtl::FormatMoney(choice.tax),
            rtl::FormatMoney(choice.afterTax)};
}

void WriteComparison(const Comparison& comparison, Zdyzh::Grid& grid) {
    grid.SetColCount(4);
    grid.SetRowCount(static_cast<int>(comparison.choices.size()) + 1);
    grid.SetRowCells(0, ComparisonHeadings());
    int row = 1;
    for (const Choice& choice : comparison.choices) {
        grid.SetRowCells(row++, ComparisonCells(choice));
    }
}

} // namespace calc
