#!/usr/bin/env bash
# Installs what is missing, builds, and opens the window.
set -euo pipefail
VANTEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$VANTEL_ROOT/tools/setup.sh"

vantel_install_missing
vantel_build "$VANTEL_ROOT/build" -DVANTEL_BUILD_TESTS=OFF -DVANTEL_BUILD_BENCH=OFF
# The instructions and the ledger template are read from the current folder.
cd "$VANTEL_ROOT/build/bin"
exec ./vantel "$@"
