#!/usr/bin/env bash
# Installs the build tree given into a temporary prefix and uses the installed programs from
# another folder, as a user who installed them would; checks the desktop entry and the metadata.
set -euo pipefail
BUILD="$1"
PREFIX="$(mktemp -d)"
ELSEWHERE="$(mktemp -d)"
trap 'rm -rf "$PREFIX" "$ELSEWHERE"' EXIT

cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
cd "$ELSEWHERE"
# No data file lies beside the programs or in this folder: they come from share/vantel.
export XDG_DATA_HOME="$ELSEWHERE/none" XDG_DATA_DIRS="$ELSEWHERE/none" XDG_CONFIG_HOME="$ELSEWHERE/config"

summary=$("$PREFIX/bin/vantel-cli" time --amount 10000 --deposit 2006-12-02 \
    --withdrawal 2008-12-16 --term 12 | tail -1)
[ "$summary" = "本息合计（税后）：10592.73元" ] || { echo "installed vantel-cli: $summary"; exit 1; }
"$PREFIX/bin/vantel-cli" --version | grep -qx "vantel-cli 1.0"
"$PREFIX/bin/vantel" --version | grep -qx "vantel 1.0"

# The window, offscreen: start-up loads the tables and shows the guide, with no message.
QT_QPA_PLATFORM=offscreen "$PREFIX/bin/vantel" --check | grep -q "guide shown"

desktop-file-validate "$PREFIX/share/applications/org.vantel.Vantel.desktop"
appstreamcli validate --no-net "$PREFIX/share/metainfo/org.vantel.Vantel.metainfo.xml" >/dev/null
man -l "$PREFIX/share/man/man1/vantel.1.gz" | grep -q "vantel-cli"
man -l "$PREFIX/share/man/man1/vantel-cli.1.gz" | grep -q "RFC 4180"
for file in vantel利率.dhf vantel利率-大型银行.dhf vantel利率-储种.dhf vantel利率-大型银行-储种.dhf vantel国债.dhf vantelCPI.dhf vantel利息税率.dhf vantelhq.dhf vantel说明.txt; do
    [ -f "$PREFIX/share/vantel/$file" ]
done
[ -f "$PREFIX/share/doc/vantel/LICENSE" ] && [ -f "$PREFIX/share/icons/hicolor/scalable/apps/vantel.svg" ]
echo "installed programs work from another folder"
