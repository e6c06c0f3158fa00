#!/usr/bin/env bash
# Installs the Debian packages a command needs (only those missing), then configures and builds.
# Sourced by run.sh (run time and build), test.sh (all three) and bench/run.sh.
set -euo pipefail

# What the programs need when they run: the Song typeface's stand-in, Qt's platform plugins and
# Qt's own texts in Chinese. (The libraries come with the build's -dev packages.)
VANTEL_RUNTIME_PACKAGES=(
    fonts-arphic-uming qt6-qpa-plugins qt6-translations-l10n
)
# What building them needs.
VANTEL_BUILD_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev
    libcli11-dev nlohmann-json3-dev libcsv-dev
)
# What the tests, the benchmarks and the package checks need.
VANTEL_TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev
    shapelib poppler-utils xvfb xauth parallel
    dpkg-dev lintian desktop-file-utils appstream man-db
)
VANTEL_PACKAGES=("${VANTEL_RUNTIME_PACKAGES[@]}" "${VANTEL_BUILD_PACKAGES[@]}")

vantel_install_missing() {
    local missing=()
    for package in "${VANTEL_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

vantel_build() {
    local build_dir="$1"
    shift
    cmake -S "$VANTEL_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$build_dir" --parallel "$(nproc)"
}
