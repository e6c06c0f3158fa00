/*
 * Prices one amount between two dates as each lump-sum product, as the savings products marked for
 * comparison and as money left on demand, then ranks the results by total after tax.
 * CompareChoices drives the work: each outcome is reduced to a Choice, the yields are filled in
 * once all the choices are gathered, and the sort comes last. Inflation is worked out once for the
 * dates and shared by the choices. WriteComparison lays the result out as a table whose columns
 * depend on whether inflation is known.
 */
#include "calc/Compare.h"

#include "calc/Catalogue.h"
#include "calc/Demand.h"
#include "calc/Insurance.h"
#include "calc/ScheduleDates.h"
#include "calc/TermSchedule.h"
#include "rtl/convert.h"
#include "rtl/money.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace calc {

namespace {

// The total row's principal is taken as the sum after tax. The yields stay 0 until CompareChoices
// fills them in, since they need the dates and the amount.
Choice FromSchedule(std::string name, const TermOutcome& outcome) {
    const ScheduleRow& total = outcome.Total();
    return {std::move(name), total.interest, total.tax, total.principal,
            InsuranceOf(outcome).has_value()};
}

// Left on demand: one ledger entry on the deposit date and a settlement row on the withdrawal
// date, worked out as the ledger does (its balance goes on rounded to cents).
Choice OnDemand(const Product& product, const std::string& amount, const rtl::Ymd& deposit,
                const rtl::Ymd& withdrawal, const Tables& tables) {
    const long double balance = rtl::RoundMoney(rtl::StrToFloat(amount));
    const rtl::DateSerial start = Serial(deposit);
    const rtl::DateSerial end = Serial(withdrawal);
    const SettledBalance settled = SettledOnDemand(tables, start, end, balance);
    // The closing balance is after tax, so the tax is added back before the test against the
    // insured limit. A sum equal to the limit is not marked.
    return {product.name, settled.earned.interest, settled.earned.tax, settled.closing,
            product.insured &&
                rtl::RoundMoney(settled.closing + settled.earned.tax) > kInsuredLimit};
}

// The defaults are what a product without a term passes to its schedule: 12 months, rolled over.
struct TermChoice {
    std::string name;
    int months = 12;
    bool rollover = true;
};

// A product with a term is compared for every term, rolled over and not; one without, once.
std::vector<TermChoice> TermChoices(const Product& product) {
    if (!product.Takes(Field::Term)) {
        return {{product.name}};
    }
    std::vector<TermChoice> choices;
    for (const Offer& term : product.Offers(Field::Term)) {
        // A product with three terms gives six choices. Rolled over comes first, and the stable
        // sort keeps it first when totals are equal.
        for (const bool rollover : {true, false}) {
            choices.push_back(
                {std::string(product.name) + term.name + (rollover ? "（自动转存）" : "（不转存）"),
                 term.value, rollover});
        }
    }
    return choices;
}

// The savings choices the rate set prices for the amount: one whose rates the set does not list,
// whose rules the amount breaks, or whose maturity lies beyond the last day the program knows, is
// not offered.
void AddSavingsChoices(const std::string& amount, const rtl::Ymd& deposit,
                       const rtl::Ymd& withdrawal, const Tables& tables,
                       std::vector<Choice>& choices) {
    for (const SavingsChoice& choice : SavingsChoices(amount, deposit, withdrawal)) {
        try {
            // The rate is needed for the name. Because the choice is added only after both calls
            // succeed, an exception from either leaves nothing half done; unlike the time
            // deposits, a choice dropped here is not named in leftOut.
            const long double rate = choice.product->listedRate(choice.inputs, tables);
            const TermOutcome outcome = choice.product->savings(choice.inputs, tables);
            choices.push_back(FromSchedule(SavingsChoiceName(choice, rate), outcome));
        } catch (const RateNotInSet&) {
        } catch (const DepositRuleBroken&) {
        } catch (const ImpossibleInput&) {
        }
    }
}

} // namespace

