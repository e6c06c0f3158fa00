#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (window tests offscreen).
set -euo pipefail
VANTEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$VANTEL_ROOT/tools/setup.sh"

VANTEL_PACKAGES+=("${VANTEL_TEST_PACKAGES[@]}")
vantel_install_missing
vantel_build "$VANTEL_ROOT/build" -DVANTEL_WERROR=ON -DVANTEL_BUILD_TESTS=ON -DVANTEL_BUILD_BENCH=ON
ctest --test-dir "$VANTEL_ROOT/build" --output-on-failure --parallel "$(nproc)"

# The core, the command-line tool and their tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer: any report fails the run.
vantel_build "$VANTEL_ROOT/build-sanitize" -DVANTEL_WERROR=ON -DVANTEL_SANITIZE=ON -DVANTEL_BUILD_GUI=OFF \
    -DVANTEL_BUILD_TESTS=ON -DVANTEL_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$VANTEL_ROOT/tools/lsan.supp" \
    ctest --test-dir "$VANTEL_ROOT/build-sanitize" --output-on-failure --parallel "$(nproc)"

# The Debian package, as a packager builds it: a plain Release tree, cpack, lintian, and the
# extracted package's own vantel-cli run.
bash "$VANTEL_ROOT/tools/package-test.sh" "$VANTEL_ROOT/build-package"
