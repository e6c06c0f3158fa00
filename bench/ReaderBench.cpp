// Table-reader throughput on generated ".dhf" files: MB/s, and the same per-byte cost for
// 100,000 and 1,000,000 lines.

#include "Zdyzh/Zdyzh.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

// One rate-table-like file per line count, written once into the temporary folder.
const fs::path& DhfFile(int lines) {
    static std::map<int, fs::path> files;
    auto& path = files[lines];
    if (path.empty()) {
        path = fs::temp_directory_path() / ("vantel-bench-" + std::to_string(lines) + ".dhf");
        std::ofstream out(path, std::ios::binary);
        out << "N4.0,N2.0,N2.0,C0,C3,C6,C12,C24,C36,C60\r\n"
               "\xC4\xEA,\xD4\xC2,\xC8\xD5,a,b,c,d,e,f,g\r\n";
        for (int i = 0; i < lines; ++i) {
            out << 1990 + i % 100 << ',' << 1 + i % 12 << ',' << 1 + i % 28
                << ",0.72,1.71,2.07,2.25,2.70,3.24,3.60\r\n";
        }
    }
    return path;
}

void BM_LoadDhf(benchmark::State& state) {
    const fs::path& path = DhfFile(static_cast<int>(state.range(0)));
    const auto bytes = static_cast<std::int64_t>(fs::file_size(path));
    for (auto _ : state) {
        Zdyzh::Grid grid;
        Zdyzh::LoadTableFile(path.string(), grid);
        benchmark::DoNotOptimize(grid.RowCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["rows"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_LoadDhf)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
