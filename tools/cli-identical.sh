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
commands+=("--help" "time --amount x --deposit 2006-12-02 --withdrawal 2008-12-16 --term 12")
for command in time flexible recurring instalments payout notice education large-cd compare ledger batch grid; do
    commands+=("$command --help")
done

# The savings products, each with and without its optional inputs, and refused.
savings=(
    "recurring --monthly 1000 --deposit 2010-03-01 --term 36"
    "recurring --monthly 1000 --deposit 2010-03-01 --term 36 --withdrawal 2012-05-01 --missed 2010-05"
    "recurring --monthly 2698 --deposit 2006-12-23 --term 60 --rate 5.40"
    "instalments --amount 50000 --deposit 2010-03-01 --term 12 --every 3"
    "payout --amount 50000 --deposit 2010-03-01 --term 36 --every 1 --withdrawal 2011-01-01"
    "notice --amount 100000 --deposit 2012-01-05 --notice 7 --withdrawal 2012-06-01"
    "notice --amount 100000 --deposit 2012-01-05 --notice 1 --part 2012-03-01:50000 --part 2012-06-01:50000:unnotified"
    "education --monthly 1000 --deposit 2010-03-01 --term 36"
    "education --monthly 1000 --deposit 2010-03-01 --term 36 --no-certificate --withdrawal 2012-01-01"
    "large-cd --amount 300000 --deposit 2016-01-04 --term 36 --rate 4.0"
    "large-cd --amount 300000 --deposit 2016-01-04 --term 36 --rate 4.0 --withdrawal 2017-01-01"
    "notice --amount 100000 --deposit 2012-01-05 --notice 7"
    "recurring --monthly 1000 --deposit 2010-03-01 --term 7"
    "recurring --monthly 1000 --deposit 2010-03-01 --term 12 --every 3"
    "large-cd --amount 100000 --deposit 2016-01-04 --term 36 --rate 4.0"
)
for deposit in "${savings[@]}"; do
    for rules in vantel bank; do
        for rateSet in benchmark big-banks; do
            commands+=("$deposit --rules $rules --rate-set $rateSet")
        done
        commands+=("$deposit --rules $rules --format json")
        commands+=("$deposit --rules $rules --format csv")
    done
done

# A book of every product, with rows that fail, in each format.
book="$work/book.csv"
{
    echo "name,product,amount,monthly,deposit,withdrawal,term,every,notice,rate,rollover,certificate,part,missed"
    echo "a,time,10000,,2006-12-02,2008-12-16,12,,,,no,,,"
    echo "b,flexible,10000,,2006-12-02,2008-12-16,,,,,,,,"
    echo "c,recurring,,1000,2010-03-01,,36,,,,,,,2010-05"
    echo "d,instalments,50000,,2010-03-01,,12,3,,,,,,"
    echo "e,payout,50000,,2010-03-01,2011-01-01,36,1,,,,,,"
    echo "f,notice,100000,,2012-01-05,,,,1,,,,2012-03-01:50000 2012-06-01:50000:unnotified,"
    echo "g,education,,1000,2010-03-01,,36,,,,,no,,"
    echo "h,large-cd,300000,,2016-01-04,,36,,,4.0,,,,"
    echo "i,time,10000,,2006-12-02,2008-12-16,7,,,,,,,"
    echo "j,recurring,,1000,2010-03-01,,12,3,,,,,,"
    echo "k,notice,100000,,2012-01-05,,,,7,,,,,"
    echo "l,savings,1,,2012-01-05,,,,,,,,,"
    echo "m,time,abc,,2006-12-02,2008-12-16,12,,,,,,,"
    echo "n,time,10000,,2006-12-02,,12,,,,,,,"
    echo "o,time,10000,,2006-12-02,2008-12-16,0x0c,,,,,,,"
    echo "p,time,10000,,2006-12-02,2008-12-16,+12,,,,,,,"
    echo "q,time,10000,,2006-12-02,2008-12-16,012,,,,,,,"
    echo "r,time,10000,,2006-12-02,2008-12-16,12.0,,,,,,,"
    echo "s,time,10000,,2006-13-02,2008-12-16,7,,,abc,,,,"
    echo "t,time,,,,,,3,1,,no,no,2012-03-01:5,2010-05"
    echo "u,notice,100000,,2012-01-05,2012-06-01,,,1,,,,2012-03-01:50000,"
    echo "v,notice,100000,,2012-01-05,,,,3,,,,2012-03-01:50000,"
    echo "w,notice,100000,,2012-01-05,,,,1,,,,2012-03-01,"
    echo "x,recurring,,1000,2010-03-01,,36,,,,,,,2010-13 2010-05"
    echo "y,education,,1000,2010-03-01,,36,,,0,,maybe,,"
    echo "z,large-cd,300000,,2016-01-04,,36,,,4.0,yes,yes,,"
    echo "aa,,1,,,,,,,,,,,"
    echo "ab,flexible,10000,,2006-12-02,2008-12-16,12,,,,no,,,"
    echo "ac,instalments,50000,,2010-03-01,,12,,,,,,,"
    echo "ad,payout,50000,,2010-03-01,,12,7,,,,,,"
    echo "ae,education,,1000,2010-03-01,,72,,,,,no,,2010-05"
    echo "af,recurring,,1000,2010-03-01,2008-01-01,36,,,,,,,"
    echo "ag,time,10000,,2006-12-02,2008-12-16, 12,,,,,,,"
    echo "ah,time,1e400,,2006-12-02,2008-12-16,12,,,,,,,"
} >"$book"
for rules in vantel bank; do
    for format in text csv json; do
        commands+=("batch $book --rules $rules --format $format --jobs 1")
        commands+=("batch $book --rules $rules --format $format --jobs 2 --rate-set big-banks")
    done
done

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
