// What a user runs: vantel-cli grid and batch as whole processes on the generated tables and
// books, to /dev/null, with their peak memory; and the same work done by the tools a user would
// otherwise reach for (pandas, Python's dbfread), measured in the same run when they are installed.

#include "BenchFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using bench_files::DbfFile;
using bench_files::DhfFile;

struct ProcessRun {
    double seconds;
    double peakRssMb;
    int status;
};

// Runs copies of the command side by side (in the folder, when one is given), standard output to
// /dev/null, and reports the time until the last ends, the largest peak memory and the worst exit
// status.
ProcessRun RunProcess(const std::vector<std::string>& command, int copies = 1,
                      const std::string& folder = "") {
    std::vector<char*> argv;
    for (const std::string& arg : command) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> pids;
    for (int copy = 0; copy < copies; ++copy) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            pids.push_back(pid);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    ProcessRun run{0, 0, pids.size() == static_cast<std::size_t>(copies) ? 0 : -1};
    for (const pid_t pid : pids) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        run.peakRssMb = std::max(run.peakRssMb, static_cast<double>(usage.ru_maxrss) / 1024.0);
        run.status = std::max(run.status, WIFEXITED(status) ? WEXITSTATUS(status) : 255);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    run.seconds = elapsed.count();
    return run;
}

// A batch exits 1 when some rows of its book failed, as a few of the generated book's do.
void MeasureProcess(benchmark::State& state, const std::vector<std::string>& command,
                    const fs::path& file, int allowedStatus = 0, int copies = 1) {
    double peak = 0;
    for (auto _ : state) {
        const ProcessRun run = RunProcess(command, copies);
        if (run.status != 0 && run.status != allowedStatus) {
            state.SkipWithError("the command failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakRssMb);
    }
    const auto bytes = static_cast<double>(fs::file_size(file));
    state.counters["file_mb"] = bytes / 1e6;
    state.counters["peak_rss_mb"] = peak;
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void Grid(benchmark::State& state, const fs::path& file, const std::string& format) {
    MeasureProcess(state, {VANTEL_CLI, "grid", file.string(), "--format", format}, file);
}

void Ledger(benchmark::State& state, const fs::path& file, const std::string& format) {
    MeasureProcess(state, {VANTEL_CLI, "ledger", file.string(), "--format", format}, file);
}

// copies: batches run side by side, each on the same book.
void Batch(benchmark::State& state, const fs::path& book, const std::string& format,
           const std::string& jobs, int copies) {
    MeasureProcess(state,
                   {VANTEL_CLI, "batch", book.string(), "--rate-set", "big-banks", "--format",
                    format, "--jobs", jobs},
                   book, 1, copies);
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(state.range(0) * copies),
                           benchmark::Counter::kIsIterationInvariantRate);
}

// Commands run in turn, round after round, so that whatever else the machine does falls on each
// alike; each command's median time in ms becomes the counter of its name.
struct Contender {
    std::string counter;
    std::vector<std::string> command;
    std::string folder = {}; // where it runs; the bench's own folder when empty
};

void Interleaved(benchmark::State& state, const std::vector<Contender>& contenders, int rounds) {
    std::vector<std::vector<double>> times(contenders.size());
    for (auto _ : state) {
        double total = 0;
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t k = 0; k < contenders.size(); ++k) {
                const ProcessRun run = RunProcess(contenders[k].command, 1, contenders[k].folder);
                if (run.status != 0) {
                    state.SkipWithError((contenders[k].counter + " failed").c_str());
                    return;
                }
                times[k].push_back(run.seconds * 1000);
                total += run.seconds;
            }
        }
        state.SetIterationTime(total);
    }
    for (std::size_t k = 0; k < contenders.size(); ++k) {
        std::vector<double>& runs = times[k];
        std::sort(runs.begin(), runs.end());
        state.counters[contenders[k].counter] = runs[runs.size() / 2];
    }
}

const char kPython[] = "/usr/bin/python3";

bool PythonHas(const std::string& module) {
    return RunProcess({kPython, "-c", "import " + module}).status == 0;
}

const char kPandasCsv[] = R"(import sys, pandas
pandas.read_csv(sys.argv[1], dtype=str, header=None, encoding="gbk",
                keep_default_na=False).to_csv(sys.stdout, header=False, index=False))";
