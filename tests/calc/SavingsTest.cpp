// The savings products on the bundled rate sets: the published worked examples to the fen, each
// product's early, overdue and error paths under both rule sets, against figures worked out by
// hand.

#include "calc/Savings.h"
#include "../TableFixture.h"
#include "calc/Catalogue.h"
#include "calc/Compare.h"
#include "calc/DayCount.h"
#include "calc/SavingsParts.h"
#include "rtl/convert.h"
#include "rtl/dates.h"
#include "rtl/money.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

using calc::DepositType;
using calc::RuleSet;

const calc::LoadedTables& Benchmark() {
    static const calc::LoadedTables tables =
        calc::LoadTables(std::string(VANTEL_DATA_DIR "/") + calc::kRateFile,
                         std::string(VANTEL_DATA_DIR "/") + calc::kProductRateFile,
                         std::string(VANTEL_DATA_DIR "/") + calc::kTaxFile, "人民银行基准利率");
    return tables;
}

const calc::LoadedTables& BigBanks() {
    static const calc::LoadedTables tables =
        calc::LoadTables(std::string(VANTEL_DATA_DIR "/") + calc::kBigBankRateFile,
                         std::string(VANTEL_DATA_DIR "/") + calc::kBigBankProductRateFile,
                         std::string(VANTEL_DATA_DIR "/") + calc::kTaxFile, "大型银行挂牌利率");
    return tables;
}

calc::TermOutcome Calculate(DepositType type, const calc::Inputs& inputs,
                            const calc::LoadedTables& tables, RuleSet rules) {
    return calc::ProductOf(type).savings(inputs, tables.View(rules));
}

// The labels and interest of every row, then the total interest, tax and after-tax total.
std::vector<std::string> Shown(const calc::TermOutcome& outcome) {
    std::vector<std::string> shown;
    for (const calc::ScheduleRow& row : outcome.rows) {
        shown.push_back(row.label + " " + rtl::FormatMoney(row.interest));
    }
    shown.push_back("tax " + rtl::FormatMoney(outcome.Total().tax));
    shown.push_back("total " + outcome.afterTax);
    return shown;
}

rtl::Ymd Day(int year, int month, int day) {
    return {year, month, day};
}

struct Case {
    const char* name;
    DepositType type;
    calc::Inputs inputs;
    bool bigBanks;
    std::vector<std::string> shown; // under the program's rules; the banks' give the same totals
};

const calc::LoadedTables& SetOf(const Case& c) {
    return c.bigBanks ? BigBanks() : Benchmark();
}

class SavingsCase : public testing::TestWithParam<Case> {};

long double Fen(const std::string& shownLine) {
    return std::stold(shownLine.substr(shownLine.rfind(' ') + 1));
}

// The banks' rules give the same totals; their rows are what the bank credits, to the fen, and add
// up to the total, each within a fen of the row worked out by hand.
TEST_P(SavingsCase, showsTheFiguresWorkedOutByHand_underBothRuleSets) {
    const Case& c = GetParam();
    EXPECT_EQ(Shown(Calculate(c.type, c.inputs, SetOf(c), RuleSet::Vantel)), c.shown);
    const calc::TermOutcome bank = Calculate(c.type, c.inputs, SetOf(c), RuleSet::Bank);
    const std::vector<std::string> shown = Shown(bank);
    ASSERT_EQ(shown.size(), c.shown.size());
    const std::size_t rows = shown.size() - 3;
    EXPECT_EQ(std::vector(shown.begin() + static_cast<std::ptrdiff_t>(rows), shown.end()),
              std::vector(c.shown.begin() + static_cast<std::ptrdiff_t>(rows), c.shown.end()));
    long double sum = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        EXPECT_LE(std::abs(Fen(shown[row]) - Fen(c.shown[row])), 0.0100001L) << shown[row];
        sum += bank.rows[row].interest;
    }
    EXPECT_EQ(rtl::FormatMoney(sum), rtl::FormatMoney(bank.Total().interest));
}

calc::Inputs Monthly(const char* amount, rtl::Ymd deposit, int term) {
    calc::Inputs inputs;
    inputs.amount = amount;
    inputs.deposit = deposit;
    inputs.termMonths = term;
    return inputs;
}

template <typename Change> calc::Inputs With(calc::Inputs inputs, Change change) {
    change(inputs);
    return inputs;
}

calc::Inputs Drawn(const char* amount, rtl::Ymd deposit, int term, int every) {
    return With(Monthly(amount, deposit, term), [&](auto& in) { in.everyMonths = every; });
}

