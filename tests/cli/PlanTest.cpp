// vantel-cli plan: the plans best first with typed legs, the assumption on the rates to come, and
// the usage it asks for; each planning answer's printed page.

#include "RunCli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

TEST(PlanCommand, listsThePlansBestFirstWithTheirLegs) {
    const Result result = RunCli({"plan", "--amount", "10000", "--deposit", "2025-06-01", "--years",
                                  "5", "--rate-set", "big-banks", "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["assumption"], "按2025-05-20的利率不变计算");
    const nlohmann::json& best = json["plans"][0];
    EXPECT_EQ(best["name"], "五年");
    EXPECT_EQ(best["totals"]["afterTax"], "10650.00");
    ASSERT_EQ(best["legs"].size(), 1u);
    EXPECT_EQ(best["legs"][0]["product"], "time");
    EXPECT_EQ(best["legs"][0]["term"], 60);
    EXPECT_EQ(best["legs"][0]["start"], "2025-06-01");
    EXPECT_EQ(best["legs"][0]["end"], "2030-06-01");
    EXPECT_EQ(best["legs"][0]["rate"], "1.30");
    const nlohmann::json& second = json["plans"][1];
    EXPECT_EQ(second["totals"]["afterTax"], "10592.88");
    ASSERT_EQ(second["legs"].size(), 2u);
    EXPECT_EQ(second["legs"][1]["amount"], second["legs"][0]["afterTax"]);
    EXPECT_EQ(json["longest"]["name"], "五年");
    EXPECT_EQ(json["plans"].size(), 10u);
}

// The comparison's yields: five years at 1.30 % is 1.30 % a year simple, 1.27 % compounded.
TEST(ComparisonYield, givesSimpleAndCompoundAnnualYields) {
    const Result result =
        RunCli({"compare", "--amount", "10000", "--deposit", "2025-06-01", "--withdrawal",
                "2030-06-01", "--rate-set", "big-banks", "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json best = nlohmann::json::parse(result.out)["choices"][0];
    EXPECT_EQ(best["name"], "整存整取五年（自动转存）");
    EXPECT_EQ(best["yield"], "1.30");
    EXPECT_EQ(best["compoundYield"], "1.27");
}

// With a CPI table covering the horizon, each choice's compound yield less inflation by Fisher's
// rule: two years at 2 % a year, 10,000 for two years at 1.65 % a year (10330.00) is 1.63 %
// compounded, (1.016344 ÷ 1.019972) − 1 = −0.36 % real. A horizon reaching a year the table lacks
// has no real return, and the table keeps its six columns.
TEST(ComparisonYield, lessInflation_whereTheCpiTableCoversTheHorizon) {
    TempDir dir;
    const std::string cpi =
        dir.Write("cpi.dhf", "N4.0,N6.2\r\n年,涨幅\r\n2024,2.0\r\n2025,2.0\r\n");
    const auto compare = [&cpi](const char* withdrawal, const char* format) {
        return RunCli({"compare", "--amount", "10000", "--deposit", "2024-01-01", "--withdrawal",
                       withdrawal, "--rate-set", "big-banks", "--cpi", cpi, "--format", format});
    };
    const Result covered = compare("2026-01-01", "json");
    ASSERT_EQ(covered.status, 0) << covered.err;
    const nlohmann::json json = nlohmann::json::parse(covered.out);
    EXPECT_EQ(json["inflation"], "2.00");
    EXPECT_EQ(json["cells"][0].back(), "扣除通胀后（%）");
    bool seen = false;
    for (const nlohmann::json& choice : json["choices"]) {
        ASSERT_TRUE(choice.contains("realYield")) << choice["name"];
        if (choice["name"] == "整存整取二年（不转存）") {
            seen = true;
            EXPECT_EQ(choice["afterTax"], "10330.00");
            EXPECT_EQ(choice["compoundYield"], "1.63");
            EXPECT_EQ(choice["realYield"], "-0.36");
        }
    }
    EXPECT_TRUE(seen);

    const Result beyond = compare("2026-01-02", "json");
    ASSERT_EQ(beyond.status, 0) << beyond.err;
    const nlohmann::json without = nlohmann::json::parse(beyond.out);
    EXPECT_FALSE(without.contains("inflation"));
    EXPECT_EQ(without["cells"][0].size(), 6u);
    EXPECT_FALSE(without["choices"][0].contains("realYield"));
}

std::string AfterTax(std::vector<std::string> args) {
    args.insert(args.end(), {"--rate-set", "big-banks", "--format", "json"});
    const Result result = RunCli(args);
    EXPECT_EQ(result.status, 0) << result.err;
    return nlohmann::json::parse(result.out)["totals"]["afterTax"];
}

// A ladder of one and two years to a horizon of two: the first rung rolled into two years at its
// maturity and drawn early at the horizon, the second drawn at maturity; each priced by the time
// command.
TEST(LadderCommand, rungsAreTheirTimeDepositsPricedOneByOne) {
    const Result result =
        RunCli({"ladder", "--amount", "20000", "--terms", "12,24", "--deposit", "2025-06-01",
                "--horizon", "2027-06-01", "--rate-set", "big-banks", "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    const std::string first =
        AfterTax({"time", "--amount", "10000", "--deposit", "2025-06-01", "--withdrawal",
                  "2026-06-01", "--term", "12", "--no-rollover"});
    const std::string rolled =
        AfterTax({"time", "--amount", first, "--deposit", "2026-06-01", "--withdrawal",
                  "2027-06-01", "--term", "24", "--no-rollover"});
    const std::string second =
        AfterTax({"time", "--amount", "10000", "--deposit", "2025-06-01", "--withdrawal",
                  "2027-06-01", "--term", "24", "--no-rollover"});
    EXPECT_NEAR(std::stold(json["totals"]["afterTax"].get<std::string>()),
                std::stold(rolled) + std::stold(second), 0.001);
    ASSERT_EQ(json["calendar"].size(), 5u);
    EXPECT_EQ(json["calendar"][2]["what"], "到期转存二年");
    EXPECT_EQ(json["calendar"][2]["amount"], first);
}

// Twelve monthly certificates beside 零存整取 of the same monthly amount, both to the horizon.
TEST(LadderCommand, monthlyCertificatesStandBesideRecurring) {
    const Result result = RunCli({"ladder", "--monthly", "1000", "--deposit", "2024-01-01",
                                  "--rate-set", "big-banks", "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["calendar"].size(), 24u);
    EXPECT_EQ(json["recurringAfterTax"],
              AfterTax({"recurring", "--monthly", "1000", "--deposit", "2024-01-01", "--term", "12",
                        "--withdrawal", "2026-01-01"}));
}

// An assumption moves the rates of every leg that starts after its day, and is stated.
TEST(PlanCommand, assumptionMovesTheRatesToCome) {
    const Result result =
        RunCli({"plan", "--amount", "10000", "--deposit", "2025-06-01", "--years", "5",
                "--rate-set", "big-banks", "--assume", "2026-06-01:-0.10", "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["assumption"], "按2026-06-01起各档利率-0.10、此后不变计算");
    const nlohmann::json& second = json["plans"][1];
    EXPECT_EQ(second["name"], "三年＋二年");
    EXPECT_EQ(second["legs"][0]["rate"], "1.25");
    EXPECT_EQ(second["legs"][1]["rate"], "0.95");
}

TEST(PlanCommand, anAssumptionWithoutItsChange_isAUsageError) {
    const Result result = RunCli({"plan", "--amount", "10000", "--deposit", "2025-06-01", "--years",
                                  "5", "--assume", "2026-06-01"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.rfind("--assume '2026-06-01' is not DATE:CHANGE", 0), 0u) << result.err;
}

TEST(PlanCommand, withoutAnEnd_isAUsageError) {
    const Result result = RunCli({"plan", "--amount", "10000", "--deposit", "2025-06-01"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.rfind("--withdrawal or --years is required", 0), 0u) << result.err;
}

// Each answer's printed page: its title, what was asked and its figures, as pdftotext reads them;
// like a schedule's, it needs a file to go to.
struct AnswerPageCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<const char*> shown;
};

class AnswerPage : public testing::TestWithParam<AnswerPageCase> {};

TEST_P(AnswerPage, isWrittenAsPdfWithWhatWasAskedAndItsFigures) {
    TempDir dir;
    const std::string pdf = (dir.Path() / "answer.pdf").string();
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--rate-set", "big-banks", "--format", "pdf"});
    EXPECT_EQ(RunCli(args).status, 2); // no --output
    args.insert(args.end(), {"--output", pdf});
    const Result result = RunCli(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    const std::string text = (dir.Path() / "answer.txt").string();
    ASSERT_EQ(std::system(("pdftotext '" + pdf + "' '" + text + "'").c_str()), 0);
    std::ifstream in(text);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    for (const char* shown : GetParam().shown) {
        EXPECT_NE(content.find(shown), std::string::npos) << shown << "\n" << content;
    }
}

const AnswerPageCase kAnswerPages[] = {
    {"plan",
     {"plan", "--amount", "10000", "--deposit", "2025-06-01", "--years", "5"},
     {"最佳存款组合", "存入金额（元）：10000", "利率假设：按2025-05-20的利率不变计算", "三年＋二年",
      "10592.88", "利率表：大型银行挂牌利率"}},
    {"ladder",
     {"ladder", "--amount", "30000", "--deposit", "2025-06-01"},
     {"阶梯存款", "存期：一年、二年、三年", "第3张", "到2028-06-01共计（税后）"}},
    {"monthlyCertificates",
     {"ladder", "--monthly", "1000", "--deposit", "2025-06-01"},
     {"十二存单", "每月金额（元）：1000", "第12张", "到2027-06-01共计（税后）"}},
    {"breakeven",
     {"breakeven", "--amount", "10000", "--deposit", "2025-01-01", "--term", "36", "--rate", "2.0",
      "--new-rate", "2.5", "--on", "2025-02-01"},
     {"转存临界点", "新年利率（%）：2.5", "提前支取后按新利率转存", "临界天数225.00天"}},
    {"solve",
     {"solve", "time", "--target", "100000", "--deposit", "2025-06-01", "--withdrawal",
      "2028-06-01", "--term", "36"},
     {"整存整取倒算", "本息合计（税后）目标（元）：100000", "存款金额（元）：96385.56",
      "本息合计（税后）：100000.00元"}},
};

INSTANTIATE_TEST_SUITE_P(Planning, AnswerPage, testing::ValuesIn(kAnswerPages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
