// The banks' published rules and the large banks' rate set, on the bundled rate and tax files,
// against figures worked out by hand and the banks' own worked examples.

#include "calc/Compare.h"
#include "calc/Demand.h"
#include "calc/ScheduleGrid.h"
#include "rtl/errors.h"
#include "rtl/money.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Loaded on first use and then shared by the tests in this process. They receive it by const
// reference, so one test cannot alter the tables for another.
const calc::LoadedTables& Benchmark() {
    static const calc::LoadedTables tables =
        calc::LoadTables(std::string(VANTEL_DATA_DIR "/") + calc::kRateFile,
                         std::string(VANTEL_DATA_DIR "/") + calc::kTaxFile);
    return tables;
}

// Differs from Benchmark in the rate file only; the tax file is the same, so differences between
// the two come from the listed rates.
const calc::LoadedTables& BigBanks() {
    static const calc::LoadedTables tables =
        calc::LoadTables(std::string(VANTEL_DATA_DIR "/") + calc::kBigBankRateFile,
                         std::string(VANTEL_DATA_DIR "/") + calc::kTaxFile);
    return tables;
}

// The rule set is chosen when the view is taken, not when the files are loaded, so one set of
// tables serves both the banks' rules and the program's own.
calc::TermOutcome Schedule(calc::DepositType type, const calc::Inputs& inputs, calc::RuleSet rules,
                           const calc::LoadedTables& tables = Benchmark()) {
    return calc::TermSchedule(type, inputs, tables.View(rules));
}

// Amounts are compared as formatted text, which keeps binary fractions out of the expectations.
std::string Money(long double value) {
    return rtl::FormatMoney(value);
}

// Most fen amounts have no exact binary form, so the value in fen is allowed to miss a whole
// number by a millionth. 28.96 passes; 0.125 is 12.5 fen, half a fen away, and fails.
bool IsWholeFen(long double value) {
    return std::fabs(value * 100 - std::round(value * 100)) < 1e-6L;
}

// One deposit worked out under both rule sets. An empty bankAfterTax means that only the rates are
// checked.
struct TermCase {
    const char* name;
    calc::DepositType type;
    calc::Inputs inputs;
    int row;                  // the row whose rate is checked
    const char* bankRate;     // under the banks' rules
    const char* vantelRate;   // under the program's own
    const char* bankAfterTax; // the summary's figure under the banks' rules
    // GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
    // raw bytes of the struct.
    friend void PrintTo(const TermCase& c, std::ostream* os) { *os << c.name; }
};

class BankRules : public testing::TestWithParam<TermCase> {};

// Runs the same inputs under both rule sets, so a case shows where they part as well as what the
// banks' figure is.
TEST_P(BankRules, rateAndTotalDifferFromTheProgramsOwnRules) {
    const TermCase& c = GetParam();
    const calc::TermOutcome bank = Schedule(c.type, c.inputs, calc::RuleSet::Bank);
    const calc::TermOutcome own = Schedule(c.type, c.inputs, calc::RuleSet::Vantel);
    // at throws if the schedule has too few rows, so a missing row is reported as a failure
    // instead of being read out of range.
    EXPECT_EQ(Money(bank.rows.at(c.row).rate), c.bankRate);
    EXPECT_EQ(Money(own.rows.at(c.row).rate), c.vantelRate);
    if (*c.bankAfterTax) {
        EXPECT_EQ(bank.afterTax, c.bankAfterTax);
    }
}

// The first total adds up by hand. A year at 3.06 on 10000 earns 306.00; 61 of its 366 days are
// taxed at 20 per cent and the rest at 5, which takes 10.20 + 12.75 = 22.95. The 28 overdue days
// at 0.72 on a 360-day year add 5.60 less 0.28, giving 10288.37. In the next three cases a rate
// changes on the very day it is looked up: the banks' rules take the new rate, the program's own
// the old one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BankRules,
    testing::Values(
        // Overdue days earn on the original principal when the interest was not added.
        TermCase{"noRollover_overdueOnTheOriginalPrincipal",
                 calc::DepositType::Time,
                 {"10000", {2007, 6, 15}, rtl::Ymd{2008, 7, 13}, 12, false},
                 0,
                 "3.06",
                 "3.06",
                 "10288.37"},
        TermCase{"depositOnTheDayOfARise_takesTheNewRate",
                 calc::DepositType::Time,
                 {"10000", {2007, 8, 22}, rtl::Ymd{2008, 8, 22}, 12, true},
                 0,
                 "3.60",
                 "3.33",
                 ""},
        TermCase{"rolloverOnTheDayOfAChange_takesTheNewRate",
                 calc::DepositType::Time,
                 {"10000", {2006, 8, 22}, rtl::Ymd{2008, 8, 22}, 12, true},
                 1,
                 "3.60",
                 "3.33",
                 ""},
        TermCase{"earlyWithdrawalOnTheDayOfADemandCut_takesTheNewDemandRate",
                 calc::DepositType::Time,
                 {"10000", {2008, 10, 1}, rtl::Ymd{2008, 11, 27}, 12, true},
                 0,
                 "0.36",
                 "0.72",
                 ""},
        // 60 per cent of the three-month 4.86 is 2.916, below the demand rate 2.97.
        TermCase{"flexibleBelowTheDemandRate_earnsTheDemandRate",
                 calc::DepositType::Flexible,
                 {"10000", {1996, 5, 5}, rtl::Ymd{1996, 8, 10}},
                 0,
                 "2.97",
                 "4.86",
                 ""}),
    [](const testing::TestParamInfo<TermCase>& info) { return info.param.name; });

