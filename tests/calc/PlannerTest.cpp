// The best ways to fill a horizon: the worked example's figures, and each plan's total equal to
// its legs priced one by one, over history and past the set's last change, under both rule sets.

#include "calc/Planner.h"
#include "Zdyzh/Zdyzh.h"
#include "calc/Catalogue.h"
#include "calc/Conventions.h"
#include "calc/Demand.h"
#include "calc/ScheduleDates.h"
#include "rtl/convert.h"
#include "rtl/money.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

// A bundled set with its products' rates (the notice deposit's among them).
const calc::LoadedTables& Loaded(const char* rateFile) {
    static std::map<std::string, calc::LoadedTables> loaded;
    auto [place, added] = loaded.try_emplace(rateFile);
    if (added) {
        const calc::RateSetInfo& set =
            *std::find_if(calc::RateSets().begin(), calc::RateSets().end(),
                          [rateFile](const calc::RateSetInfo& info) {
                              return info.rateFile && std::string(info.rateFile) == rateFile;
                          });
        place->second =
            calc::LoadTables(std::string(VANTEL_DATA_DIR "/") + rateFile,
                             std::string(VANTEL_DATA_DIR "/") + set.productRateFile,
                             std::string(VANTEL_DATA_DIR "/") + calc::kTaxFile, set.name);
    }
    return place->second;
}

// A time deposit's or a one-sum product's leg priced by its own command's calculation.
calc::TermOutcome OneTerm(const calc::PlanLeg& leg, const calc::Tables& tables) {
    calc::Inputs inputs;
    inputs.amount = leg.amount;
    inputs.deposit = rtl::DecodeDate(leg.start);
    inputs.withdrawal = rtl::DecodeDate(leg.end);
    inputs.termMonths = leg.termMonths;
    inputs.rollover = false;
    calc::NoSink none;
    return (leg.product ? *leg.product : calc::ProductOf(calc::DepositType::Time))
        .Price(inputs, tables, none);
}

// Time deposits one after another, each on what the one before paid, as a plan's legs are priced.
std::string Chained(std::string amount, rtl::Ymd start, const std::vector<int>& terms,
                    const calc::Tables& tables) {
    for (const int months : terms) {
        const rtl::Ymd end = rtl::DecodeDate(calc::MaturityAfter(start, months));
        amount = rtl::FormatMoney(rtl::RoundMoney(
            calc::TimeDepositTo(amount, start, end, months, false, tables).Total().principal));
        start = end;
    }
    return amount;
}

std::map<std::string, std::string> TotalsByName(const calc::Planning& planning) {
    std::map<std::string, std::string> totals;
    for (const calc::Plan& plan : planning.plans) {
        totals.emplace(plan.Name(), rtl::FormatMoney(plan.afterTax));
    }
    return totals;
}

// 10,000 from 2025-06-01 for five years on the large banks' list of 2025-05-20, held.
TEST(BestPlans, workedExample_givesEachCombinationsFigure) {
    const calc::Planning planning =
        calc::BestPlans("10000", {2025, 6, 1}, {2030, 6, 1}, 1000,
                        Loaded(calc::kBigBankRateFile).View(calc::RuleSet::Vantel));
    EXPECT_EQ(planning.plans.front().Name(), "五年");
    const std::map<std::string, std::string> totals = TotalsByName(planning);
    const std::pair<const char*, const char*> expected[] = {
        {"五年", "10650.00"},         {"三年＋二年", "10592.88"},   {"二年＋三年", "10592.88"},
        {"三年＋一年×2", "10573.05"}, {"二年×2＋一年", "10523.44"}, {"一年×5", "10484.10"}};
    for (const auto& [name, total] : expected) {
        ASSERT_EQ(totals.count(name), 1u) << name;
        EXPECT_EQ(totals.at(name), total) << name;
    }
    // Too far down for the thousand best, priced leg by leg as a plan prices them.
    EXPECT_EQ(Chained("10000", {2025, 6, 1}, std::vector<int>(10, 6),
                      Loaded(calc::kBigBankRateFile).View(calc::RuleSet::Vantel)),
              "10433.21");
    EXPECT_EQ(planning.assumption, "按2025-05-20的利率不变计算");
    ASSERT_TRUE(planning.longest);
    EXPECT_EQ(planning.longest->Name(), "五年");
}

