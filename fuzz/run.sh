#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer and runs each for SECONDS (default 60), two at a
# time, then prints each target's executions per second and total executions.
# Findings are left as crash-*, leak-*, timeout-* or oom-* files in build-fuzz/findings/<target>.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_EACH="${1:-60}"
BUILD="$ROOT/build-fuzz"

missing=()
for package in clang libclang-rt-14-dev cmake ninja-build; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTEL_FUZZ=ON -DVANTEL_BUILD_GUI=OFF -DVANTEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"

targets=(load_dhf load_txt load_9tab load_sdf load_csv load_dbf convert ledger)

run_target() {
    local target="$1" corpus seeds
    seeds="$ROOT/fuzz/corpus/${target#load_}"
    corpus="$BUILD/corpus/$target"
    mkdir -p "$corpus" "$BUILD/findings/$target"
    (cd "$BUILD/findings/$target" &&
        "$BUILD/bin/fuzz_$target" "$corpus" "$seeds" -max_total_time="$SECONDS_EACH" \
            -rss_limit_mb=2048 -timeout=10 -max_len=65536 -print_final_stats=1 \
            >"$BUILD/findings/$target/log.txt" 2>&1) || true
}

for ((i = 0; i < ${#targets[@]}; i += 2)); do
    run_target "${targets[i]}" &
    if ((i + 1 < ${#targets[@]})); then run_target "${targets[i + 1]}" & fi
    wait
done

status=0
printf '%-12s %12s %14s %s\n' target exec/s executions findings
for target in "${targets[@]}"; do
    log="$BUILD/findings/$target/log.txt"
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
    found=$(find "$BUILD/findings/$target" -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' | wc -l)
    printf '%-12s %12s %14s %s\n' "$target" "$speed" "$runs" "$found"
    ((found == 0)) || status=1
done
exit $status