// Builds every combination of the offered terms, intervals and notice kinds without pricing any:
// two terms with three intervals and no notice field give 2 × 3 × 1 = 6 choices.
std::vector<SavingsChoice> SavingsChoices(const std::string& amount, const rtl::Ymd& deposit,
                                          const rtl::Ymd& withdrawal) {
    // A field the product does not take is 0 in every choice.
    static constexpr Offer kNone[] = {{0, ""}};
    // An empty offer list becomes a single 0, so each nested loop runs at least once. Without it,
    // a product lacking one of the three fields would vanish from the comparison.
    const auto offered = [](const Product& product, Field field) {
        const std::span<const Offer> offers = product.Offers(field);
        return offers.empty() ? std::span<const Offer>(kNone) : offers;
    };
    std::vector<SavingsChoice> choices;
    for (const Product& product : Catalogue()) {
        if (product.input != InputKind::Savings || !product.compared) {
            continue;
        }
        for (const Offer& term : offered(product, Field::Term)) {
            for (const Offer& every : offered(product, Field::Every)) {
                for (const Offer& notice : offered(product, Field::Notice)) {
                    Inputs inputs;
                    inputs.amount = amount;
                    inputs.deposit = deposit;
                    inputs.withdrawal = withdrawal;
                    inputs.termMonths = term.value;
                    inputs.everyMonths = every.value;
                    inputs.noticeDays = notice.value;
                    // The pointer leads into the catalogue's static table, so it outlives the
                    // returned list.
                    choices.push_back({&product, std::move(inputs)});
                }
            }
        }
    }
    return choices;
}

std::string SavingsChoiceName(const SavingsChoice& choice, long double rate) {
    const Product& product = *choice.product;
    const Inputs& inputs = choice.inputs;
    std::string name = product.name;
    name += OfferName(product.Offers(Field::Term), inputs.termMonths);
    name += OfferName(product.Offers(Field::Every), inputs.everyMonths);
    // The brackets are added here, so the field must be tested first or a product without notice
    // would show an empty pair.
    if (product.Takes(Field::Notice)) {
        name +=
            std::string("（") + OfferName(product.Offers(Field::Notice), inputs.noticeDays) + "）";
    }
    return name + "（" + rtl::FormatMoney(rate) + "%）";
}

Comparison CompareChoices(const std::string& amount, const rtl::Ymd& deposit,
                          const rtl::Ymd& withdrawal, const Tables& tables) {
    Comparison comparison;
    // The schedules first, then the money left on demand: equal totals keep this order.
    for (const Product& product : Catalogue()) {
        if (product.input != InputKind::LumpSum) {
            continue;
        }
        for (const TermChoice& choice : TermChoices(product)) {
            // A choice whose rate the set does not know for some stretch is left out, and named.
            std::optional<TermOutcome> outcome;
            // Only a missing rate is handled; any other exception ends the whole comparison.
            try {
                NoSink none;
                // Inputs is filled by position, so its first five members must keep this order.
                outcome = product.schedule(
                    {amount, deposit, withdrawal, choice.months, choice.rollover}, tables, none);
            } catch (const RateNotInSet&) {
                comparison.leftOut.push_back(choice.name);
                continue;
            }
            // The dates are the same for every choice, so one such outcome settles the matter.
            // What was gathered so far is discarded and only the flag is returned.
            if (outcome->withdrawalBeforeDeposit) {
                return {true, {}, {}};
            }
            comparison.choices.push_back(FromSchedule(choice.name, *outcome));
        }
    }
    AddSavingsChoices(amount, deposit, withdrawal, tables, comparison.choices);
    for (const Product& product : Catalogue()) {
        if (product.input != InputKind::Ledger) {
            continue;
        }
        try {
            comparison.choices.push_back(OnDemand(product, amount, deposit, withdrawal, tables));
        } catch (const RateNotInSet&) {
            comparison.leftOut.push_back(product.name);
        }
    }

    const long double principal = rtl::RoundMoney(rtl::StrToFloat(amount));
    // Actual days over 365, leap years included: 730 days are 2 years, and 366 days slightly more
    // than one.
    const long double years = (Serial(withdrawal) - Serial(deposit)) / 365.0L;
    // InflationOver divides by the number of days, so it is asked only when there is at least one.
    if (tables.cpi && years > 0) {
        comparison.inflation = InflationOver(*tables.cpi, Serial(deposit), Serial(withdrawal));
    }
    for (Choice& choice : comparison.choices) {
        // Guards both divisions below; on equal dates or a zero amount the yields stay 0 and
        // realYield stays empty.
        if (years > 0 && principal > 0) {
            // Starts from the total rounded to cents, so the yields agree with the figure shown.
            // 10,000 growing to 11,000 in 730 days gives 1.1: 5.00% simple and, from the square
            // root, 4.88% compounded. With inflation at 2%, the real yield is 1.0488 / 1.02 − 1,
            // or 2.82%.
            const long double grown = rtl::RoundMoney(choice.afterTax) / principal;
            choice.yield = (grown - 1) / years * 100;
            choice.compoundYield = (std::pow(grown, 1 / years) - 1) * 100;
            if (comparison.inflation) {
                choice.realYield =
                    ((1 + choice.compoundYield / 100) / (1 + *comparison.inflation / 100) - 1) *
                    100;
            }
        }
    }

    // Choices that show the same total keep their order.
    std::stable_sort(comparison.choices.begin(), comparison.choices.end(),
                     [](const Choice& a, const Choice& b) {
                         // Totals are compared in cents; a smaller difference, which the table
                         // does not show, must not reorder the choices.
                         return rtl::RoundMoney(a.afterTax) > rtl::RoundMoney(b.afterTax);
                     });
    return comparison;
}

