// Table-reader throughput on generated files: MB/s, the peak memory against the file's size, and
// the same cost per byte for ten times the rows.

#include "BenchFiles.h"
#include "Zdyzh/Zdyzh.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using bench_files::DbfFile;
using bench_files::DhfFile;

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void LoadFile(benchmark::State& state, const fs::path& path) {
    const auto bytes = static_cast<std::int64_t>(fs::file_size(path));
    for (auto _ : state) {
        Zdyzh::Grid grid;
        Zdyzh::LoadTableFile(path.string(), grid);
        benchmark::DoNotOptimize(grid.RowCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_mb"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_LoadDhf(benchmark::State& state) {
    LoadFile(state, DhfFile(state.range(0)));
}

void BM_LoadDbf(benchmark::State& state) {
    LoadFile(state, DbfFile());
}

BENCHMARK(BM_LoadDhf)->Arg(230000)->Arg(2300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDbf)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