// The textbook's question (1,000 for five years at 1.50, 2.10, 2.75 and 3.00 %, no tax): five
// years and two then three years give the book's 1150.00 and 1127.97; three then two years gives
// 1127.94 and one year five times 1077.28, not the book's 1127.97 and 1077.29, because every leg
// after the first earns on the whole yuan of what it was paid (1082.50 earns on 1082).
TEST(BestPlans, textbookQuestion_givesTheProgramsFiguresOnWholeYuan) {
    Zdyzh::Grid rates(11, 3, 1, 2);
    rates.SetRowCells(0,
                      {"", "N4.0", "N2.0", "N2.0", "C0", "C3", "C6", "C12", "C24", "C36", "C60"});
    rates.SetRowCells(
        1, {"", "年", "月", "日", "活期", "三个月", "六个月", "一年", "二年", "三年", "五年"});
    rates.SetRowCells(
        2, {"1", "2000", "1", "1", "0.35", "1.00", "1.20", "1.50", "2.10", "2.75", "3.00"});
    Zdyzh::Grid noTax(5, 3, 1, 2);
    noTax.SetRowCells(0, {"", "N4.0", "N2.0", "N2.0", "N6.2"});
    noTax.SetRowCells(1, {"", "年", "月", "日", "税率"});
    noTax.SetRowCells(2, {"1", "1900", "1", "1", "0"});
    const rates::TaxTable tax = rates::BuildTaxTable(noTax);
    for (const calc::RuleSet rules : {calc::RuleSet::Vantel, calc::RuleSet::Bank}) {
        const calc::Tables tables{rates, tax, rules, nullptr, "利率文件"};
        const std::map<std::string, std::string> totals =
            TotalsByName(calc::BestPlans("1000", {2020, 1, 1}, {2025, 1, 1}, 10, tables));
        EXPECT_EQ(totals.at("五年"), "1150.00");
        EXPECT_EQ(totals.at("二年＋三年"), "1127.97");
        EXPECT_EQ(totals.at("三年＋二年"), "1127.94");
        EXPECT_EQ(Chained("1000", {2020, 1, 1}, {12, 12, 12, 12, 12}, tables), "1077.28");
    }
}