calc::Inputs Notice(const char* amount, rtl::Ymd deposit, int days) {
    return With(Monthly(amount, deposit, 0), [&](auto& in) { in.noticeDays = days; });
}

const Case kCases[] = {
    // 100 × 78 × 0.45 %.
    {"Z1_atMaturity",
     DepositType::Recurring,
     With(Monthly("100", Day(1997, 3, 1), 12), [](auto& in) { in.rate = 5.40L; }),
     false,
     {"到期 35.10", "合计 35.10", "tax 0.00", "total 1235.10"}},
    // 78 × 300 × 9 % ÷ 12, and 3600 × 92 days × 1.98 % ÷ 360 overdue.
    {"Z2_overdue",
     DepositType::Recurring,
     With(Monthly("300", Day(1996, 2, 28), 12),
          [](auto& in) {
              in.rate = 9.0L;
              in.withdrawal = Day(1997, 5, 31);
          }),
     false,
     {"到期 175.50", "逾期 18.22", "合计 193.72", "tax 0.00", "total 3793.72"}},
    // Deposits of 100 to 400 for 31, 28, 31 and 10 days at 0.25 %.
    {"recurring_early_eachDepositAtDemandForItsDays",
     DepositType::Recurring,
     With(Monthly("100", Day(2023, 1, 10), 12), [](auto& in) { in.withdrawal = Day(2023, 4, 20); }),
     true,
     {"提前支取 0.15", "合计 0.15", "tax 0.00", "total 400.15"}},
    // March and April missed: March is the breach, April made up in May. Before: 3 balance-
    // months at 1.25 %; after: 134,700 yuan-days at 0.20 %.
    {"recurring_breach_laterDepositsAtDemand",
     DepositType::Recurring,
     With(Monthly("100", Day(2023, 1, 10), 12),
          [](auto& in) {
              in.missed = {Day(2023, 3, 1), Day(2023, 4, 1)};
          }),
     true,
     {"违约前存入 0.31", "违约后存入 0.75", "合计 1.06", "tax 0.00", "total 1101.06"}},
    // (36000 + 3000) ÷ 2 × 12 × 3 × 7.47 % ÷ 12; the tax of 1999-11-01 on the periods' days.
    {"Q1_atMaturity",
     DepositType::Instalments,
     With(Drawn("36000", Day(1997, 10, 10), 36, 3), [](auto& in) { in.rate = 7.47L; }),
     false,
     {"第1次支取 672.30", "第2次支取 616.28", "第3次支取 560.25", "第4次支取 504.23",
      "第5次支取 448.20", "第6次支取 392.18", "第7次支取 336.15", "第8次支取 280.13",
      "第9次支取 224.10", "第10次支取 168.08", "第11次支取 112.05", "第12次支取 56.03",
      "合计 4369.95", "tax 101.33", "total 40268.62"}},
    // Two periods at 1.25 %, then 6000 for 22 days at 0.20 %.
    {"instalments_early_restAtDemandSinceLastDrawing",
     DepositType::Instalments,
     With(Drawn("12000", Day(2023, 1, 10), 12, 3),
          [](auto& in) { in.withdrawal = Day(2023, 8, 1); }),
     true,
     {"第1次支取 37.50", "第2次支取 28.13", "提前支取 0.73", "合计 66.36", "tax 0.00",
      "total 12066.36"}},
    {"instalments_overdue_lastPartAtDemand",
     DepositType::Instalments,
     With(Drawn("12000", Day(2023, 1, 10), 12, 3),
          [](auto& in) { in.withdrawal = Day(2024, 2, 9); }),
     true,
     {"第1次支取 37.50", "第2次支取 28.13", "第3次支取 18.75", "第4次支取 9.38", "逾期 0.50",
      "合计 94.25", "tax 0.00", "total 12094.25"}},
    // Each payout 104.17.
    {"C1_twelvePayouts",
     DepositType::Payout,
     Drawn("100000", Day(2023, 1, 10), 12, 1),
     true,
     {"第1次取息 104.17", "第2次取息 104.17", "第3次取息 104.17", "第4次取息 104.17",
      "第5次取息 104.17", "第6次取息 104.17", "第7次取息 104.17", "第8次取息 104.17",
      "第9次取息 104.17", "第10次取息 104.17", "第11次取息 104.17", "第12次取息 104.17",
      "合计 1250.04", "tax 0.00", "total 101250.04"}},
    // 100 days at 0.25 % is 69.44; the three payouts made are taken back.
    {"payout_early_paysBack",
     DepositType::Payout,
     With(Drawn("100000", Day(2023, 1, 10), 12, 1),
          [](auto& in) { in.withdrawal = Day(2023, 4, 20); }),
     true,
     {"第1次取息 104.17", "第2次取息 104.17", "第3次取息 104.17",
      "提前支取（扣回已付利息） -243.07", "合计 69.44", "tax 0.00", "total 100069.44"}},
    // 50000 × 59 × 1.10 % ÷ 360.
    {"notice_example",
     DepositType::Notice,
     With(Notice("50000", Day(2019, 1, 1), 7), [](auto& in) { in.withdrawal = Day(2019, 3, 1); }),
     true,
     {"第1次支取 90.14", "合计 90.14", "tax 0.00", "total 50090.14"}},
    // Four days are short of the notice period: the demand rate.
    {"notice_parts_shortPartAtDemand",
     DepositType::Notice,
     With(Notice("100000", Day(2019, 1, 1), 7),
          [](auto& in) {
              in.parts = {{Day(2019, 1, 5), "50000", true}, {Day(2019, 3, 1), "50000", true}};
          }),
     true,
     {"第1次支取（按活期） 1.67", "第2次支取 90.14", "合计 91.81", "tax 0.00", "total 100091.81"}},
    {"notice_withoutNotice_atDemand",
     DepositType::Notice,
     With(Notice("50000", Day(2019, 1, 1), 7),
          [](auto& in) {
              in.parts = {{Day(2019, 3, 1), "50000", false}};
          }),
     true,
     {"第1次支取（按活期） 24.58", "合计 24.58", "tax 0.00", "total 50024.58"}},
    // 500 × 666 × 4.25 % ÷ 12, exempt.
    {"education_example",
     DepositType::Education,
     With(Monthly("500", Day(2012, 7, 6), 36), [](auto& in) { in.rate = 4.25L; }),
     false,
     {"到期（免税） 1179.38", "合计 1179.38", "tax 0.00", "total 19179.38"}},
    // Without the certificate: the 3-year 零存整取 rate, 2.80 % after the change of 2012-07-06.
    {"education_withoutCertificate_instalmentRate",
     DepositType::Education,
     With(Monthly("500", Day(2012, 7, 7), 36), [](auto& in) { in.schoolCertificate = false; }),
     false,
     {"到期 777.00", "合计 777.00", "tax 0.00", "total 18777.00"}},
    // 25 months reach the two-year rate, 3.75 %, on 4,879,000 yuan-days.
    {"education_early_longestTermReached",
     DepositType::Education,
     With(Monthly("500", Day(2012, 7, 7), 36),
          [](auto& in) {
              in.withdrawal = Day(2014, 8, 2);
              in.rate = std::nullopt;
          }),
     false,
     {"提前支取 508.23", "合计 508.23", "tax 0.00", "total 13008.23"}},
    {"largeCd_example",
     DepositType::LargeCd,
     With(Monthly("200000", Day(2021, 6, 1), 36), [](auto& in) { in.rate = 3.35L; }),
     false,
     {"到期 20100.00", "逾期 0.00", "合计 20100.00", "tax 0.00", "total 220100.00"}},
    // 365 days at the 0.30 % demand rate.
    {"largeCd_early_atDemand",
     DepositType::LargeCd,
     With(Monthly("200000", Day(2021, 6, 1), 36),
          [](auto& in) {
              in.rate = 3.35L;
              in.withdrawal = Day(2022, 6, 1);
          }),
     true,
     {"未到期 608.33", "合计 608.33", "tax 0.00", "total 200608.33"}},
};

