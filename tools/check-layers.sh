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
    [app]="app widgets report frontend calc rates Zdyzh rtl"
    [cli]="cli report frontend calc rates Zdyzh rtl"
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
