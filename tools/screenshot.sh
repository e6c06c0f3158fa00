#!/usr/bin/env bash
# Builds the program and saves docs/screenshot.png: the window with the default schedule.
set -euo pipefail
VANTEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$VANTEL_ROOT/tools/setup.sh"

vantel_install_missing
vantel_build "$VANTEL_ROOT/build"
mkdir -p "$VANTEL_ROOT/docs"
cd "$VANTEL_ROOT/build/bin"
./vantel-screenshot "$VANTEL_ROOT/docs/screenshot.png"
echo "Saved docs/screenshot.png"