const char kPandasJson[] = R"(import sys, pandas
pandas.read_csv(sys.argv[1], dtype=str, header=None, encoding="gbk",
                keep_default_na=False).to_json(sys.stdout, orient="values", force_ascii=False))";
// The 整存整取 rows of TimeBookFile priced as a saver with pandas and numpy would: a term's
// interest at the certificate's rate for each whole term, the months beyond at the demand rate.
const char kPandasTimeBook[] = R"(import sys, numpy, pandas
book = pandas.read_csv(sys.argv[1], dtype={"amount": str})
amount = book["amount"].astype(float).to_numpy()
deposit = pandas.to_datetime(book["deposit"], format="%Y-%m-%d").to_numpy()
withdrawal = pandas.to_datetime(book["withdrawal"], format="%Y-%m-%d").to_numpy()
term = book["term"].to_numpy()
rate = book["rate"].to_numpy()
months = (withdrawal.astype("datetime64[M]") - deposit.astype("datetime64[M]")).astype(int)
terms = numpy.minimum(months // term, 1)
interest = numpy.round(amount * rate / 100 * term / 12 * terms
                       + amount * 0.35 / 100 * (months - terms * term) / 12, 2)
pandas.DataFrame({"id": book["id"], "interest": interest, "tax": 0.0,
                  "afterTax": numpy.round(amount + interest, 2)}).to_csv(
    sys.stdout, index=False, float_format="%.2f"))";
const char kDbfreadCsv[] = R"(import sys, csv, dbfread
table = dbfread.DBF(sys.argv[1], encoding="gbk", raw=True)
out = csv.writer(sys.stdout)
out.writerow(table.field_names)
for record in table:
    out.writerow([value.decode("gbk") for value in record.values()]))";

void Peer(benchmark::State& state, const std::string& module, const char* script,
          const fs::path& file) {
    if (!PythonHas(module)) {
        state.SkipWithError(("python3-" + module + " is not installed").c_str());
        return;
    }
    MeasureProcess(state, {kPython, "-c", script, file.string()}, file);
}