// The holding is one row over its actual days: 365 + 181 = 546. At 1.35, which is 60 per cent of
// 2.25, 10000 earns 10000 x 1.35% x 546 / 360 = 204.75. Tax at 20 per cent is 40.95, leaving
// 10163.80.
TEST(BankRulesFlexible, wholeHoldingAtSixtyPerCentOfTheWithdrawalDaysOneYearRate) {
    const calc::TermOutcome outcome =
        Schedule(calc::DepositType::Flexible, {"10000", {2005, 1, 10}, rtl::Ymd{2006, 7, 10}},
                 calc::RuleSet::Bank);
    // Stops the test here if a row is missing, because the lines below index into the rows. The
    // second row is the total.
    ASSERT_EQ(outcome.rows.size(), 2u);
    const calc::ScheduleRow& whole = outcome.rows[0];
    EXPECT_EQ(whole.kind, calc::RowKind::Whole);
    EXPECT_EQ(whole.label, "全期");
    EXPECT_EQ(whole.days, 546);
    EXPECT_EQ(Money(whole.rate), "1.35");
    EXPECT_EQ(Money(whole.interest), "204.75");
    EXPECT_EQ(Money(whole.tax), "40.95");
    EXPECT_EQ(outcome.afterTax, "10163.80");
    // The arguments are column and row: below the heading and the single holding row, the total
    // stands in row 2.
    EXPECT_EQ(calc::ScheduleGrid(outcome).Cell(0, 2), "合计");
}

// The uneven principal and several rollovers produce fractions of a fen that have to be rounded
// away row by row. Rounding only the total could differ from the sum of the rows shown.
TEST(BankRulesRounding, everyCreditedFigureIsToTheFenAndTotalsAddThemUp) {
    const calc::TermOutcome outcome =
        Schedule(calc::DepositType::Time,
                 {"12345.67", {2001, 3, 7}, rtl::Ymd{2009, 5, 3}, 12, true}, calc::RuleSet::Bank);
    long double interest = 0;
    long double tax = 0;
    // The last row is the total and is left out, or it would be counted twice. Writing the bound
    // as i + 1 also avoids the unsigned wrap of size() - 1 on an empty schedule.
    for (std::size_t i = 0; i + 1 < outcome.rows.size(); ++i) {
        const calc::ScheduleRow& row = outcome.rows[i];
        // Exact equality works because the rounded value must be unchanged by rounding it again.
        EXPECT_EQ(row.interest, rtl::RoundMoney(row.interest)) << row.label;
        EXPECT_EQ(row.tax, rtl::RoundMoney(row.tax)) << row.label;
        interest += row.interest;
        tax += row.tax;
    }
    EXPECT_EQ(Money(outcome.Total().interest), Money(interest));
    EXPECT_EQ(Money(outcome.Total().tax), Money(tax));
}

// A ledger of the template's form: date, summary, amount, balance in columns 1 to 4.
Zdyzh::Grid Ledger(const std::vector<std::vector<std::string>>& entries) {
    // The first two rows are fixed headings, so entries start at row 2 and the grid has room for
    // 20.
    Zdyzh::Grid grid(5, 22, 0, 2);
    int row = 2;
    for (const auto& entry : entries) {
        // The leading blank fills column 0. The entries carry no balance; working out the ledger
        // fills that column in.
        std::vector<std::string> cells{""};
        cells.insert(cells.end(), entry.begin(), entry.end());
        grid.SetRowCells(row++, cells);
    }
    return grid;
}

