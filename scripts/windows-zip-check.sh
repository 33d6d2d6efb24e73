#!/usr/bin/env bash
# Unpacks the Windows zip into a clean Wine prefix, as onto a school computer, and starts the
# program from there with no other folder to find DLLs in: its window must come up, take the
# right answer to the first task from a real click and close from "закрыть" with exit code 0.
# Runs inside an X server with a window manager: tests/e2e/run-under-xvfb.sh.
#
#   windows-zip-check.sh kalimbara-<version>-windows-x64.zip
set -euo pipefail

zip=$(realpath "$1")
name=$(basename "$zip" .zip)
work=$(mktemp -d "${TMPDIR:-/tmp}/kalimbara-zip.XXXXXX")
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH QT_QPA_PLATFORM QT_PLUGIN_PATH QT_QPA_PLATFORM_PLUGIN_PATH
cleanup() {
    wineserver --kill 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "windows zip: $*" >&2
    exit 1
}

wineboot --init >/dev/null 2>&1
wineserver --wait
mkdir -p "$WINEPREFIX/drive_c/Kalimbara"
(cd "$WINEPREFIX/drive_c/Kalimbara" && cmake -E tar xf "$zip")
[ -f "$WINEPREFIX/drive_c/Kalimbara/$name/kalimbara.exe" ] || fail "no $name/kalimbara.exe in the zip"

# Started from drive C:, so that nothing of the build machine is in reach by a relative path.
cd "$WINEPREFIX/drive_c"
wine "C:\\Kalimbara\\$name\\kalimbara.exe" >"$work/program.log" 2>&1 &
program=$!

window=
for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --classname '^kalimbara\.exe$' 2>/dev/null | tail -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$program" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended before its window came up"; }
    sleep 0.1
done
[ -n "$window" ] || fail "no window within a minute"
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "windows zip: window $WIDTH x $HEIGHT at $X,$Y"
[ "$WIDTH" -eq 1004 ] && [ "$HEIGHT" -eq 542 ] || fail "the client area is $WIDTH x $HEIGHT, not 1004 x 542"

# The colour of one pixel of the window, as "r g b", read from an XWD dump of it.
pixel() {
    xwd -silent -id "$window" | python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
header = struct.unpack(">25I", data[:100])
size, bpp, line, colours, width = header[0], header[11], header[12], header[19], header[4]
assert header[1] == 7 and bpp == 32, "an XWD dump of 32 bits a pixel"
x, y = int(sys.argv[1]), int(sys.argv[2])
offset = size + 12 * colours + y * line + 4 * x
value = int.from_bytes(data[offset:offset + 4], "little" if header[7] == 0 else "big")
print((value >> 16) & 255, (value >> 8) & 255, value & 255)
' "$1" "$2"
}

# The first task's right answer is the button "1"; the indicator above it turns lime.
answer=(322 432)
indicator=(321 413)
close=(681 505)
xdotool mousemove --window "$window" "${answer[@]}" click 1
shown=
for _ in $(seq 100); do
    shown=$(pixel "${indicator[@]}")
    [ "$shown" = "0 255 0" ] && break
    sleep 0.1
done
[ "$shown" = "0 255 0" ] || fail "after the click on the answer the indicator shows $shown, not lime"
echo "windows zip: the right answer to the first task was taken"

xdotool mousemove --window "$window" "${close[@]}" click 1
for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "the program did not end after the click on закрыть"
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || { cat "$work/program.log" >&2; fail "the program ended with exit code $status"; }
echo "windows zip: started from a clean prefix, answered, closed with exit code 0"
