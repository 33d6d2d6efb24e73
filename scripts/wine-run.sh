#!/usr/bin/env bash
# Runs a Windows test program under Wine, as ctest's emulator for the Windows build:
#
#   wine-run.sh --prefixes DIR [--path DIR]... PROGRAM [ARGUMENTS...]
#
# Every run gets a Wine prefix of its own, with its own wineserver, so that tests running side by
# side share no registry and no window station. Booting a prefix takes seconds, so one is booted
# once into DIR/template and each run gets a copy: its DLLs hard-linked (Wine reads them and never
# writes them), its registry hives copied (the wineserver rewrites those). The --path folders
# (Qt's DLLs, MinGW's runtime) are where the program finds its DLLs.
#
# A QtTest program's report is written to a file and printed from there: the console of a program
# started from Wine does not always reach the caller.
set -euo pipefail

prefixes=
paths=()
while [ $# -gt 0 ]; do
    case $1 in
    --prefixes) prefixes=$2; shift 2 ;;
    --path) paths+=("$2"); shift 2 ;;
    *) break ;;
    esac
done
[ -n "$prefixes" ] && [ $# -gt 0 ] || { echo "usage: $0 --prefixes DIR [--path DIR]... PROGRAM [ARGUMENTS...]" >&2; exit 2; }
program=$1
shift

export WINEDEBUG=${WINEDEBUG:--all}
# No .NET and no HTML engine: Wine would offer to download them while it boots the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The tests draw offscreen; Wine's null display driver keeps them off any X server.
export DISPLAY=

mkdir -p "$prefixes"
template="$prefixes/template"
exec {lock}>"$prefixes/template.lock"
flock "$lock"
if [ ! -f "$template/.complete" ]; then
    rm -rf "$template"
    WINEPREFIX="$template" wineboot --init >/dev/null 2>&1
    WINEPREFIX="$template" wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
        >/dev/null 2>&1
    WINEPREFIX="$template" wineserver --wait
    touch "$template/.complete"
fi
exec {lock}>&-

run=$(mktemp -d "$prefixes/run.XXXXXX")
export WINEPREFIX="$run/prefix"
cleanup() {
    wineserver --kill 2>/dev/null || true
    rm -rf "$run"
}
trap cleanup EXIT
cp -al "$template" "$WINEPREFIX"
for hive in "$WINEPREFIX"/*.reg; do
    rm "$hive"
    cp "$template/$(basename "$hive")" "$hive"
done

# Unix folders as Windows sees them: through drive Z:, the root.
winepath=
for dir in "${paths[@]}"; do
    winepath+="${winepath:+;}Z:${dir//\//\\}"
done
export WINEPATH="$winepath${WINEPATH:+;$WINEPATH}"

report="$run/report.txt"
status=0
wine "$program" "$@" -o "$report,txt" || status=$?
[ -f "$report" ] && cat "$report"
exit "$status"