INSTANTIATE_TEST_SUITE_P(Products, SavingsCase, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct Refusal {
    const char* name;
    DepositType type;
    calc::Inputs inputs;
    bool bigBanks;
    std::string message;
    std::function<void(const std::exception&)> kindCheck;
};

template <typename Error> std::function<void(const std::exception&)> Is() {
    return [](const std::exception& error) {
        EXPECT_NE(dynamic_cast<const Error*>(&error), nullptr) << error.what();
    };
}

class SavingsRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(SavingsRefusal, raisesTheProductsMessage) {
    const Refusal& r = GetParam();
    const calc::LoadedTables& tables = r.bigBanks ? BigBanks() : Benchmark();
    try {
        Calculate(r.type, r.inputs, tables, RuleSet::Vantel);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        EXPECT_EQ(error.what(), r.message);
        r.kindCheck(error);
    }
}

const Refusal kRefusals[] = {
    {"unknownRate_namesProductDateAndSet", DepositType::Recurring,
     Monthly("100", Day(2003, 5, 1), 12), false,
     "人民银行基准利率中没有零存整取一年在2003-05-01的利率：请输入存单上的利率",
     Is<calc::UnknownRate>()},
    {"noFiveYearRateAfter2014_isUnknown", DepositType::Payout,
     Drawn("10000", Day(2016, 1, 4), 60, 1), false,
     "人民银行基准利率中没有存本取息五年在2016-01-04的利率：请输入存单上的利率",
     Is<calc::UnknownRate>()},
    {"beforeTheSetsFirstRow_isUnknown", DepositType::Notice,
     With(Notice("50000", Day(2014, 1, 1), 1), [](auto& in) { in.withdrawal = Day(2015, 1, 1); }),
     true, "大型银行挂牌利率中没有通知存款1天通知在2015-01-01的利率：请输入存单上的利率",
     Is<calc::UnknownRate>()},
    {"aChangeOfUnknownValue_isNeverCarriedOver", DepositType::Instalments,
     Drawn("10000", Day(2024, 8, 1), 12, 3), true,
     "大型银行挂牌利率中没有整存零取一年在2024-08-01的利率：请输入存单上的利率",
     Is<calc::UnknownRate>()},
    {"largeCd_setHasNoRate", DepositType::LargeCd, Monthly("200000", Day(2021, 6, 1), 36), true,
     "大型银行挂牌利率中没有大额存单三年在2021-06-01的利率：请输入存单上的利率",
     Is<calc::UnknownRate>()},
    {"largeCd_belowMinimum", DepositType::LargeCd,
     With(Monthly("199999", Day(2021, 6, 1), 36), [](auto& in) { in.rate = 3.35L; }), true,
     "大额存单起存金额为200000元", Is<calc::DepositRuleBroken>()},
    {"largeCd_minimumOf2015", DepositType::LargeCd,
     With(Monthly("250000", Day(2015, 12, 1), 36), [](auto& in) { in.rate = 3.35L; }), true,
     "2016年6月6日以前的大额存单起存金额为300000元", Is<calc::DepositRuleBroken>()},
    {"education_overTheCap", DepositType::Education, Monthly("600", Day(2012, 7, 6), 36), false,
     "教育储蓄本金合计最多20000元：每月600.00元存36次共21600.00元", Is<calc::DepositRuleBroken>()},
    {"notice_belowMinimum", DepositType::Notice,
     With(Notice("49999", Day(2019, 1, 1), 7), [](auto& in) { in.withdrawal = Day(2019, 3, 1); }),
     true, "通知存款起存金额为50000元", Is<calc::DepositRuleBroken>()},
    {"notice_partLeavesLessThanTheMinimum", DepositType::Notice,
     With(Notice("80000", Day(2019, 1, 1), 7),
          [](auto& in) {
              in.parts = {{Day(2019, 2, 1), "50000", true}, {Day(2019, 3, 1), "30000", true}};
          }),
     true, "第1次支取后余额30000.00元不足50000元，银行会一并支取：请把余额并入这一次",
     Is<calc::ImpossibleInput>()},
    {"notice_partsShortOfTheDeposit", DepositType::Notice,
     With(Notice("100000", Day(2019, 1, 1), 7),
          [](auto& in) {
              in.parts = {{Day(2019, 2, 1), "50000", true}};
          }),
     true, "各次支取合计少于存入金额100000.00元：请把最后一次支取写足",
     Is<calc::ImpossibleInput>()},
    {"notice_kindNotOffered", DepositType::Notice,
     With(Notice("50000", Day(2019, 1, 1), 3), [](auto& in) { in.withdrawal = Day(2019, 3, 1); }),
     true, "通知存款分一天通知和七天通知两种", Is<calc::ImpossibleInput>()},
    {"recurring_termNotOffered", DepositType::Recurring, Monthly("100", Day(2023, 1, 10), 24), true,
     "零存整取的存期只能是12、36、60个月", Is<calc::ImpossibleInput>()},
    {"recurring_missedMonthOutsideTheTerm", DepositType::Recurring,
     With(Monthly("100", Day(2023, 1, 10), 12), [](auto& in) { in.missed = {Day(2024, 1, 1)}; }),
     true, "2024年1月不是开户后应存入的月份（第2至第12次存入）", Is<calc::ImpossibleInput>()},
    {"instalments_intervalNotOffered", DepositType::Instalments,
     Drawn("12000", Day(2023, 1, 10), 12, 2), true, "整存零取只能每1、3、6个月支取一次",
     Is<calc::ImpossibleInput>()},
    {"withdrawalBeforeDeposit", DepositType::Payout,
     With(Drawn("100000", Day(2023, 1, 10), 12, 1),
          [](auto& in) { in.withdrawal = Day(2023, 1, 9); }),
     true, "错误（取款日期早于存款日期）！", Is<rtl::Exception>()},
};

INSTANTIATE_TEST_SUITE_P(Products, SavingsRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A rate file of the user's carries the products' columns beside the deposit rates: a large
// certificate's rate is looked up there, and the comparison lists it with its own figure.
TEST(SavingsRateFile, carriesTheProductsColumns_andTheComparisonListsThem) {
    const Zdyzh::Grid rates = MakeTable(
        {"N4.0", "N2.0", "N2.0", "C0", "C3", "C6", "C12", "C24", "C36", "C60", "D12", "D36", "T7"},
        {{"2020", "1", "1", "0.30", "1.35", "1.55", "1.75", "2.25", "2.75", "2.75", "", "3.35",
          "1.10"}});
    const rates::TaxTable tax = rates::BuildTaxTable(
        MakeTable({"N4.0", "N2.0", "N2.0", "N5.2"}, {{"1900", "1", "1", "0"}}));
    const calc::Tables tables{rates, tax, RuleSet::Vantel, nullptr, "利率文件 mine.dhf"};
    const calc::TermOutcome own = calc::ProductOf(calc::DepositType::LargeCd)
                                      .savings(Monthly("200000", Day(2021, 6, 1), 36), tables);
    EXPECT_EQ(own.afterTax, "220100.00");
    EXPECT_THROW(calc::ProductOf(calc::DepositType::LargeCd)
                     .savings(Monthly("200000", Day(2021, 6, 1), 12), tables),
                 calc::UnknownRate);

    const calc::Comparison comparison =
        calc::CompareChoices("200000", Day(2021, 6, 1), Day(2024, 6, 1), tables);
    std::map<std::string, std::string> shown;
    for (const calc::Choice& choice : comparison.choices) {
        shown[choice.name] = rtl::FormatMoney(choice.afterTax);
    }
    EXPECT_EQ(shown["大额存单三年（3.35%）"], "220100.00");
    // The one-year certificate's rate is not in the file: not offered.
    for (const auto& [name, figure] : shown) {
        EXPECT_NE(name.rfind("大额存单一年", 0), 0U) << name;
    }
    // 200000 × 1096 days × 1.10 % ÷ 360.
    EXPECT_EQ(shown["通知存款（七天通知）（1.10%）"], "206697.78");
}

// Every savings product's dates go through the time deposit's rule: a deposit made on 29 February
// starts on 1 March, and a withdrawal before the start is refused as the time deposit refuses
// it; withdrawn on its opening day, each returns the principal with no interest.
struct OpeningCase {
    const char* name;
    DepositType type;
    calc::Inputs inputs;
    const char* principal; // returned when withdrawn on the opening day
};

void PrintTo(const OpeningCase& c, std::ostream* os) {
    *os << c.name;
}

class OpeningDay : public testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningDay, twentyNinthOfFebruaryIsRefusedAndTheOpeningDayReturnsThePrincipal) {
    const OpeningCase& c = GetParam();
    for (const RuleSet rules : {RuleSet::Vantel, RuleSet::Bank}) {
        calc::Inputs leap = c.inputs;
        leap.deposit = Day(2016, 2, 29);
        leap.withdrawal = Day(2016, 2, 29);
        try {
            Calculate(c.type, leap, BigBanks(), rules);
            ADD_FAILURE() << "29 February withdrawn that day was priced";
        } catch (const rtl::Exception& error) {
            EXPECT_STREQ(error.what(), calc::kWithdrawalBeforeDeposit);
        }
        calc::Inputs same = c.inputs;
        same.deposit = Day(2016, 3, 10);
        same.withdrawal = Day(2016, 3, 10);
        const calc::TermOutcome outcome = Calculate(c.type, same, BigBanks(), rules);
        EXPECT_EQ(rtl::FormatMoney(outcome.Total().interest), "0.00");
        EXPECT_EQ(outcome.afterTax, c.principal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Products, OpeningDay,
    testing::Values(
        OpeningCase{"recurring", DepositType::Recurring,
                    With(Monthly("100", {}, 12), [](auto& in) { in.rate = 3.0L; }), "100.00"},
        OpeningCase{"education", DepositType::Education,
                    With(Monthly("100", {}, 12), [](auto& in) { in.rate = 3.0L; }), "100.00"},
        OpeningCase{"instalments", DepositType::Instalments,
                    With(Drawn("12000", {}, 12, 1), [](auto& in) { in.rate = 3.0L; }), "12000.00"},
        OpeningCase{"payout", DepositType::Payout,
                    With(Drawn("100000", {}, 12, 1), [](auto& in) { in.rate = 3.0L; }),
                    "100000.00"},
        OpeningCase{"largeCd", DepositType::LargeCd,
                    With(Monthly("300000", {}, 36), [](auto& in) { in.rate = 3.0L; }),
                    "300000.00"}),
    [](const auto& info) { return std::string(info.param.name); });

// Figures of the products' rules that the published examples do not reach, worked by hand.
const Case kEdgeCases[] = {
    // The tax by accrual: 1000 a month at 3.33 %, the n-th month's balance n × 1000 earning
    // n × 1000 × 3.33 % ÷ 12; the 20 % tax from 1999-11-01 takes months 7 to 12 (balances 7000
    // to 12000, 57 of the 78 balance-months): 216.45 × 57 ÷ 78 × 20 % = 31.64.
    {"recurring_taxByAccrual",
     DepositType::Recurring,
     Monthly("1000", Day(1999, 5, 1), 12),
     false,
     {"到期 216.45", "合计 216.45", "tax 31.64", "total 12184.81"}},
    // 2698 a month for five years from 2006-12-23 at 5.40 %: 1830 × 2698 × 0.45 % = 22218.03.
    // Each month's n × 2698 × 0.45 % is taxed over its own days: 20 % to 2007-08-14, 5 % to
    // 2008-10-08, none after; most of the interest accrues late, untaxed: 209.15.
    {"recurring_fiveYearsTaxByAccrual",
     DepositType::Recurring,
     With(Monthly("2698", Day(2006, 12, 23), 60), [](auto& in) { in.rate = 5.40L; }),
     false,
     {"到期 22218.03", "合计 22218.03", "tax 209.15", "total 183888.88"}},
    // Opened on 29 February: deposits counted from February, so March is the second deposit and
    // may be missed and made up in April: balance-months 78 less the 100 of March's month, 77 ×
    // 100 × 3 % ÷ 12 = 19.25.
    {"recurring_openedOn29February_monthsFromFebruary",
     DepositType::Recurring,
     With(Monthly("100", Day(2016, 2, 29), 12),
          [](auto& in) {
              in.rate = 3.0L;
              in.missed = {Day(2016, 3, 1)};
          }),
     false,
     {"到期 19.25", "合计 19.25", "tax 0.00", "total 1219.25"}},
    // One missed month is made up in the next; the second, though June's deposit follows it, is
    // the breach. Before it (January, March twice, April) the balances 100, 100, 300, 400 make 900
    // balance-months at 1.25 % ÷ 12 = 0.9375; from June the deposits earn 0.20 % by days to
    // 2024-01-10: 100 × 30 + 200 × 31 + 300 × 31 + 400 × 30 + 500 × 31 + 600 × 30 + 700 × 31 =
    // 85700 yuan-days, × 0.20 % ÷ 360 = 0.4761; 1.41 in all.
    {"recurring_aSecondMissedMonthIsTheBreach",
     DepositType::Recurring,
     With(Monthly("100", Day(2023, 1, 10), 12),
          [](auto& in) {
              in.missed = {Day(2023, 2, 1), Day(2023, 5, 1)};
          }),
     true,
     {"违约前存入 0.94", "违约后存入 0.48", "合计 1.41", "tax 0.00", "total 1101.41"}},
    // The rate typed is the certificate's: without the school's certificate the bank pays the
    // listed 1-year 零存整取 rate, 1.25 %, not the 9 % typed: 78 × 100 × 1.25 % ÷ 12 = 8.13.
    {"education_withoutCertificate_atTheListedRate",
     DepositType::Education,
     With(Monthly("100", Day(2023, 1, 10), 12),
          [](auto& in) {
              in.rate = 9.0L;
              in.schoolCertificate = false;
          }),
     true,
     {"到期 8.13", "合计 8.13", "tax 0.00", "total 1208.13"}},
};

INSTANTIATE_TEST_SUITE_P(Edges, SavingsCase, testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The large banks' set knows no rate from 2014-11-22 to 2015-10-23 for some terms: a span across
// it is still compared, the choices that need such a rate left out and named.
TEST(CompareAcrossAGap, leavesOutTheChoicesWhoseRatesTheSetLacksAndNamesThem) {
    const calc::Comparison comparison = calc::CompareChoices(
        "100000", Day(1995, 1, 1), Day(2025, 1, 1), BigBanks().View(RuleSet::Vantel));
    EXPECT_FALSE(comparison.choices.empty());
    const std::vector<std::string> expected = {
        "整存整取三个月（自动转存）", "整存整取六个月（自动转存）", "整存整取二年（自动转存）",
        "整存整取五年（自动转存）", "活期"};
    EXPECT_EQ(comparison.leftOut, expected);
    EXPECT_EQ(calc::LeftOutNote(comparison),
              "利率表中没有其利率，未列出：整存整取三个月（自动转存）、整存整取六个月（自动转存）、"
              "整存整取二年（自动转存）、整存整取五年（自动转存）、活期");
    for (const calc::Choice& choice : comparison.choices) {
        EXPECT_EQ(std::count(expected.begin(), expected.end(), choice.name), 0) << choice.name;
    }
    // Within the set's known dates nothing is left out.
    EXPECT_TRUE(calc::CompareChoices("100000", Day(2016, 1, 1), Day(2025, 1, 1),
                                     BigBanks().View(RuleSet::Vantel))
                    .leftOut.empty());
}

// Every amount of every savings product is a number above 0 that the money format holds: each
// bad amount in each field is refused with the field named, before any figure is worked out.
struct AmountField {
    const char* name;
    DepositType type;
    calc::Inputs inputs;
    std::function<void(calc::Inputs&, const std::string&)> set;
    std::string field; // as the message names it
};

void PrintTo(const AmountField& f, std::ostream* os) {
    *os << f.name;
}

class BadAmount : public testing::TestWithParam<AmountField> {};

TEST_P(BadAmount, isRefusedNamingTheField) {
    const AmountField& f = GetParam();
    const std::string notANumber = "”不是金额：只写数字，例如10000或10000.50";
    const std::pair<std::string, std::string> cases[] = {
        {"0", f.field + "要大于0"},
        {"-50000", f.field + "要大于0"},
        {"nan", f.field + "“nan" + notANumber},
        {"inf", f.field + "“inf" + notANumber},
        {"1e308", f.field + "超出了本程序能算的金额"},
        {"1,000", f.field + "“1,000" + notANumber},
        {"１０００", f.field + "“１０００" + notANumber},
        {"", f.field + "“" + notANumber},
    };
    for (const auto& [amount, message] : cases) {
        calc::Inputs inputs = f.inputs;
        f.set(inputs, amount);
        try {
            Calculate(f.type, inputs, BigBanks(), RuleSet::Vantel);
            ADD_FAILURE() << "'" << amount << "' was priced";
        } catch (const rtl::EConvertError& error) {
            EXPECT_EQ(error.what(), message) << amount;
        }
    }
}

const auto kSetAmount = [](calc::Inputs& in, const std::string& amount) { in.amount = amount; };

INSTANTIATE_TEST_SUITE_P(
    Products, BadAmount,
    testing::Values(AmountField{"recurringMonthly", DepositType::Recurring,
                                Monthly("100", Day(2023, 1, 10), 12), kSetAmount, "每月存入金额"},
                    AmountField{"educationMonthly", DepositType::Education,
                                Monthly("100", Day(2023, 1, 10), 12), kSetAmount, "每月存入金额"},
                    AmountField{"instalmentsAmount", DepositType::Instalments,
                                Drawn("12000", Day(2023, 1, 10), 12, 3), kSetAmount, "存入金额"},
                    AmountField{"payoutAmount", DepositType::Payout,
                                Drawn("100000", Day(2023, 1, 10), 12, 1), kSetAmount, "存入金额"},
                    AmountField{"largeCdAmount", DepositType::LargeCd,
                                With(Monthly("300000", Day(2023, 1, 10), 36),
                                     [](auto& in) { in.rate = 3.0L; }),
                                kSetAmount, "存入金额"},
                    AmountField{"noticeAmount", DepositType::Notice,
                                With(Notice("100000", Day(2023, 1, 10), 7),
                                     [](auto& in) { in.withdrawal = Day(2023, 3, 1); }),
                                kSetAmount, "存入金额"},
                    // 50,000 drawn as −50,000 and then 100,000 was priced at 165.21 before.
                    AmountField{"noticePart", DepositType::Notice,
                                With(Notice("100000", Day(2023, 1, 10), 7),
                                     [](auto& in) {
                                         in.parts = {{Day(2023, 2, 1), "50000", true},
                                                     {Day(2023, 3, 1), "100000", true}};
                                     }),
                                [](calc::Inputs& in, const std::string& amount) {
                                    in.parts[0].amount = amount;
                                },
                                "第1次支取金额"}),
    [](const auto& info) { return std::string(info.param.name); });

// A certificate's rate prefilled for a deposit made on the day of a change follows the rules in
// force: the program's own take the rate before the change (3-year 3.96 % from 2007-03-18), the
// banks' the new one (4.41 % from 2007-05-19).
TEST(CertificateRate, onTheDayOfAChange_followsTheRulesInForce) {
    const calc::Inputs inputs = Monthly("100", Day(2007, 5, 19), 36);
    const auto listed = calc::ProductOf(calc::DepositType::Education).listedRate;
    EXPECT_EQ(rtl::FormatMoney(listed(inputs, Benchmark().View(RuleSet::Vantel))), "3.96");
    EXPECT_EQ(rtl::FormatMoney(listed(inputs, Benchmark().View(RuleSet::Bank))), "4.41");
}

// A monthly plan's deposit days are those DueDay gives month by month, and its balance-months
// the month-by-month sum of the balances, from openings on every kind of day: the 29th to the
// 31st, 29 February, the ends of leap and common years, and the last years of the calendar.
TEST(MonthlyPlan, depositDaysAndBalanceMonthsAreThoseWorkedOutMonthByMonth) {
    std::vector<rtl::Ymd> openings;
    for (const int year : {1996, 1999, 2000, 2023, 2024, 2100, 9994}) {
        for (const int month : {1, 2, 3, 11, 12}) {
            for (const int day : {1, 15, 28, 29, 30, 31}) {
                if (rtl::IsValidDate(year, month, day)) {
                    openings.push_back({year, month, day});
                }
            }
        }
    }
    for (const rtl::Ymd& opening : openings) {
        for (const int months : {1, 12, 36, 60}) {
            const rtl::DateSerial open = calc::DueDay(opening, 0);
            const calc::MonthlyPlan plan =
                calc::PlanMonthlyDeposits(opening, months, open + 2000, {});
            ASSERT_FALSE(plan.deposits.empty());
            for (const calc::MonthlyDeposit& deposit : plan.deposits) {
                ASSERT_EQ(deposit.date, calc::DueDay(opening, deposit.month))
                    << rtl::IsoDate(opening) << " month " << deposit.month;
            }
            long double byMonth = 0;
            for (int month = 0; month < months; ++month) {
                int count = 0;
                for (const calc::MonthlyDeposit& deposit : plan.deposits) {
                    count += deposit.month <= month ? deposit.count : 0;
                }
                byMonth += static_cast<long double>(rtl::TruncToInt64(33.33L * count));
            }
            EXPECT_EQ(calc::BalanceMonths(plan, 33.33L, months), byMonth) << rtl::IsoDate(opening);
        }
    }
}

// Each month's balance is the deposits so far cut to the yuan, whether the monthly amount is of
// whole yuan or not, up to the largest the program takes; a made-up month counts twice.
TEST(MonthlyPlan, balancesAreTheDepositsCutToTheYuan) {
    const rtl::Ymd opening{2016, 1, 10};
    const calc::MonthlyPlan plan =
        calc::PlanMonthlyDeposits(opening, 12, calc::DueDay(opening, 12), {{2016, 3, 10}});
    ASSERT_EQ(plan.deposits[2].count, 2);
    const rtl::DateSerial end = calc::DueDay(opening, 12);
    for (const long double monthly :
         {33.33L, 500.0L, 0.5L, 4294967295.0L, 4294967296.0L, 99999999999999.0L, 1e14L + 0.75L}) {
        long double balanceMonths = 0;
        long double interest = 0;
        int count = 0;
        std::size_t next = 0;
        for (int month = 0; month < 12; ++month) {
            while (next < plan.deposits.size() && plan.deposits[next].month == month) {
                count += plan.deposits[next++].count;
            }
            balanceMonths += static_cast<long double>(rtl::TruncToInt64(monthly * count));
        }
        count = 0;
        for (std::size_t i = 0; i < plan.deposits.size(); ++i) {
            count += plan.deposits[i].count;
            const rtl::DateSerial stop =
                i + 1 < plan.deposits.size() ? plan.deposits[i + 1].date : end;
            interest += calc::DayInterestOnPercent(rtl::TruncToInt64(monthly * count), 1.71L,
                                                   stop - plan.deposits[i].date);
        }
        EXPECT_EQ(calc::BalanceMonths(plan, monthly, 12), balanceMonths) << monthly;
        EXPECT_EQ(calc::InterestByDays(plan, 0, monthly, end, 1.71L), interest) << monthly;
    }
}

// A plan whose months run past the calendar's last year is refused as a day beyond it is.
TEST(MonthlyPlan, monthsPastTheCalendarRaise) {
    EXPECT_THROW(calc::PlanMonthlyDeposits({9999, 6, 15}, 12, 99999999, {}), std::exception);
}

} // namespace
