#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a command in a fresh X server with a small window manager, so that windows get frames,
# become active and keep the size they ask for, as on a desktop. The command starts only once the
# window manager has framed a window of this script's own.
# shellcheck source=../../scripts/setup.sh
source "$(dirname "$0")/../../scripts/setup.sh"

for tool in Xvfb openbox xdotool xmessage xprop; do
    command -v "$tool" >/dev/null || { echo "run-under-xvfb: $tool is missing" >&2; exit 1; }
done

# Generous: a loaded machine with two cores may take seconds for each step.
deadline=$((SECONDS + KALIMBARA_PATIENCE))

workdir=$(mktemp -d)
cleanup() {
    local pid
    for pid in "${probe_pid:-}" "${wm_pid:-}" "${x_pid:-}"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

give_up() {
    echo "run-under-xvfb: $1" >&2
    for log in "$workdir"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

# The server picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$workdir/display" \
    >"$workdir/xvfb.log" 2>&1 &
x_pid=$!
until [ -s "$workdir/display" ]; do
    kill -0 "$x_pid" 2>/dev/null || give_up "the X server ended at its start"
    [ "$SECONDS" -lt "$deadline" ] || give_up "no X server after $KALIMBARA_PATIENCE s"
    sleep 0.05
done
DISPLAY=":$(head -n1 "$workdir/display")"
export DISPLAY

# Openbox as Debian sets it up, but for the binding of a press in a window's client area to focus
# and raise the window. To see that press first, openbox holds the pointer (a synchronous grab)
# until it lets the press go on to the window, and on a busy machine Xvfb then gives a release
# that came while the pointer was held the place the pointer moved to afterwards: the click no
# longer lands where it was made. The windows under test are active already.
config=()
if [ -f /etc/xdg/openbox/rc.xml ]; then
    sed '/<context name="Client">/,/<\/context>/d' /etc/xdg/openbox/rc.xml >"$workdir/rc.xml"
    config=(--config-file "$workdir/rc.xml")
fi
openbox --sm-disable "${config[@]}" >"$workdir/openbox.log" 2>&1 &
wm_pid=$!

# A window manager announces itself (_NET_SUPPORTING_WM_CHECK) before it is ready to manage
# windows, and a window mapped in between may never be shown. So a probe window is mapped, and
# mapped again if need be, until the window manager has framed it: it then sets the frame's
# extents on the window.
probe_framed() {
    local id
    id=$(xdotool search --classname kalimbara-wm-probe 2>/dev/null | head -n 1) || return 1
    [ -n "$id" ] && xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}
framed=0
while [ "$framed" -eq 0 ]; do
    kill -0 "$wm_pid" 2>/dev/null || give_up "the window manager ended at its start"
    [ "$SECONDS" -lt "$deadline" ] || give_up "the window manager framed no window in $KALIMBARA_PATIENCE s"
    xmessage -name kalimbara-wm-probe -geometry +0+0 probe >"$workdir/probe.log" 2>&1 &
    probe_pid=$!
    for _ in $(seq 100); do
        probe_framed && { framed=1; break; }
        kill -0 "$probe_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill "$probe_pid" 2>/dev/null || true
    wait "$probe_pid" 2>/dev/null || true
    probe_pid=
done
# The probe's window has gone once no window of its name is left.
while xdotool search --classname kalimbara-wm-probe >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || give_up "the probe window did not go away"
    sleep 0.05
done

export QT_QPA_PLATFORM=xcb
# The command's own failure is its to tell.
"$@" || exit
