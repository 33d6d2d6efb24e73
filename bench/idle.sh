#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# CPU used by the running program over 10 s with the stopwatch stopped, then over 10 s with it
# running, beside the bare window, in the X server this runs in.
#   idle.sh BUILD_DIR OUT_FILE
set -euo pipefail
build=$1
out=$2
seconds=10
: >"$out"

"$build/app/kalimbara" 2>/dev/null &
kalimbara=$!
"$build/bench/bare_window" 2>/dev/null &
bare=$!
trap 'kill $kalimbara $bare 2>/dev/null || true' EXIT

window=$(xdotool search --sync --onlyvisible --pid "$kalimbara" --name '^КАЛИМБАРА$' | head -n1)
xdotool search --sync --onlyvisible --pid "$bare" >/dev/null
sleep 1

# utime + stime of all the threads, in milliseconds, and their time on a CPU from the scheduler.
cpu_ms() {
    local ticks
    ticks=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
    echo $((ticks * 1000 / $(getconf CLK_TCK)))
}
sched_ms() {
    cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.1f", sum / 1e6 }'
}
sample() { # label
    echo "$1 kalimbara_cpu_ms=$(cpu_ms $kalimbara) kalimbara_sched_ms=$(sched_ms $kalimbara)" \
        "bare_cpu_ms=$(cpu_ms $bare) bare_sched_ms=$(sched_ms $bare)" >>"$out"
}

sample stopped_start
sleep "$seconds"
sample stopped_end

# "старт", in the stopwatch's group box, from the window definition.
xdotool mousemove --window "$window" 800 504 click 1
sleep 1
xwd -id "$window" -silent >"$out.a.xwd"
sample running_start
sleep "$seconds"
sample running_end
xwd -id "$window" -silent >"$out.b.xwd"
if cmp -s "$out.a.xwd" "$out.b.xwd"; then
    echo "stopwatch_did_not_run" >>"$out"
fi
rm -f "$out.a.xwd" "$out.b.xwd"
