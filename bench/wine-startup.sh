#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Start-up of the Windows program under Wine, beside a bare Qt window built with the same Qt: the
# time from the start of `wine PROGRAM` to the first frame of its window in the X server, seen by
# bench/firstframe (the first X Damage report on a window of that process), on Wine's windows
# platform, and the peak memory of the process 0.3 s later. Runs inside an X server with a window
# manager (tests/e2e/run-under-xvfb.sh), in a Wine prefix of its own, booted first, whose
# wineserver stays up for the whole run, so that each start is the program's own and not the
# server's and its services'. The two start in turn, in both orders one round after the other,
# after one round that is not counted (it fills the page cache and the prefix's registry).
#
#   wine-startup.sh FIRSTFRAME ROUNDS OUT_FILE KALIMBARA_EXE BARE_EXE
#
# Writes one line a start: "NAME round=N first_frame_ms=... peak_rss_kb=... rss_kb=...", or
# "NAME round=N failed".
# shellcheck source=../scripts/setup.sh
source "$(dirname "$0")/../scripts/setup.sh"
# shellcheck source=../scripts/windows-setup.sh
source "$KALIMBARA_ROOT/scripts/windows-setup.sh"

[ $# -eq 5 ] || { echo "usage: $0 FIRSTFRAME ROUNDS OUT_FILE KALIMBARA_EXE BARE_EXE" >&2; exit 2; }
firstframe=$1 rounds=$2 out=$3
declare -A programs=([kalimbara]=$(realpath "$4") [bare]=$(realpath "$5"))
settle=300

kalimbara_wine_workspace wine-startup
kalimbara_wine_boot "$WINEPREFIX" || { echo "wine-startup: the Wine prefix did not boot" >&2; exit 1; }
wineserver --persistent || { echo "wine-startup: no wineserver" >&2; exit 1; }
unset QT_QPA_PLATFORM

measure() { # name
    # Into a file, not through a pipe: Wine's services, started with the program, would hold a
    # pipe open for as long as the server runs.
    local line=failed
    if "$firstframe" --settle-ms "$settle" -- wine "${programs[$1]}" >"$work/line" 2>/dev/null </dev/null; then
        line=$(grep -m 1 first_frame_ms "$work/line" || echo failed)
    fi
    echo "$1 round=${round:-0} $line" >>"$out"
    sleep 0.3
}

orders=("kalimbara bare" "bare kalimbara")
: >"$out"
for name in ${orders[0]}; do measure "$name"; done
: >"$out"
for ((round = 0; round < rounds; ++round)); do
    for name in ${orders[round % 2]}; do measure "$name"; done
done
grep -q first_frame_ms "$out" || { echo "wine-startup: no first frame from either program" >&2; exit 1; }
