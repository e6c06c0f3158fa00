#!/usr/bin/env bash
# Builds the Debian package as a packager would (a plain Release configure and build, cpack -G
# DEB), checks it with lintian (no error) and runs the extracted package's vantel-cli.
set -euo pipefail
VANTEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$1"
# Only what the package holds is built: the programs, the manual pages, the changelog.
cmake -S "$VANTEL_ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTEL_BUILD_TESTS=OFF \
    -DVANTEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"
(cd "$BUILD" && cpack -G DEB >/dev/null)
DEB="$BUILD/vantel_1.0_amd64.deb"
lintian_report=$(lintian "$DEB" 2>/dev/null || true)
echo "$lintian_report"
if grep -q '^E:' <<<"$lintian_report"; then
    echo "lintian reports an error in $DEB"
    exit 1
fi

EXTRACTED="$(mktemp -d)"
trap 'rm -rf "$EXTRACTED"' EXIT
dpkg-deb -x "$DEB" "$EXTRACTED"
"$EXTRACTED/usr/bin/vantel-cli" --version
cd "$EXTRACTED"
"$EXTRACTED/usr/bin/vantel-cli" time --amount 10000 --deposit 2006-12-02 --withdrawal 2008-12-16 \
    --term 12 | grep -q "本息合计（税后）：10592.73元"
# Its PDF comes from the drawing library it loads from the package's library folder.
"$EXTRACTED/usr/bin/vantel-cli" time --amount 10000 --deposit 2006-12-02 --withdrawal 2008-12-16 \
    --term 12 --format pdf --output "$EXTRACTED/schedule.pdf"
head -c 5 "$EXTRACTED/schedule.pdf" | grep -q '%PDF-'
echo "package $DEB: lintian without error, its vantel-cli works and draws its PDF"
