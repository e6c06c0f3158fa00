#!/usr/bin/env bash
# Runs a few hundred varied vantel-cli commands with two builds and fails when any output, message
# or exit status differs: a change that only reshapes the code must leave every figure as it was.
#   tools/cli-identical.sh OLD/vantel-cli NEW/vantel-cli
# Each program finds its data files beside itself, as installed.
set -euo pipefail
old="$1"
new="$2"
data="$(cd "$(dirname "${BASH_SOURCE[0]}")/../data" && pwd)"
corpus="$(cd "$(dirname "${BASH_SOURCE[0]}")/../fuzz/corpus" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

commands=()
dates=(1990-03-21 1996-05-01 1999-11-30 2004-10-29 2006-12-02 2008-12-16 2015-10-24 2024-12-31)
for deposit in "${dates[@]}"; do
    for withdrawal in "${dates[@]}"; do
        span="--amount 10000.55 --deposit $deposit --withdrawal $withdrawal"
        for rules in vantel bank; do
            commands+=("flexible $span --rules $rules")
            commands+=("compare $span --rules $rules --rate-set big-banks")
            for term in 3 12 60; do
                commands+=("time $span --term $term --rules $rules")
                commands+=("time $span --term $term --rules $rules --no-rollover --format json")
            done
        done
    done
done
for rules in vantel bank; do
    for format in text csv json; do
        commands+=("ledger $data/vantelhq.dhf --rules $rules --format $format")
        commands+=("ledger $corpus/ledger/example --rules $rules --format $format")
        commands+=("compare --amount 5000 --deposit 2006-12-02 --withdrawal 2008-12-16 --rules $rules --format $format")
    done
done
for file in "$data"/*.dhf "$corpus"/*/*; do
    for format in text csv json; do
        commands+=("grid $file --format $format")
    done
done
commands+=("--help" "time --help" "time --amount x --deposit 2006-12-02 --withdrawal 2008-12-16 --term 12")

differ=0
for command in "${commands[@]}"; do
    status_old=0
    status_new=0
    # shellcheck disable=SC2086
    "$old" $command >"$work/old.out" 2>"$work/old.err" || status_old=$?
    # shellcheck disable=SC2086
    "$new" $command >"$work/new.out" 2>"$work/new.err" || status_new=$?
    if ! cmp -s "$work/old.out" "$work/new.out" || ! cmp -s "$work/old.err" "$work/new.err" ||
        [ "$status_old" != "$status_new" ]; then
        echo "differs: vantel-cli $command"
        differ=$((differ + 1))
    fi
done
echo "${#commands[@]} runs, $differ differ"
[ "$differ" -eq 0 ]
