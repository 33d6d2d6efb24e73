#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# The end-to-end tests of the Windows program under Wine, on Wine's windows platform in Xvfb with
# openbox, driven with xdotool: the Linux end-to-end test programs (built in build/ if needed),
# told to start "wine kalimbara.exe", the test of the window as Windows itself has it, and the
# test of the faces the window's fonts got, without and with copies of Windows' own faces in the
# prefix. Each test program gets a Wine prefix of its own.
#
#   scripts/windows-e2e.sh <kalimbara.exe> [<Windows build folder>]
#
# The Windows build folder (where winprobe.exe and tst_winfonts.exe are built) is found above the
# program when it lies inside it, as in build-windows/zip/.../kalimbara.exe.
# shellcheck source=setup.sh
source "$(dirname "$0")/setup.sh"
# shellcheck source=windows-setup.sh
source "$KALIMBARA_ROOT/scripts/windows-setup.sh"

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -f "$1" ]; then
    echo "usage: $0 <kalimbara.exe> [<Windows build folder>]" >&2
    exit 2
fi
program=$(realpath "$1")
windows_build=${2:-}
if [ -z "$windows_build" ]; then
    dir=$(dirname "$program")
    while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    [ -f "$dir/CMakeCache.txt" ] || { echo "windows-e2e: no Windows build folder above $program" >&2; exit 2; }
    windows_build=$dir
fi
windows_build=$(realpath "$windows_build")

kalimbara_install "${kalimbara_packages[@]}" "${kalimbara_test_packages[@]}" "${kalimbara_wine_packages[@]}"

# The Linux side: the test programs that drive the program, and the Windows side's helpers.
linux_tests=(tst_e2e_window tst_e2e_pass tst_e2e_stopwatch tst_e2e_burst tst_e2e_winwindow)
screen_tests=(tst_e2e_fit)
kalimbara_build_targets "${linux_tests[@]}" "${screen_tests[@]}"
cmake --build "$windows_build" --target winprobe tst_winfonts tst_winannounce uiadouble
# Where the build put them: Qt's setup gathers a Windows build's programs in its top folder.
built() {
    local found
    for found in "$windows_build/$1" "$windows_build/tests/windows/$1"; do
        [ -f "$found" ] && { echo "$found"; return; }
    done
    echo "windows-e2e: $1 is not in $windows_build" >&2
    exit 1
}
probe=$(built winprobe.exe)
fonts_test=$(built tst_winfonts.exe)
announce_test=$(built tst_winannounce.exe)
uia_double=$(built uiautomationcore.dll)

work=$(mktemp -d "${TMPDIR:-/tmp}/kalimbara-wine.XXXXXX")
# shellcheck disable=SC2317 # run by the trap
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

started=$SECONDS
kalimbara_wine_template "$work/template"
echo "Wine prefix booted in $((SECONDS - started)) s"
# The programs carry Qt and MinGW's runtime: nothing of the build machine's is on Wine's or Qt's
# paths, as on a school computer.
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM_PLUGIN_PATH

# Copies of the carried faces under the names of two of Windows' own faces, for a prefix that has
# the system's faces as a school computer does.
font_dir=$(sed -n 's|^KALIMBARA_FONT_DIR:[A-Z]*=||p' "$windows_build/CMakeCache.txt")
mkdir -p "$work/faces"
python3 "$KALIMBARA_ROOT/tests/windows/renamed-face.py" \
    "${font_dir:-/usr/share/fonts/truetype/liberation2}/LiberationSans-Regular.ttf" \
    "Microsoft Sans Serif" "$work/faces/micross.ttf"
python3 "$KALIMBARA_ROOT/tests/windows/renamed-face.py" \
    "${font_dir:-/usr/share/fonts/truetype/liberation2}/LiberationSerif-Regular.ttf" \
    "Times New Roman" "$work/faces/times.ttf"

