#!/usr/bin/env bash
# Unpacks the Windows zip into a clean Wine prefix, as onto a school computer, and starts the
# program from there with no other folder to find DLLs in: its window must come up, take the
# right answer to the first task from a real click and close from "закрыть" with exit code 0.
# Runs inside an X server with a window manager: tests/e2e/run-under-xvfb.sh.
#
#   windows-zip-check.sh kalimbara-<version>-windows-x64.zip [winprobe.exe]
#
# Wine draws the frame of a tool window itself, inside the X window; winprobe.exe, where given,
# tells where the client area lies in it.
source "$(dirname "$0")/setup.sh"

zip=$(realpath "$1")
probe=${2:+$(realpath "$2")}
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
program_window() {
    window=$(xdotool search --onlyvisible --classname '^kalimbara\.exe$' 2>/dev/null | tail -n 1) || true
    [ -n "$window" ] || ! kill -0 "$program" 2>/dev/null
}
kalimbara_wait_until program_window || fail "no window within $KALIMBARA_PATIENCE s"
[ -n "$window" ] || { cat "$work/program.log" >&2; fail "the program ended before its window came up"; }
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "windows zip: window $WIDTH x $HEIGHT at $X,$Y"
# Where the client area starts in the X window, and its size.
dx=0 dy=0 client_width=$WIDTH client_height=$HEIGHT
if [ -n "$probe" ]; then
    facts=$(wine "$probe" "КАЛИМБАРА" 2>/dev/null | tr -d '\r') || fail "winprobe found no window"
    main=$(sed -n 's/^main=//p' <<<"$facts")
    key=$(grep -m 1 "^window\.[0-9]*\.handle=$main\$" <<<"$facts" | sed 's/\.handle=.*//')
    [ -n "$main" ] && [ -n "$key" ] || fail "winprobe did not name the main window: $facts"
    IFS=, read -r outer_left outer_top _ _ <<<"$(sed -n "s/^$key\.window=//p" <<<"$facts")"
    IFS=, read -r client_left client_top client_width client_height \
        <<<"$(sed -n "s/^$key\.client=//p" <<<"$facts")"
    dx=$((client_left - outer_left)) dy=$((client_top - outer_top))
fi
echo "windows zip: client area $client_width x $client_height at +$dx,+$dy in it"
[ "$client_width" -eq 1004 ] && [ "$client_height" -eq 542 ] \
    || fail "the client area is $client_width x $client_height, not 1004 x 542"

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
' "$(($1 + dx))" "$(($2 + dy))"
}

# The first task's right answer is the button "1"; the indicator above it turns lime.
answer=(322 432)
indicator=(321 413)
close=(681 505)
xdotool mousemove --window "$window" "$((answer[0] + dx))" "$((answer[1] + dy))" click 1
shown=
lime_above_answer() {
    shown=$(pixel "${indicator[@]}")
    [ "$shown" = "0 255 0" ]
}
kalimbara_wait_until lime_above_answer || true
[ "$shown" = "0 255 0" ] || fail "after the click on the answer the indicator shows $shown, not lime"
echo "windows zip: the right answer to the first task was taken"

xdotool mousemove --window "$window" "$((close[0] + dx))" "$((close[1] + dy))" click 1
ended() { ! kill -0 "$program" 2>/dev/null; }
kalimbara_wait_until ended || fail "the program did not end after the click on закрыть"
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || { cat "$work/program.log" >&2; fail "the program ended with exit code $status"; }
echo "windows zip: started from a clean prefix, answered, closed with exit code 0"