// The settlement is the last entry, so its row is the number of entries plus one: 3 for two
// entries, 4 for three.
struct LedgerCase {
    const char* name;
    std::vector<std::vector<std::string>> entries;
    int settlementRow;
    const char* credited;
    const char* closing;
    friend void PrintTo(const LedgerCase& c, std::ostream* os) { *os << c.name; }
};

class BankLedger : public testing::TestWithParam<LedgerCase> {};

// WorkOutLedger writes into the grid it is given and also returns the entries, and both are
// checked. For the settlement row, column 3 receives the interest credited and column 4 the
// closing balance.
TEST_P(BankLedger, settlesOnTheBanksDaysRoundingEachCredit) {
    const LedgerCase& c = GetParam();
    Zdyzh::Grid grid = Ledger(c.entries);
    const calc::LedgerResult result =
        calc::WorkOutLedger(grid, Benchmark().View(calc::RuleSet::Bank));
    EXPECT_EQ(grid.Cell(3, c.settlementRow), c.credited);
    EXPECT_EQ(grid.Cell(4, c.settlementRow), c.closing);
    // back() below needs at least one entry, so an empty result ends the test here.
    ASSERT_FALSE(result.entries.empty());
    EXPECT_TRUE(result.entries.back().settlement);
    // Each entry's balance is the one above, what was credited in between and its own amount.
    for (std::size_t i = 1; i + 1 < result.entries.size(); ++i) {
        // The opening entry and the settlement lie outside the loop, so a ledger needs three
        // entries to reach this check. In creditsJoinTheNextEntry it is 10000 + 14.40 - 5000 =
        // 5014.40.
        const calc::LedgerEntry& entry = result.entries[i];
        EXPECT_EQ(Money(entry.balance), Money(result.entries[i - 1].balance +
                                              (entry.interest - entry.tax) + entry.amount));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BankLedger,
    testing::Values(
        // Credited 2006-03-21, 06-21, 09-21 and 12-21: 14.40, 14.74, 14.76, 14.62.
        LedgerCase{"aYearOfQuarterlySettlements",
                   {{"20051221", "存入", "10000"}, {"20061221", "结息", ""}},
                   3,
                   "58.52",
                   "10058.52"},
        // Settled on 30 June 2005 (credited 1 July), then on 20 December 2005: 28.96, 27.76,
        // and 1.77 at the close.
        LedgerCase{"spanning2005_settlesYearlyThenQuarterly",
                   {{"20050101", "存入", "10000"}, {"20060101", "结息", ""}},
                   3,
                   "58.49",
                   "10058.49"},
        // The 14.40 credited on 2006-03-21 joins the withdrawal's balance (5014.40); the days
        // from then to the withdrawal earned on 10014 yuan and are credited at the close.
        LedgerCase{"creditsJoinTheNextEntry",
                   {{"20051221", "存入", "10000"},
                    {"20060401", "支取", "-5000"},
                    {"20060401", "结息", ""}},
                   4,
                   "1.76",
                   "5016.16"}),
    [](const testing::TestParamInfo<LedgerCase>& info) { return info.param.name; });

// A view taken without a rule set uses the program's own rules. On the ledger of
// aYearOfQuarterlySettlements they close one fen higher than the banks' 10058.52, which is enough
// to show that the two do not share a calculation.
TEST(BankLedger, theProgramsOwnRulesGiveTheirOwnFigure) {
    Zdyzh::Grid grid = Ledger({{"20051221", "存入", "10000"}, {"20061221", "结息", ""}});
    calc::WorkOutLedger(grid, Benchmark().View());
    EXPECT_EQ(grid.Cell(4, 3), "10058.53");
}

TEST(BigBankRates, listedRatesOverTheWholeHistory) {
    // Returns the interest before tax from the total row, so on 10000 a single full year reads as
    // the rate itself: 145.00 is 1.45 per cent.
    const auto interest = [](rtl::Ymd deposit, rtl::Ymd withdrawal) {
        return Money(Schedule(calc::DepositType::Time, {"10000", deposit, withdrawal, 12, true},
                              calc::RuleSet::Vantel, BigBanks())
                         .Total()
                         .interest);
    };
    EXPECT_EQ(interest({2024, 1, 10}, {2025, 1, 10}), "145.00");
    EXPECT_EQ(interest({2025, 6, 1}, {2026, 6, 1}), "95.00");
    // Until 2012-06-07 the banks listed the benchmark: the same schedule as the benchmark's.
    EXPECT_EQ(interest({2006, 12, 2}, {2008, 12, 16}), "648.69");
    // From 2014-11-22 only the one-year list is known; a demand rate there is not.
    EXPECT_EQ(interest({2015, 1, 5}, {2016, 1, 5}), "300.00");
    // Withdrawing after five months falls back on the demand rate of the withdrawal day, which the
    // set lacks. The message must name that rate and day; a silent zero or an older rate would
    // give a plausible wrong figure.
    try {
        interest({2015, 1, 5}, {2015, 6, 5});
        ADD_FAILURE() << "a rate the set does not know was used";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "利率表中没有活期在2015-06-05的利率：请改用其他利率表");
    }
    // Here the term rate itself is missing, on the deposit day. It has a type of its own,
    // UnknownRate, and a message asking for the rate on the certificate, where the demand case
    // asks for another table.
    try {
        Schedule(calc::DepositType::Time, {"10000", {2015, 1, 5}, rtl::Ymd{2018, 1, 5}, 36, true},
                 calc::RuleSet::Vantel, BigBanks());
        ADD_FAILURE() << "a rate the set does not know was used";
    } catch (const calc::UnknownRate& error) {
        EXPECT_STREQ(error.what(), "利率表中没有三年期在2015-01-05的利率：请输入存单上的利率");
    }
}