std::string LeftOutNote(const Comparison& comparison) {
    std::string names;
    for (const std::string& name : comparison.leftOut) {
        names += (names.empty() ? "" : "、") + name;
    }
    return names.empty() ? names : "利率表中没有其利率，未列出：" + names;
}

std::optional<long double> InflationOver(const Zdyzh::Grid& cpi, rtl::DateSerial start,
                                         rtl::DateSerial end) {
    // As every rate table reads: the row number first, then the year and its rise.
    std::map<int, long double> rise;
    for (int row = cpi.FixedRows(); row < cpi.RowCount(); ++row) {
        // A row missing its year or its figure is skipped, so that year counts as unknown. If a
        // year appears twice, the later row wins.
        if (!cpi.Cell(1, row).empty() && !cpi.Cell(2, row).empty()) {
            rise[rtl::StrToInt(cpi.Cell(1, row))] = rtl::StrToFloat(cpi.Cell(2, row));
        }
    }
    // The price level's growth, year by year for the days of each the horizon holds.
    long double growth = 1;
    for (rtl::DateSerial from = start; from < end;) {
        const int year = rtl::DecodeDate(from).year;
        const auto known = rise.find(year);
        // One unknown year voids the whole result, as a figure for part of the horizon would
        // mislead.
        if (known == rise.end()) {
            return std::nullopt;
        }
        const rtl::DateSerial yearStart = rtl::EncodeDate(year, 1, 1);
        const rtl::DateSerial nextYear = rtl::EncodeDate(year + 1, 1, 1);
        // The end day itself is not counted, so a horizon ending on 1 January does not need the
        // new year's figure.
        const rtl::DateSerial to = std::min(end, nextYear);
        // From 2 July 2021 to 1 January 2022 is 183 of 365 days; with a rise of 2% the factor is
        // 1.02 to the power 183/365, about 1.00998.
        growth *= std::pow(1 + known->second / 100,
                           static_cast<long double>(to - from) / (nextYear - yearStart));
        from = to;
    }
    // Scales the growth back to a year of 365 days: 1.00998 to the power 365/183 returns to 1.02,
    // so 2%.
    return (std::pow(growth, 365.0L / (end - start)) - 1) * 100;
}

// The order must match ComparisonCells, with the real yield last; WriteComparison takes the column
// count from here.
std::vector<std::string> ComparisonHeadings(bool real) {
    std::vector<std::string> headings = {"存款方式",
                                         "税前利息(元)",
                                         "利息税(元)",
                                         "本息合计（税后）(元)",
                                         "年化收益率（税后，%）",
                                         "复利年化（%）"};
    if (real) {
        headings.push_back("扣除通胀后（%）");
    }
    return headings;
}

std::vector<std::string> ComparisonCells(const Choice& choice) {
    // The mark is added to the displayed text alone; the choice keeps its plain name.
    return {choice.name + (choice.aboveInsuredLimit ? "（超出存款保险限额）" : ""),
            rtl::FormatMoney(choice.interest),
            rtl::FormatMoney(choice.tax),
            rtl::FormatMoney(choice.afterTax),
            rtl::FormatMoney(choice.yield),
            rtl::FormatMoney(choice.compoundYield)};
}

namespace {

std::vector<std::string> CellsWithRealYield(const Choice& choice) {
    std::vector<std::string> cells = ComparisonCells(choice);
    // A choice without a real yield gets an empty cell, so its row is still as long as the
    // headings.
    cells.push_back(choice.realYield ? rtl::FormatMoney(*choice.realYield) : "");
    return cells;
}

} // namespace

void WriteComparison(const Comparison& comparison, Zdyzh::Grid& grid) {
    // This one flag picks both headings and cells, which keeps them in step. A comparison without
    // choices leaves the heading row alone.
    const bool real = comparison.inflation.has_value();
    grid.SetColCount(static_cast<int>(ComparisonHeadings(real).size()));
    grid.SetRowCount(static_cast<int>(comparison.choices.size()) + 1);
    grid.SetRowCells(0, ComparisonHeadings(real));
    int row = 1;
    for (const Choice& choice : comparison.choices) {
        grid.SetRowCells(row++, real ? CellsWithRealYield(choice) : ComparisonCells(choice));
    }
}

} // namespace calc
