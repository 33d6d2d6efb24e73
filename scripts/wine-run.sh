#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a Windows test program under Wine, as ctest's emulator for the Windows build:
#
#   wine-run.sh --prefixes DIR PROGRAM [ARGUMENTS...]
#
# Every run gets a Wine prefix of its own, with its own wineserver, so that tests running side by
# side share no registry and no window station: a copy of one booted once into DIR/template. The
# programs carry Qt and MinGW's runtime: they find no DLL of the build machine's, only Windows'.
#
# A QtTest program's report is written to a file and printed from there: the console of a program
# started from Wine does not always reach the caller.
# shellcheck source=setup.sh
source "$(dirname "$0")/setup.sh"
# shellcheck source=windows-setup.sh
source "$KALIMBARA_ROOT/scripts/windows-setup.sh"

if [ $# -lt 3 ] || [ "$1" != --prefixes ]; then
    echo "usage: $0 --prefixes DIR PROGRAM [ARGUMENTS...]" >&2
    exit 2
fi
prefixes=$2
shift 2
program=$1
shift

# The tests draw offscreen; Wine's null display driver keeps them off any X server.
export DISPLAY=
kalimbara_wine_template "$prefixes/template" wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f

run=$(mktemp -d "$prefixes/run.XXXXXX")
export WINEPREFIX="$run/prefix"
# shellcheck disable=SC2317 # run by the trap
cleanup() {
    wineserver --kill 2>/dev/null || true
    rm -rf "$run"
}
trap cleanup EXIT
kalimbara_wine_copy "$prefixes/template" "$WINEPREFIX"

unset WINEPATH

report="$run/report.txt"
status=0
wine "$program" "$@" -o "$report,txt" || status=$?
[ -f "$report" ] && cat "$report"
exit "$status"
