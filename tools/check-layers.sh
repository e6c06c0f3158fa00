#!/usr/bin/env bash
# Fails when a layer includes a layer above it, or when the plain C++ core includes Qt.
# Each folder may include itself and the folders listed after it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

declare -A allowed=(
    [rtl]="rtl"
    [Zdyzh]="Zdyzh rtl"
    [rates]="rates Zdyzh rtl"
    [calc]="calc rates Zdyzh rtl"
    [frontend]="frontend calc rates Zdyzh rtl"
    [widgets]="widgets Zdyzh rtl"
    [report]="report calc rates Zdyzh rtl"
    [charts]="charts calc rates Zdyzh rtl"
    [app]="app widgets report charts frontend calc rates Zdyzh rtl"
    [pages]="pages report charts calc rates Zdyzh rtl"
    [cli]="cli pages frontend calc rates Zdyzh rtl"
)
core="rtl Zdyzh rates calc frontend"

status=0
for layer in "${!allowed[@]}"; do
    while IFS=: read -r file line text; do
        target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$text")
        if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
            echo "$file:$line: $layer must not include $target"
            status=1
        fi
    done < <(grep -Hn '^#include "[^"]*/' "$layer"/*.h "$layer"/*.cpp || true)
done
# Inside calc, rooms in the same way: the rules and values every calculation shares, the tables,
# the engines, then the products and what is built from them. A file not named is a product's.
declare -A calcRoom=(
    [Fields]=0 [Inputs]=0 [Deposit]=0 [DayCount]=0 [ScheduleDates]=0 [Settlement]=0
    [RulePolicy]=0
    [Tables]=1 [Conventions]=1
    [TermSchedule]=2 [Demand]=2 [BankDemand]=2 [Savings]=2 [SavingsParts]=2
)
roomOf() { echo "${calcRoom[$1]:-3}"; }
for file in calc/*.h calc/*.cpp; do
    own=$(basename "${file%.*}")
    while IFS=: read -r line text; do
        target=$(sed -E 's/.*#include "calc\/([^".]+)\.h".*/\1/' <<<"$text")
        if (($(roomOf "$target") > $(roomOf "$own"))); then
            echo "$file:$line: calc/$own must not include calc/$target, a room above it"
            status=1
        fi
    done < <(grep -n '^#include "calc/' "$file" || true)
done
for layer in $core; do
    if grep -Hn '^#include <Q' "$layer"/*.h "$layer"/*.cpp; then
        echo "the core folder $layer must not include Qt"
        status=1
    fi
done
if ((status == 0)); then
    echo "layers: every include points down"
fi
exit "$status"