void Register() {
    // Each run is a process of its own; a figure runs three times gives its median, as one run
    // on a shared machine may be slowed by its neighbours.
    const auto ours = [](const char* name, auto file, const char* format, int runs) {
        benchmark::RegisterBenchmark(name,
                                     [=](benchmark::State& state) { Grid(state, file(), format); })
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(runs)
            ->ReportAggregatesOnly(runs > 1)
            ->Unit(benchmark::kMillisecond);
    };
    ours(
        "CliGrid/dhf_csv", [] { return DhfFile(2300000); }, "csv", 3);
    ours(
        "CliGrid/dhf_csv_tenth", [] { return DhfFile(230000); }, "csv", 3);
    ours(
        "CliGrid/dhf_json", [] { return DhfFile(2300000); }, "json", 3);
    ours(
        "CliGrid/dhf_text", [] { return DhfFile(2300000); }, "text", 1);
    ours(
        "CliGrid/dbf_csv", [] { return DbfFile(); }, "csv", 3);
    ours(
        "CliGrid/dhf_csv_1GB", [] { return DhfFile(23000000); }, "csv", 1);
    ours(
        "CliGrid/dhf_json_1GB", [] { return DhfFile(23000000); }, "json", 1);

    for (const char* format : {"text", "csv", "json"}) {
        benchmark::RegisterBenchmark(("CliLedger/1M_" + std::string(format)).c_str(),
                                     [=](benchmark::State& state) {
                                         Ledger(state, bench_files::LedgerFile(1000000), format);
                                     })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }

    // The batch on one and on two workers, its JSON Lines beside its CSV, and the same book
    // through grid: the pricing's cost over the reading's; three runs each, the median.
    const auto repeated = [](benchmark::internal::Benchmark* benchmark) {
        benchmark->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(
            benchmark::kMillisecond);
    };
    const auto batch = [&](const char* name, std::int64_t rows, const char* format,
                           const char* jobs, int copies) {
        repeated(benchmark::RegisterBenchmark(name, [=](benchmark::State& state) {
                     Batch(state, bench_files::BookFile(rows), format, jobs, copies);
                 })->Arg(rows));
    };
    batch("CliBatch/1M_csv_jobs1", 1000000, "csv", "1", 1);
    batch("CliBatch/1M_csv_jobs2", 1000000, "csv", "2", 1);
    batch("CliBatch/1M_json_jobs2", 1000000, "json", "2", 1);
    batch("CliBatch/10k_csv_jobs2", 10000, "csv", "2", 1);
    // Two one-job batches side by side: what this machine's two cores give when nothing is
    // shared, the ceiling the two-job batch is held to.
    batch("CliBatch/1M_csv_jobs1_twice", 1000000, "csv", "1", 2);
    // The books of hostile shapes, in the three formats: memory bounded by bytes, not rows.
    for (const std::string kind : {"wide", "long-cells", "fat"}) {
        for (const std::string format : {"csv", "json", "text"}) {
            benchmark::RegisterBenchmark(("CliBatch/hostile_" + kind + "_" + format).c_str(),
                                         [=](benchmark::State& state) {
                                             Batch(state, bench_files::HostileBookFile(kind),
                                                   format, "2", 1);
                                         })
                ->Arg(0)
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    repeated(benchmark::RegisterBenchmark("CliGrid/book_csv", [](benchmark::State& state) {
        const fs::path book = bench_files::BookFile(1000000);
        MeasureProcess(
            state, {VANTEL_CLI, "grid", book.string(), "--layout", "csv", "--format", "csv"}, book);
    }));

    // A command's start beside a C++ program's that links no Qt; the window's beside a bare Qt
    // window's and one that shows only the guide; the batch beside grid reading the same book and
    // the pandas/numpy peer pricing it.
    using Contenders = std::function<std::vector<Contender>()>;
    const auto interleaved = [](const char* name, Contenders contenders, int rounds) {
        benchmark::RegisterBenchmark(
            name, [=](benchmark::State& state) { Interleaved(state, contenders(), rounds); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    };
    const std::string bin = VANTEL_BIN;
    interleaved(
        "Interleaved/start",
        [=] {
            return std::vector<Contender>{
                {"bare_ms", {bin + "/bare_program"}},
                {"time_ms",
                 {VANTEL_CLI, "time", "--amount", "10000", "--deposit", "2010-01-01",
                  "--withdrawal", "2015-03-01", "--term", "12"}},
                {"compare_ms",
                 {VANTEL_CLI, "compare", "--amount", "10000", "--deposit", "2010-01-01",
                  "--withdrawal", "2015-03-01"}}};
        },
        31);
    interleaved(
        "Interleaved/window",
        [=] {
            return std::vector<Contender>{
                {"bare_window_ms", {bin + "/bare_window"}},
                {"guide_window_ms", {bin + "/bare_window", bin + "/vantel说明.txt"}},
                // The window reads its guide from the folder it starts in.
                {"window_ms", {bin + "/vantel", "--check"}, bin}};
        },
        15);
    interleaved(
        "Interleaved/time_book",
        [] {
            const std::string book = bench_files::TimeBookFile(1000000).string();
            std::vector<Contender> contenders = {
                {"grid_ms", {VANTEL_CLI, "grid", book, "--layout", "csv", "--format", "csv"}},
                {"batch_ms",
                 {VANTEL_CLI, "batch", book, "--rate-set", "big-banks", "--format", "csv", "--jobs",
                  "1"}}};
            if (PythonHas("pandas")) {
                contenders.push_back({"pandas_ms", {kPython, "-c", kPandasTimeBook, book}});
            }
            return contenders;
        },
        3);

    interleaved(
        "Interleaved/grid",
        [] {
            const std::string table = DhfFile(2300000).string();
            return std::vector<Contender>{
                {"cat_ms", {"/bin/cat", table}},
                {"csv_ms", {VANTEL_CLI, "grid", table, "--format", "csv"}},
                {"json_ms", {VANTEL_CLI, "grid", table, "--format", "json"}}};
        },
        3);

    const auto peer = [](const char* name, const char* module, const char* script, auto file) {
        benchmark::RegisterBenchmark(
            name, [=](benchmark::State& state) { Peer(state, module, script, file()); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    };
    peer("Peer/pandas_dhf_csv", "pandas", kPandasCsv, [] { return DhfFile(2300000); });
    peer("Peer/pandas_dhf_json", "pandas", kPandasJson, [] { return DhfFile(2300000); });
    peer("Peer/dbfread_dbf_csv", "dbfread", kDbfreadCsv, [] { return DbfFile(); });
}

} // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
