#!/usr/bin/env bash
# Builds the benchmarks in a Release tree (build-release), runs every one and prints one line per
# figure: name, value, target, met or not. Each figure runs in a process of its own, so the peak
# memory it reports is its own. The tools vantel-cli is measured against (pandas, dbfread) are
# installed here, for the benchmarks only.
set -euo pipefail
VANTEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$VANTEL_ROOT/tools/setup.sh"
VANTEL_PACKAGES+=("${VANTEL_TEST_PACKAGES[@]}" python3-pandas python3-dbfread)
vantel_install_missing
vantel_build "$VANTEL_ROOT/build-release" -DCMAKE_BUILD_TYPE=Release >/dev/null
BIN="$VANTEL_ROOT/build-release/bin"
export QT_QPA_PLATFORM=offscreen
# The figures are the bundled sets', whatever rows of their own the user has added.
XDG_DATA_HOME="$(mktemp -d)"
export XDG_DATA_HOME
trap 'rm -rf "$XDG_DATA_HOME"' EXIT

# Prints the named CSV columns of the one benchmark the filter selects (its median where it is
# repeated); fails, naming it, when the benchmark does not run or leaves a column empty.
field() {
    local binary="$1" filter="$2"
    shift 2
    local values
    values=$("$BIN/$binary" --benchmark_filter="$filter" --benchmark_format=csv 2>/dev/null |
        awk -F, -v want="$*" '
            /^name,/ { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); col[$i] = i }; next }
            col["name"] { n = split(want, names, " "); out = "";
                          for (k = 1; k <= n; k++) out = out (k > 1 ? " " : "") $(col[names[k]]);
                          if (first == "") first = out;
                          if ($1 ~ /_median"?$/) median = out }
            END { print (median != "" ? median : first) }') || true
    if [ "$(wc -w <<<"$values")" -ne "$#" ] || grep -qiE 'nan|^ | $|  ' <<<"$values"; then
        echo "bench/run.sh: $binary $filter gave no figure for: $*" >&2
        exit 1
    fi
    echo "$values"
}

report() { # name value target comparison(le|ge) unit
    local met
    met=$(awk -v v="$2" -v t="$3" -v c="$4" 'BEGIN { print ((c == "le" ? v <= t : v >= t) ? "met" : "NOT met") }')
    printf '%-44s %12.3f %-4s %s %-8s %s\n' "$1" "$2" "$5" "$([ "$4" = le ] && echo '<=' || echo '>=')" "$3" "$met"
}

for binary in reader_bench window_bench calc_bench user_path_bench; do
    if [ ! -x "$BIN/$binary" ]; then
        echo "bench/run.sh: $BIN/$binary is not built (run ./test.sh first)" >&2
        exit 1
    fi
done

# Each figure is fetched into a variable first, so that a missing one stops the script.
dhf=$(field reader_bench 'BM_LoadDhf/2300000$' bytes_per_second peak_rss_mb file_mb real_time)
small_ms=$(field reader_bench 'BM_LoadDhf/230000$' real_time)
dbf=$(field reader_bench 'BM_LoadDbf' bytes_per_second peak_rss_mb file_mb)
startup_ms=$(field window_bench 'BM_Startup' real_time)
recalc_us=$(field window_bench 'BM_RecalculateDayStep60Terms' real_time)
ledger_us=$(field calc_bench 'BM_Ledger20Entries' real_time)
plan_ms=$(field calc_bench 'BM_Plan30Years' real_time)
# vantel-cli grid as a whole process (times in ms), beside pandas and dbfread doing the same.
cli_csv=$(field user_path_bench 'CliGrid/dhf_csv/' real_time peak_rss_mb file_mb)
cli_csv_tenth=$(field user_path_bench 'CliGrid/dhf_csv_tenth/' real_time)
cli_json=$(field user_path_bench 'CliGrid/dhf_json/' real_time peak_rss_mb)
cli_text=$(field user_path_bench 'CliGrid/dhf_text/' peak_rss_mb file_mb)
cli_dbf=$(field user_path_bench 'CliGrid/dbf_csv/' real_time peak_rss_mb)
cli_gb_csv=$(field user_path_bench 'CliGrid/dhf_csv_1GB/' peak_rss_mb file_mb)
cli_gb_json=$(field user_path_bench 'CliGrid/dhf_json_1GB/' peak_rss_mb)
pandas_csv=$(field user_path_bench 'Peer/pandas_dhf_csv/' real_time)
pandas_json=$(field user_path_bench 'Peer/pandas_dhf_json/' real_time)
ledger_text_rss=$(field user_path_bench 'CliLedger/1M_text' peak_rss_mb)
ledger_csv_rss=$(field user_path_bench 'CliLedger/1M_csv' peak_rss_mb)
ledger_json_rss=$(field user_path_bench 'CliLedger/1M_json' peak_rss_mb)
dbfread_csv=$(field user_path_bench 'Peer/dbfread_dbf_csv/' real_time)
batch_one=$(field user_path_bench 'CliBatch/1M_csv_jobs1/' rows_per_second peak_rss_mb real_time)
batch_two=$(field user_path_bench 'CliBatch/1M_csv_jobs2/' rows_per_second peak_rss_mb real_time)
batch_twice_rps=$(field user_path_bench 'CliBatch/1M_csv_jobs1_twice/' rows_per_second)
batch_json_ms=$(field user_path_bench 'CliBatch/1M_json_jobs2/' real_time)
batch_small_rss=$(field user_path_bench 'CliBatch/10k_csv_jobs2/' peak_rss_mb)
hostile_rss=0
for kind in wide long-cells fat; do
    for format in csv json text; do
        rss=$(field user_path_bench "CliBatch/hostile_${kind}_${format}/" peak_rss_mb)
        hostile_rss=$(awk -v a="$hostile_rss" -v b="$rss" 'BEGIN{print (a>b?a:b)}')
    done
done
book_grid_ms=$(field user_path_bench 'CliGrid/book_csv' real_time)
# Interleaved runs, medians: each figure beside its anchor from the same run.
read -r bare_ms time_ms compare_ms <<<"$(field user_path_bench 'Interleaved/start' bare_ms time_ms compare_ms)"
read -r bare_window_ms guide_window_ms window_ms <<<"$(field user_path_bench 'Interleaved/window' bare_window_ms guide_window_ms window_ms)"
read -r book_read_ms time_batch_ms pandas_batch_ms <<<"$(field user_path_bench 'Interleaved/time_book' grid_ms batch_ms pandas_ms)"
read -r cat_ms grid_csv_ms grid_json_ms <<<"$(field user_path_bench 'Interleaved/grid' cat_ms csv_ms json_ms)"
# Libraries from Qt or ICU the command line links, and those it loads for text, CSV and JSON.
qt_linked=$(ldd "$BIN/vantel-cli" | grep -cE 'libQt|libicu' || true)
qt_loaded=0
for format in text csv json; do
    loaded=$(LD_DEBUG=files "$BIN/vantel-cli" time --amount 10000 --deposit 2010-01-01 \
        --withdrawal 2015-03-01 --term 12 --format "$format" 2>&1 >/dev/null |
        grep -cE 'file=[^ ]*(libQt|libicu)' || true)
    qt_loaded=$((qt_loaded + loaded))
done
read -r one_rps one_rss one_ms <<<"$batch_one"
read -r two_rps two_rss two_ms <<<"$batch_two"
read -r csv_ms csv_rss csv_mb <<<"$cli_csv"
read -r json_ms json_rss <<<"$cli_json"
read -r text_rss text_mb <<<"$cli_text"
read -r dbf_cli_ms dbf_cli_rss <<<"$cli_dbf"
read -r gb_csv_rss gb_mb <<<"$cli_gb_csv"
read -r dhf_bps dhf_rss dhf_mb dhf_ms <<<"$dhf"
read -r dbf_bps dbf_rss dbf_mb <<<"$dbf"

report "LoadTableFile .dhf 100 MB (MB/s)" "$(awk -v b="$dhf_bps" 'BEGIN{print b/1e6}')" 200 ge MB/s
report "LoadTableFile .dhf peak memory / file size" "$(awk -v r="$dhf_rss" -v f="$dhf_mb" 'BEGIN{print r*1.048576/f}')" 3 le x
report "LoadTableFile dBase 1M records (MB/s)" "$(awk -v b="$dbf_bps" 'BEGIN{print b/1e6}')" 200 ge MB/s
report "LoadTableFile dBase peak memory / file size" "$(awk -v r="$dbf_rss" -v f="$dbf_mb" 'BEGIN{print r*1.048576/f}')" 3 le x
report "Start-up sequence after Qt is up" "$startup_ms" 5 le ms
report "Day stepped, 60-term schedule" "$recalc_us" 200 le us
report "Ledger of 20 entries, 2000 to 2099" "$(awk -v u="$ledger_us" 'BEGIN{print u/1000}')" 2 le ms
report "Best plans over 30 years, top ten" "$plan_ms" 1000 le ms
report "10x rows: time ratio" "$(awk -v a="$dhf_ms" -v b="$small_ms" 'BEGIN{print a/b}')" 11 le x
show() { printf '%-44s %12.6g %-4s\n' "$1" "$2" "$3"; } # name value unit: a figure with no target
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{print a/b}'; }
report "grid .dhf 100 MB --format csv: pandas time / ours" "$(ratio "$pandas_csv" "$csv_ms")" 10 ge x
report "grid .dhf 100 MB --format json: pandas time / ours" "$(ratio "$pandas_json" "$json_ms")" 10 ge x
report "grid .dbf 1M records --format csv: dbfread / ours" "$(ratio "$dbfread_csv" "$dbf_cli_ms")" 10 ge x
report "grid --format csv peak memory, 100 MB .dhf" "$csv_rss" 64 le MB
report "grid --format json peak memory, 100 MB .dhf" "$json_rss" 64 le MB
report "grid --format csv peak memory, .dbf" "$dbf_cli_rss" 64 le MB
report "grid --format csv peak memory, $(printf '%.0f' "$gb_mb") MB .dhf" "$gb_csv_rss" 64 le MB
report "grid --format json peak memory, $(printf '%.0f' "$gb_mb") MB .dhf" "$cli_gb_json" 64 le MB
report "grid --format text peak memory / file size" "$(awk -v r="$text_rss" -v f="$text_mb" 'BEGIN{print r*1.048576/f}')" 1.5 le x
report "grid --format csv, 10x rows: time ratio" "$(ratio "$csv_ms" "$cli_csv_tenth")" 11 le x
report "ledger of 1,000,000 entries --format text peak memory" "$ledger_text_rss" 64 le MB
report "ledger of 1,000,000 entries --format csv peak memory" "$ledger_csv_rss" 64 le MB
report "ledger of 1,000,000 entries --format json peak memory" "$ledger_json_rss" 64 le MB
report "grid --format json time / --format csv, 100 MB .dhf" "$(ratio "$json_ms" "$csv_ms")" 1.3 le x
show "batch 1M rows, 1 job (rows/s)" "$one_rps" rows/s
show "batch 1M rows, 2 jobs (rows/s)" "$two_rps" rows/s
report "batch 1M rows: 2 jobs' rows/s / 1 job's" "$(ratio "$two_rps" "$one_rps")" 1.7 ge x
show "  this machine: two 1-job batches at once / one" "$(ratio "$batch_twice_rps" "$one_rps")" x
report "batch peak memory, 10,000 rows" "$batch_small_rss" 64 le MB
report "batch peak memory, hostile books, 3 formats" "$hostile_rss" 64 le MB
report "batch peak memory, 1,000,000 rows" "$(awk -v a="$one_rss" -v b="$two_rss" 'BEGIN{print (a>b?a:b)}')" 64 le MB
report "batch 1M rows, 1 job, time / grid --format csv on the book" "$(ratio "$one_ms" "$book_grid_ms")" 2 le x
report "batch 1M rows, 2 jobs, time / grid --format csv on the book" "$(ratio "$two_ms" "$book_grid_ms")" 2 le x
report "batch 1M rows --format json time / --format csv" "$(ratio "$batch_json_ms" "$two_ms")" 1.3 le x
show "a C++ program without Qt: start (ms)" "$bare_ms" ms
show "vantel-cli time: start to end (ms)" "$time_ms" ms
show "vantel-cli compare: start to end (ms)" "$compare_ms" ms
report "vantel-cli time / a C++ program without Qt" "$(ratio "$time_ms" "$bare_ms")" 2 le x
report "vantel-cli compare / a C++ program without Qt" "$(ratio "$compare_ms" "$bare_ms")" 2 le x
report "Qt and ICU libraries vantel-cli links (ldd)" "$qt_linked" 0 le libs
report "Qt and ICU libraries loaded for text, csv, json" "$qt_loaded" 0 le libs
show "a bare Qt 6 window: start (ms)" "$bare_window_ms" ms
show "vantel --check: start (ms)" "$window_ms" ms
report "the window's start / a bare Qt 6 window's" "$(ratio "$window_ms" "$bare_window_ms")" 1.3 le x
show "  a bare Qt 6 window with the guide alone (ms)" "$guide_window_ms" ms
show "  the guide alone / a bare Qt 6 window" "$(ratio "$guide_window_ms" "$bare_window_ms")" x
show "1M 整存整取 rows: grid --format csv (ms)" "$book_read_ms" ms
show "1M 整存整取 rows: batch, 1 job (ms)" "$time_batch_ms" ms
show "1M 整存整取 rows: pandas/numpy (ms)" "$pandas_batch_ms" ms
report "1M 整存整取 rows: batch, 1 job / grid" "$(ratio "$time_batch_ms" "$book_read_ms")" 2 le x
report "1M 整存整取 rows: pandas/numpy time / batch's" "$(ratio "$pandas_batch_ms" "$time_batch_ms")" 5 ge x
show "cat on the 100 MB .dhf (MB/s)" "$(awk -v m="$csv_mb" -v t="$cat_ms" 'BEGIN{print m/t*1000}')" MB/s
report "grid .dhf 100 MB --format csv (MB/s)" "$(awk -v m="$csv_mb" -v t="$grid_csv_ms" 'BEGIN{print m/t*1000}')" 300 ge MB/s
report "grid .dhf 100 MB --format json (MB/s)" "$(awk -v m="$csv_mb" -v t="$grid_json_ms" 'BEGIN{print m/t*1000}')" 300 ge MB/s
