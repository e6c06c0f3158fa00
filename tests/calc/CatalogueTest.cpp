// The comparison lists each product of the catalogue with the figure the product's own
// calculation gives, under every rule set and rate set; and the demand ledger under both rule sets
// gives what the account it stands for holds.

#include "calc/Catalogue.h"
#include "calc/Compare.h"
#include "calc/Demand.h"
#include "calc/InputLines.h"
#include "rtl/convert.h"
#include "rtl/money.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace {

// Loads the tables for a rate file on the first request and keeps them in a static map, so the
// many parameterised cases do not read the files again. The reference handed out stays good while
// other sets are added, because a std::map does not move its nodes. The product rates are paired
// with the rate file by comparing its text, not its pointer; a name other than kRateFile gets the
// big-bank product rates.
const calc::LoadedTables& Loaded(const char* rateFile) {
    static std::map<std::string, calc::LoadedTables> loaded;
    auto found = loaded.find(rateFile);
    if (found == loaded.end()) {
        const char* productFile = std::string(rateFile) == calc::kRateFile
                                      ? calc::kProductRateFile
                                      : calc::kBigBankProductRateFile;
        found = loaded
                    .emplace(rateFile,
                             calc::LoadTables(std::string(VANTEL_DATA_DIR "/") + rateFile,
                                              std::string(VANTEL_DATA_DIR "/") + productFile,
                                              std::string(VANTEL_DATA_DIR "/") + calc::kTaxFile,
                                              rateFile))
                    .first;
    }
    return found->second;
}

struct Span {
    rtl::Ymd deposit;
    rtl::Ymd withdrawal;
};

// One combination to compare: the rule set picks the view of the tables, the rate file picks which
// tables are loaded, and the span gives the two dates.
struct AgreementCase {
    calc::RuleSet rules;
    const char* rateFile;
    Span span;
};

// GoogleTest takes only letters, digits and underscores in a case name, and the names must differ.
// The first case becomes vantelBenchmark2006To2008_0; the index at the end would keep two spans
// apart that share both years.
std::string CaseName(const testing::TestParamInfo<AgreementCase>& info) {
    const AgreementCase& c = info.param;
    return std::string(c.rules == calc::RuleSet::Bank ? "bank" : "vantel") +
           (std::string(c.rateFile) == calc::kRateFile ? "Benchmark" : "BigBanks") +
           std::to_string(c.span.deposit.year) + "To" + std::to_string(c.span.withdrawal.year) +
           "_" + std::to_string(info.index);
}

class ComparisonAgreement : public testing::TestWithParam<AgreementCase> {};

void CheckAgreement(const std::string& amount, const Span& span, const calc::Tables& tables);

// Each savings choice the set prices is listed under its name with its own figure; the count of
// those listed.
std::size_t CheckSavingsChoices(const std::string& amount, const Span& span,
                                const calc::Tables& tables,
                                std::map<std::string, std::string>& shown) {
    // Counts priced choices only, because the caller adds the result to the number of entries the
    // comparison must hold.
    std::size_t listed = 0;
    for (const calc::SavingsChoice& choice :
         calc::SavingsChoices(amount, span.deposit, span.withdrawal)) {
        // A choice that throws UnknownRate or DepositRuleBroken does so before the count goes up
        // and is passed over. Should the comparison list it all the same, the caller's final count
        // no longer matches.
        try {
            // The rate is fetched first because the name the entry is looked up by is built from
            // it.
            const long double rate = choice.product->listedRate(choice.inputs, tables);
            const calc::TermOutcome own = choice.product->savings(choice.inputs, tables);
            const std::string name = calc::SavingsChoiceName(choice, rate);
            // The test for presence comes before the subscript: shown[name] adds an empty string
            // for a missing name, after which count() would find it.
            EXPECT_TRUE(shown.count(name)) << name;
            EXPECT_EQ(shown[name], own.afterTax) << name;
            ++listed;
        } catch (const calc::UnknownRate&) {
        } catch (const calc::DepositRuleBroken&) {
        }
    }
    return listed;
}