// The rule set has to reach every choice through the view. The one-year deposit without rollover
// uses the dates of noRollover_overdueOnTheOriginalPrincipal and must give the same 10288.37.
TEST(BankRulesCompare, everyChoiceFollowsTheRules) {
    const calc::Comparison comparison = calc::CompareChoices("10000", {2007, 6, 15}, {2008, 7, 13},
                                                             Benchmark().View(calc::RuleSet::Bank));
    for (const calc::Choice& choice : comparison.choices) {
        if (choice.name == "整存整取一年（不转存）") {
            EXPECT_EQ(Money(choice.afterTax), "10288.37");
        }
        // Interest and tax are tested separately, since two unrounded figures could still combine
        // into a whole number of fen.
        EXPECT_TRUE(IsWholeFen(choice.interest)) << choice.name;
        EXPECT_TRUE(IsWholeFen(choice.tax)) << choice.name;
    }
}

} // namespace

// A ledger that the banks' rules refuse and the program's own accept, with the result expected
// from each.
struct RefusedLedgerCase {
    const char* name;
    std::vector<std::vector<std::string>> entries;
    const char* message;            // under the banks' rules
    const char* programsOwnClosing; // the program's own rules work the ledger out as before
};

class RefusedBankLedger : public testing::TestWithParam<RefusedLedgerCase> {};

// Checks both sides of the difference: an exception with the exact message under the banks' rules,
// and a normal closing balance under the program's own.
TEST_P(RefusedBankLedger, namesTheEntryUnderTheBanksRulesOnly) {
    const RefusedLedgerCase& c = GetParam();
    Zdyzh::Grid grid = Ledger(c.entries);
    try {
        calc::WorkOutLedger(grid, Benchmark().View(calc::RuleSet::Bank));
        ADD_FAILURE() << "nothing was raised";
    } catch (const rtl::Exception& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
    // A fresh grid is built because the refused run may have written balances into the first one
    // before it threw.
    Zdyzh::Grid own = Ledger(c.entries);
    calc::WorkOutLedger(own, Benchmark().View());
    // With entries starting at row 2, the size plus one is the row of the last entry, the
    // settlement.
    EXPECT_EQ(own.Cell(4, static_cast<int>(c.entries.size()) + 1), c.programsOwnClosing);
}

// Messages count entries from 1 and include the settlement. The refused balance contains the
// credit of 2006-03-21: 10000 + 14.40 - 11000 = -985.60. The program's own rules carry the
// overdrawn balance through to the close.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedBankLedger,
    testing::Values(RefusedLedgerCase{"aWithdrawalBeyondTheBalance",
                                      {{"20051221", "存入", "10000"},
                                       {"20060401", "支取", "-11000"},
                                       {"20060601", "结息", ""}},
                                      "第2笔支取的金额超过了余额（余额将为-985.60元）",
                                      "-984.80"},
                    RefusedLedgerCase{"anEntryDatedBeforeTheOneAbove",
                                      {{"20060401", "存入", "10000"},
                                       {"20051221", "存入", "100"},
                                       {"20060601", "结息", ""}},
                                      "第2笔的日期早于上一笔，银行不会这样记账",
                                      "10126.20"},
                    RefusedLedgerCase{"aSettlementDatedBeforeTheLastEntry",
                                      {{"20060401", "存入", "10000"}, {"20060301", "结息", ""}},
                                      "第2笔的日期早于上一笔，银行不会这样记账",
                                      "10000.00"}),
    [](const testing::TestParamInfo<RefusedLedgerCase>& info) { return info.param.name; });