failed=0
# run_test <name> <command...>; with system_faces=1 the prefix has the faces above; with
# logpixels=DPI Windows is set to that many dots per inch (96 is 100 per cent, 144 is 150).
run_test() {
    local name=$1 started=$SECONDS
    shift
    local prefix="$work/$name"
    kalimbara_wine_copy "$work/template" "$prefix"
    [ "${system_faces:-0}" -eq 0 ] || cp "$work/faces"/*.ttf "$prefix/drive_c/windows/Fonts/"
    if [ -n "${logpixels:-}" ]; then
        if ! WINEPREFIX="$prefix" DISPLAY='' wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
            /t REG_DWORD /d "$logpixels" /f >/dev/null 2>&1 || ! WINEPREFIX="$prefix" wineserver -w; then
            echo "--- $name: FAILED: LogPixels $logpixels could not be set in its prefix"
            failed=1
            return
        fi
    fi
    if [ "${recorded_uia:-0}" -eq 1 ]; then
        # In place of the file the prefix shares with the others by a hard link, not through it.
        rm -f "$prefix/drive_c/windows/system32/uiautomationcore.dll"
        cp "$uia_double" "$prefix/drive_c/windows/system32/"
    fi
    echo "--- $name"
    # Wine's processes end before the X server does.
    # shellcheck disable=SC2016 # expanded by the inner bash
    if ! WINEPREFIX="$prefix" "$KALIMBARA_ROOT/tests/e2e/run-under-xvfb.sh" \
        bash -c '"$@"; code=$?; wineserver -k 2>/dev/null; wineserver -w; exit $code' - "$@"; then
        failed=1
        echo "--- $name: FAILED"
    fi
    rm -rf "$prefix"
    echo "--- $name: $((SECONDS - started)) s"
}

# The program on Wine's windows platform, whatever platform the driving test uses.
export KALIMBARA_PROGRAM_COMMAND="env -u QT_QPA_PLATFORM wine \"$program\""
export KALIMBARA_WINPROBE="wine \"$probe\""
for test in "${linux_tests[@]}"; do
    run_test "$test" "$KALIMBARA_BUILD/tests/e2e/$test"
done
# On a desktop narrower than the window: as wide as the desktop, centred.
XVFB_SCREEN=900x768x24 run_test tst_e2e_fit-narrow-desktop "$KALIMBARA_BUILD/tests/e2e/tst_e2e_fit"
# Windows at 100, 125 and 150 per cent on a laptop's 1366 x 768 with a taskbar of 40 pixels (a
# panel of the X desktop's, which Wine takes into Windows' work area): the window opens whole in
# the work area, at 150 per cent scaled down to fit, and a pass by clicks works.
for dpi in 96 120 144; do
    export XVFB_SCREEN=1366x768x24 KALIMBARA_PANEL=bottom:40
    KALIMBARA_SCREEN_SCALE=$(awk "BEGIN { print $dpi / 96 }")
    export KALIMBARA_SCREEN_SCALE
    logpixels=$dpi run_test "tst_e2e_fit-$dpi-dpi" "$KALIMBARA_BUILD/tests/e2e/tst_e2e_fit"
    logpixels=$dpi run_test "tst_e2e_pass-$dpi-dpi" "$KALIMBARA_BUILD/tests/e2e/tst_e2e_pass" \
        wholePassWithOneWrongAnswer
    unset XVFB_SCREEN KALIMBARA_PANEL KALIMBARA_SCREEN_SCALE
done

# A test program of the Windows build on Wine's windows platform. QtTest's output from under Wine
# is kept in a file and shown afterwards.
run_windows_test() { # <name> <program>
    run_test "$1" env -u QT_QPA_PLATFORM wine "$2" -o "$(kalimbara_windows_path "$work/$1.txt"),txt"
    cat "$work/$1.txt" 2>/dev/null || echo "$1 wrote nothing"
}

# The faces the window's fonts get, in a bare prefix and in one with Windows' faces.
system_faces=0 run_windows_test tst_winfonts "$fonts_test"
system_faces=1 run_windows_test tst_winfonts-with-system-faces "$fonts_test"

# What the window tells a screen reader through UI Automation: with Wine's UIAutomationCore.dll,
# which has no notification events, and with a stand-in in its place that records them. Each run
# tells the test which it has, and the test fails where the prefix gave the other.
KALIMBARA_UIA_CORE=wine run_windows_test tst_winannounce "$announce_test"
KALIMBARA_UIA_CORE=stand-in recorded_uia=1 WINEDLLOVERRIDES="$WINEDLLOVERRIDES;uiautomationcore=n" \
    run_windows_test tst_winannounce-recorded "$announce_test"

exit "$failed"