TEST_P(ComparisonAgreement, eachEntryIsItsProductsOwnFigure) {
    const AgreementCase& c = GetParam();
    const calc::Tables tables = Loaded(c.rateFile).View(c.rules);
    // One amount has a fraction and one is whole. The trace puts the amount into a failure
    // message, since the case name does not carry it.
    for (const std::string amount : {"10000.55", "250000"}) {
        SCOPED_TRACE(amount);
        CheckAgreement(amount, c.span, tables);
    }
}

void CheckAgreement(const std::string& amount, const Span& span, const calc::Tables& tables) {
    const calc::Comparison comparison =
        calc::CompareChoices(amount, span.deposit, span.withdrawal, tables);
    std::map<std::string, std::string> shown;
    for (const calc::Choice& choice : comparison.choices) {
        // Formatted as money so that it compares as text with the product's own afterTax. Two
        // entries of one name would fall together in this map, yet both count in
        // comparison.choices, so the last check would still notice them.
        shown[choice.name] = rtl::FormatMoney(choice.afterTax);
    }
    std::size_t expected = 0;
    for (const calc::Product& product : calc::Catalogue()) {
        // Products with another kind of input are passed over here; money on demand and the
        // savings choices have their own checks further down.
        if (product.input != calc::InputKind::LumpSum) {
            continue;
        }
        // Works the product out directly with TermSchedule and compares the result with the entry
        // of that name. ASSERT_TRUE leaves just this lambda, so a missing name drops one from the
        // expected count while the remaining products are still checked. The type is dereferenced
        // without a test, so a lump-sum product must have one.
        const auto check = [&](const std::string& name, int months, bool rollover) {
            const calc::TermOutcome own = calc::TermSchedule(
                *product.type, {amount, span.deposit, span.withdrawal, months, rollover}, tables);
            ASSERT_TRUE(shown.count(name)) << name;
            EXPECT_EQ(shown[name], own.afterTax) << name;
            ++expected;
        };
        // A product without a term has a single entry under its bare name. TermSchedule still
        // wants a term, so 12 months with rollover is passed.
        if (!product.Takes(calc::Field::Term)) {
            check(product.name, 12, true);
            continue;
        }
        // A term gives two entries, with and without automatic renewal, told apart by the suffix.
        // A product with five terms thus adds ten to the expected count.
        for (const calc::Offer& term : product.Offers(calc::Field::Term)) {
            check(std::string(product.name) + term.name + "（自动转存）", term.value, true);
            check(std::string(product.name) + term.name + "（不转存）", term.value, false);
        }
    }
    // And the money left on demand, as a ledger of one deposit settled on the withdrawal date.
    Zdyzh::Grid ledger(5, 22, 0, 2);
    // Ledger dates are eight digits: {2006, 12, 2} becomes 20061202. The ninth char holds the
    // terminating zero, so the buffer has room for a four-digit year and no more.
    const auto day = [](const rtl::Ymd& d) {
        char text[9];
        std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
        return std::string(text);
    };
    // The leading empty string fills column 0, so date, summary and amount land in columns 1 to 3.
    // Row 2 is the first entry, below two heading rows.
    ledger.SetRowCells(2, {"", day(span.deposit), "存入", amount});
    // The settlement is typed without an amount. Working out the ledger fills in the row, and its
    // balance in column 4 is the figure compared below.
    ledger.SetRowCells(3, {"", day(span.withdrawal), calc::kSettlementSummary, ""});
    calc::WorkOutLedger(ledger, tables);
    EXPECT_EQ(shown[calc::ProductOf(calc::DepositType::Demand).name], ledger.Cell(4, 3));
    expected += CheckSavingsChoices(amount, span, tables, shown);
    // The extra one is the demand entry, checked above but not counted. Looking names up one by
    // one cannot reveal an entry that nobody looked for; the total does.
    EXPECT_EQ(comparison.choices.size(), expected + 1);
}

