// The demand ledger worked out: twenty entries from 2000 to 2099 on the bundled rate and tax
// files; the best ways to fill a thirty-year horizon.

#include "calc/Demand.h"
#include "calc/Planner.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BM_Ledger20Entries(benchmark::State& state) {
    const calc::LoadedTables tables =
        calc::LoadTables(std::string(VANTEL_DATA_DIR "/") + calc::kRateFile,
                         std::string(VANTEL_DATA_DIR "/") + calc::kTaxFile);

    Zdyzh::Grid ledger(5, 22, 0, 2);
    for (int i = 0; i < 19; ++i) {
        char date[16];
        std::snprintf(date, sizeof date, "%04d0315", 2000 + i * 5);
        ledger.SetRowCells(i + 2, {"", date, "存入", i % 3 == 2 ? "-500" : "1000"});
    }
    ledger.SetRowCells(21, {"", "20991231", "结息", ""});
    for (auto _ : state) {
        calc::CalcDemandLedger(ledger, tables.View());
        benchmark::DoNotOptimize(ledger.CellView(4, 21));
    }
}

BENCHMARK(BM_Ledger20Entries)->Unit(benchmark::kMicrosecond);

// 最佳存款组合 over thirty years from 1995, the top ten: months × terms × ten legs priced.
void BM_Plan30Years(benchmark::State& state) {
    const calc::LoadedTables tables =
        calc::LoadTables(std::string(VANTEL_DATA_DIR "/") + calc::kRateFile,
                         std::string(VANTEL_DATA_DIR "/") + calc::kTaxFile);
    for (auto _ : state) {
        const calc::Planning planning =
            calc::BestPlans("100000", {1995, 6, 1}, {2025, 6, 1}, 10, tables.View());
        benchmark::DoNotOptimize(planning.plans.front().afterTax);
    }
}

BENCHMARK(BM_Plan30Years)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
