#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Start-up and memory, side by side: each round starts every program once, first under the X
# server this runs in (xcb), then on the offscreen platform (kbruch is a Qt 5 program and cannot
# load the frame hook, so it is measured under xcb only). The rounds go through every order of the
# programs, so that each follows each other one equally often, and the X server and the window
# manager get a pause after every program: a program started right after kbruch, with the server
# still busy with kbruch's going, came out slower.
#   startup.sh BUILD_DIR ROUNDS OUT_FILE
set -euo pipefail
build=$1
rounds=$2
out=$3

firstframe=$build/bench/firstframe
kalimbara=$build/app/kalimbara
bare=$build/bench/bare_window
settle=300

measure() { # platform name command...
    local platform=$1 name=$2
    shift 2
    local line
    if [ "$platform" = offscreen ]; then
        line=$(QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$build/bench/plugins" \
            QT_QPA_GENERIC_PLUGINS=benchframehook \
            "$firstframe" --hook --settle-ms "$settle" -- "$@" 2>/dev/null) || line=failed
    else
        line=$("$firstframe" --settle-ms "$settle" -- "$@" 2>/dev/null) || line=failed
    fi
    echo "$platform $name round=${round:-0} $line" >>"$out"
    sleep 0.3
}

# Every order of the programs, one a line.
if command -v kbruch >/dev/null; then
    xcb_orders=("kalimbara bare kbruch" "kalimbara kbruch bare" "bare kalimbara kbruch"
        "bare kbruch kalimbara" "kbruch kalimbara bare" "kbruch bare kalimbara")
else
    xcb_orders=("kalimbara bare" "bare kalimbara")
fi
off_orders=("kalimbara bare" "bare kalimbara")
run_one() { # platform name
    case $2 in
    kalimbara) measure "$1" kalimbara "$kalimbara" ;;
    bare) measure "$1" bare "$bare" ;;
    kbruch) measure "$1" kbruch kbruch ;;
    esac
}

: >"$out"
# One round first that is not counted: it fills the page cache and the font caches.
for name in ${xcb_orders[0]}; do run_one xcb "$name"; done
: >"$out"
for ((round = 0; round < rounds; ++round)); do
    for name in ${xcb_orders[round % ${#xcb_orders[@]}]}; do run_one xcb "$name"; done
done
for ((round = 0; round < rounds; ++round)); do
    for name in ${off_orders[round % 2]}; do run_one offscreen "$name"; done
done

# Where the time goes: the steps of the start-up timed inside the process, under xcb.
: >"$out.steps"
for ((round = 0; round < rounds; ++round)); do
    "$build/bench/startupphases" 2>/dev/null | sed 's/^/kalimbara /' >>"$out.steps"
    "$build/bench/startupphases" --bare 2>/dev/null | sed 's/^/bare /' >>"$out.steps"
done