std::vector<AgreementCase> AgreementCases() {
    // The spans take in a deposit on 29 February, one from 31 January to 30 April and a withdrawal
    // on the day of deposit, beside stretches of about two to nine years. Six spans under two rule
    // sets and two rate files make 24 cases.
    const Span spans[] = {{{2006, 12, 2}, {2008, 12, 16}}, {{1999, 11, 30}, {2004, 10, 29}},
                          {{2015, 11, 2}, {2024, 12, 31}}, {{2020, 2, 29}, {2021, 3, 1}},
                          {{2023, 1, 31}, {2023, 4, 30}},  {{2024, 5, 1}, {2024, 5, 1}}};
    std::vector<AgreementCase> cases;
    for (const calc::RuleSet rules : {calc::RuleSet::Vantel, calc::RuleSet::Bank}) {
        for (const char* rateFile : {calc::kRateFile, calc::kBigBankRateFile}) {
            for (const Span& span : spans) {
                cases.push_back({rules, rateFile, span});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ComparisonAgreement, testing::ValuesIn(AgreementCases()),
                         CaseName);

} // namespace

namespace {

struct LedgerCase {
    const char* name;
    std::vector<std::vector<std::string>> entries; // date, summary, amount
};

// Combine pairs the four ledgers below with both rule sets, so eight cases run the same checks.
class LedgerUnderBothRules : public testing::TestWithParam<std::tuple<LedgerCase, calc::RuleSet>> {
};

// The one ledger loop under either rule set: every entry shows its typed balance, which is the
// balance above with what was earned in between and the entry's own amount.
TEST_P(LedgerUnderBothRules, entriesAddUpAndShowTheirBalances) {
    const auto& [c, rules] = GetParam();
    Zdyzh::Grid grid(5, 22, 0, 2);
    int row = 2;
    for (const auto& entry : c.entries) {
        grid.SetRowCells(row++, {"", entry[0], entry[1], entry[2]});
    }
    const calc::LedgerResult result =
        calc::WorkOutLedger(grid, Loaded(calc::kRateFile).View(rules));
    // Stops the test on a mismatch, because the loop and the two back() calls below rely on both
    // lists having the same length.
    ASSERT_EQ(result.entries.size(), c.entries.size());
    for (std::size_t i = 0; i < result.entries.size(); ++i) {
        const calc::LedgerEntry& entry = result.entries[i];
        EXPECT_EQ(grid.Cell(4, calc::LedgerGridRow(entry.number)), rtl::FormatMoney(entry.balance))
            << i;
        if (i == 0 || entry.settlement) {
            continue;
        }
        // Read back from the grid as shown, so the rounding of the row above is part of the sum.
        // Both sides are then compared as formatted money, which ignores differences too small to
        // show. A withdrawal needs no branch, as its amount is negative.
        const long double above =
            rtl::StrToFloat(grid.Cell(4, calc::LedgerGridRow(entry.number) - 1));
        EXPECT_EQ(rtl::FormatMoney(entry.balance),
                  rtl::FormatMoney(above + (entry.interest - entry.tax) + entry.amount))
            << i;
    }
    // The flag must be true where the ledger ends in a settlement and false for
    // withoutASettlement, whose last row is a deposit.
    EXPECT_EQ(result.entries.back().settlement, c.entries.back()[1] == calc::kSettlementSummary);
}

// In sameDayEntries the account is emptied on the day it opened, so no days pass between entries
// and the settlement is worked out on a balance of nothing.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, LedgerUnderBothRules,
    testing::Combine(
        testing::Values(LedgerCase{"depositsAndAWithdrawal",
                                   {{"20050601", "存入", "10000"},
                                    {"20050901", "支取", "-3000"},
                                    {"20060315", "存入", "500.50"},
                                    {"20061221", "结息", ""}}},
                        LedgerCase{"acrossTheChangeOfCrediting",
                                   {{"20040101", "存入", "8000"}, {"20070101", "结息", ""}}},
                        LedgerCase{"withoutASettlement",
                                   {{"20150101", "存入", "1000"}, {"20160101", "存入", "1000"}}},
                        LedgerCase{"sameDayEntries",
                                   {{"20200101", "存入", "1000"},
                                    {"20200101", "支取", "-1000"},
                                    {"20200101", "结息", ""}}}),
        testing::Values(calc::RuleSet::Vantel, calc::RuleSet::Bank)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == calc::RuleSet::Bank ? "_bank" : "_vantel");
    });

} // namespace