// Each of the best plans, for horizons drawn at random from 1995 on, equals its legs priced one
// after the other as the time deposit and the demand ledger price them.
TEST(BestPlans, eachPlansTotal_isItsLegsPricedOneByOne) {
    std::mt19937 random(20261214);
    int planned = 0;
    for (const char* rateFile : {calc::kRateFile, calc::kBigBankRateFile}) {
        for (const calc::RuleSet rules : {calc::RuleSet::Vantel, calc::RuleSet::Bank}) {
            const calc::Tables tables = Loaded(rateFile).View(rules);
            for (int draw = 0; draw < 6; ++draw) {
                const rtl::Ymd start{1995 + static_cast<int>(random() % 31),
                                     1 + static_cast<int>(random() % 12),
                                     1 + static_cast<int>(random() % 28)};
                const rtl::Ymd end = calc::MonthsAfter(start, 3 + static_cast<int>(random() % 90));
                calc::Planning planning;
                try {
                    planning = calc::BestPlans("100000", start, end, 5, tables);
                } catch (const calc::RateNotInSet&) {
                    continue; // every way runs through a stretch the set does not know
                }
                ++planned;
                ASSERT_FALSE(planning.plans.empty());
                for (const calc::Plan& plan : planning.plans) {
                    std::string amount = "100000";
                    long double value = 100000;
                    for (const calc::PlanLeg& leg : plan.legs) {
                        EXPECT_EQ(leg.amount, amount) << plan.Name();
                        if (leg.kind == calc::LegKind::Demand) {
                            value =
                                calc::SettledOnDemand(tables, leg.start, leg.end, value).closing;
                        } else if (leg.kind == calc::LegKind::Notice) {
                            calc::Inputs inputs;
                            inputs.amount = amount;
                            inputs.deposit = rtl::DecodeDate(leg.start);
                            inputs.withdrawal = rtl::DecodeDate(leg.end);
                            inputs.noticeDays = 7;
                            value = calc::ProductOf(calc::DepositType::Notice)
                                        .savings(inputs, tables)
                                        .Total()
                                        .principal;
                        } else {
                            value = OneTerm(leg, tables).Total().principal;
                        }
                        amount = rtl::FormatMoney(value);
                    }
                    EXPECT_EQ(rtl::FormatMoney(plan.afterTax), amount)
                        << plan.Name() << " from " << rtl::IsoDate(start);
                }
                for (std::size_t i = 1; i < planning.plans.size(); ++i) {
                    EXPECT_GE(planning.plans[i - 1].afterTax, planning.plans[i].afterTax);
                }
            }
        }
    }
    EXPECT_GT(planned, 18);
}

// The days after the last term at seven days' notice where that gives more than demand, priced as
// the notice deposit prices them.
TEST(BestPlans, daysLeftGoToSevenDaysNotice_whereThatGivesMore) {
    static const calc::LoadedTables loaded =
        calc::LoadTables(std::string(VANTEL_DATA_DIR "/") + calc::kRateFile,
                         std::string(VANTEL_DATA_DIR "/") + calc::kProductRateFile,
                         std::string(VANTEL_DATA_DIR "/") + calc::kTaxFile, "人民银行基准利率");
    const calc::Tables tables = loaded.View(calc::RuleSet::Vantel);
    const calc::Planning planning =
        calc::BestPlans("100000", {2012, 1, 1}, {2013, 4, 20}, 1, tables);
    const calc::Plan& best = planning.plans.front();
    EXPECT_EQ(best.Name(), "三个月＋一年＋七天通知");
    const calc::PlanLeg& rest = best.legs.back();
    ASSERT_EQ(rest.kind, calc::LegKind::Notice);
    calc::Inputs inputs;
    inputs.amount = rest.amount;
    inputs.deposit = rtl::DecodeDate(rest.start);
    inputs.withdrawal = rtl::DecodeDate(rest.end);
    inputs.noticeDays = 7;
    const calc::ScheduleRow notice =
        calc::ProductOf(calc::DepositType::Notice).savings(inputs, tables).Total();
    EXPECT_EQ(rtl::FormatMoney(best.afterTax), rtl::FormatMoney(notice.principal));
    EXPECT_GT(
        notice.principal,
        calc::SettledOnDemand(tables, rest.start, rest.end, rtl::StrToFloat(rest.amount)).closing);
}

