#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (window tests offscreen).
set -euo pipefail
VANTEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$VANTEL_ROOT/tools/setup.sh"

vantel_install_missing
vantel_build "$VANTEL_ROOT/build"
ctest --test-dir "$VANTEL_ROOT/build" --output-on-failure --parallel "$(nproc)"