namespace {

// The printed page shows a line for each field the product takes, and none for the others: each
// field given (a missed month, a part, a rate), the page read back by its labels.
class PageLines : public testing::TestWithParam<const calc::Product*> {};

TEST_P(PageLines, showExactlyTheFieldsTheProductTakes) {
    const calc::Product& product = *GetParam();
    calc::Inputs inputs;
    inputs.amount = "300000";
    inputs.deposit = {2016, 1, 1};
    inputs.withdrawal = rtl::Ymd{2019, 1, 1};
    // front() needs a list that is not empty, so a product without terms gets 0 months.
    inputs.termMonths = product.Offers(calc::Field::Term).empty()
                            ? 0
                            : product.Offers(calc::Field::Term).front().value;
    inputs.everyMonths = 1;
    inputs.noticeDays = 7;
    inputs.parts = {{{2016, 2, 1}, "300000", true}};
    inputs.missed = {{2016, 3, 1}};
    inputs.rate = 3;
    inputs.tiers = {0.35, 1.47};
    // The outcome is put together by hand with a single total row ending on the withdrawal date,
    // so no schedule is worked out and no rate tables are needed.
    calc::TermOutcome outcome;
    calc::ScheduleRow total;
    total.kind = calc::RowKind::Total;
    total.end = rtl::EncodeDate(2019, 1, 1);
    outcome.rows.push_back(total);
    std::map<std::string, std::string> page;
    for (const calc::InputLine& line : calc::InputLines(product, inputs, outcome)) {
        page[line.label] = line.value;
    }
    for (const calc::FieldInfo& info : calc::AllFields()) {
        const calc::Field field = info.field;
        if (field == calc::Field::Parts) {
            continue; // each part is a line of its own, below
        }
        // A null use means the product has no use for the field; the general page label then
        // stands in, and that label must be absent from the page. Otherwise the label comes from
        // the product's own use of the field.
        const calc::FieldUse* use = product.Use(field);
        const std::string label = use ? use->PageLabel() : calc::InfoOf(field).pageLabel;
        EXPECT_EQ(page.count(label) == 1, product.Takes(field)) << product.name << " " << label;
    }
    // A part is a line of its own.
    EXPECT_EQ(page.count("第1次支取") == 1, product.Takes(calc::Field::Parts)) << product.name;
}

// Collects pointers to the catalogue's own rows, not copies, so those rows must outlive the
// parameterised tests.
std::vector<const calc::Product*> ProductsWithASchedule() {
    std::vector<const calc::Product*> products;
    for (const calc::Product& product : calc::Catalogue()) {
        if (product.input != calc::InputKind::Ledger) {
            products.push_back(&product);
        }
    }
    return products;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PageLines, testing::ValuesIn(ProductsWithASchedule()),
                         [](const auto& info) {
                             // The kind is added only when there is one, since appending a null
                             // pointer to a string is undefined. Hyphens are erased because
                             // GoogleTest does not accept them in a name: a command a-b with kind
                             // c would give ab_c.
                             std::string name = info.param->command;
                             if (info.param->kind) {
                                 name += std::string("_") + info.param->kind;
                             }
                             std::erase(name, '-');
                             return name;
                         });

} // namespace

namespace {

// Each product's row stands in its own file; the list holds each once, a product with a
// DepositType in its order, which the window's deposit types take as their item indexes.
TEST(Catalogue, holdsEachProductOnceInTheOrderOfItsType) {
    const std::span<const calc::Product> catalogue = calc::Catalogue();
    std::set<std::pair<std::string, std::string>> commands;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        // A missing kind counts as an empty string, so two products may share a command only if
        // their kinds differ.
        const std::string kind = catalogue[i].kind ? catalogue[i].kind : "";
        EXPECT_TRUE(commands.insert({catalogue[i].command, kind}).second) << catalogue[i].name;
        if (catalogue[i].type) {
            // A typed product must stand at the index equal to its enumerator's value. A row put
            // in above it shifts the index and fails here; products without a type are not tied to
            // a place.
            EXPECT_EQ(static_cast<std::size_t>(*catalogue[i].type), i) << catalogue[i].name;
            // Addresses are compared, so ProductOf must hand back this very row and not an equal
            // copy.
            EXPECT_EQ(&calc::ProductOf(*catalogue[i].type), &catalogue[i]) << catalogue[i].name;
        }
    }
}

} // namespace