// A product paid as one sum at maturity is a leg where the set knows its rate and it takes the
// amount: the savings bond on its issue's value date, a large certificate from 200,000 where a
// rate file lists it; each leg as its own command prices it.
TEST(BestPlans, oneSumProducts_areLegsWhereTheirRateIsKnown) {
    calc::LoadedTables issues = Loaded(calc::kBigBankRateFile);
    Zdyzh::LoadRateTableFile(std::string(VANTEL_DATA_DIR "/") + calc::kBondIssueFile,
                             issues.bondIssues.emplace());
    const calc::Tables bigBanks = issues.View(calc::RuleSet::Vantel);
    const calc::Planning bond = calc::BestPlans("10000", {2024, 3, 10}, {2029, 3, 10}, 3,
                                                issues.View(calc::RuleSet::Vantel));
    ASSERT_EQ(bond.plans.front().Name(), "储蓄国债（凭证式）五年");
    EXPECT_EQ(rtl::FormatMoney(bond.plans.front().afterTax), "11250.00");
    EXPECT_EQ(OneTerm(bond.plans.front().legs.front(), issues.View(calc::RuleSet::Vantel)).afterTax,
              "11250.00");
    EXPECT_EQ(bond.longest->Name(), "五年"); // the reference stays the time deposit
    // An electronic issue's value date: its coupons are paid yearly, not as one sum, so no leg.
    for (const calc::Plan& plan :
         calc::BestPlans("10000", {2025, 6, 10}, {2030, 6, 10}, 20, bigBanks).plans) {
        EXPECT_EQ(plan.Name().find("电子式"), std::string::npos) << plan.Name();
    }
    // A day no issue was dated: no bond.
    for (const calc::Plan& plan : calc::BestPlans("10000", {2024, 3, 11}, {2029, 3, 11}, 20,
                                                  issues.View(calc::RuleSet::Vantel))
                                      .plans) {
        EXPECT_EQ(plan.Name().find("国债"), std::string::npos) << plan.Name();
    }

    Zdyzh::Grid rates(11, 3, 1, 2);
    rates.SetRowCells(0,
                      {"", "N4.0", "N2.0", "N2.0", "C0", "C12", "C24", "C36", "D12", "D24", "D36"});
    rates.SetRowCells(1, {"", "年", "月", "日", "活期", "一年", "二年", "三年", "大额存单一年",
                          "大额存单二年", "大额存单三年"});
    rates.SetRowCells(2, {"1", "2020", "1", "1", "0.30", "1.75", "2.25", "2.75", "", "", "3.35"});
    const calc::Tables own{rates, bigBanks.tax, calc::RuleSet::Vantel, nullptr, "利率文件"};
    const calc::Planning large = calc::BestPlans("200000", {2021, 6, 1}, {2024, 6, 1}, 3, own);
    ASSERT_EQ(large.plans.front().Name(), "大额存单三年");
    EXPECT_EQ(rtl::FormatMoney(large.plans.front().afterTax), "220100.00");
    // Below the certificate's minimum it is no leg.
    for (const calc::Plan& plan :
         calc::BestPlans("199999", {2021, 6, 1}, {2024, 6, 1}, 20, own).plans) {
        EXPECT_EQ(plan.Name().find("大额存单"), std::string::npos) << plan.Name();
    }
}

// The saver's assumption: a row on the day with the rates then in force, moved; later rows moved;
// an unknown rate stays unknown and none goes below 0.
TEST(RatesMovedFrom, addsTheDayAndMovesWhatFollows) {
    Zdyzh::Grid rates(4 + 2, 4, 1, 1);
    rates.SetRowCells(0, {"", "N4.0", "N2.0", "N2.0", "C0", "C12"});
    rates.SetRowCells(1, {"", "年", "月", "日", "活期", "一年"});
    rates.SetRowCells(2, {"1", "2020", "1", "1", "0.05", "2.00"});
    rates.SetRowCells(3, {"2", "2027", "1", "1", "0.30", ""});
    const Zdyzh::Grid moved = calc::RatesMovedFrom(rates, {2025, 6, 1}, -0.10L);
    ASSERT_EQ(moved.RowCount(), 5);
    const auto row = [&moved](int r) {
        std::vector<std::string> cells;
        for (int col = 1; col < moved.ColCount(); ++col) {
            cells.push_back(moved.Cell(col, r));
        }
        return cells;
    };
    EXPECT_EQ(row(2), (std::vector<std::string>{"2020", "1", "1", "0.05", "2.00"}));
    EXPECT_EQ(row(3), (std::vector<std::string>{"2025", "6", "1", "0.00", "1.90"}));
    EXPECT_EQ(row(4), (std::vector<std::string>{"2027", "1", "1", "0.20", ""}));
}

} // namespace
