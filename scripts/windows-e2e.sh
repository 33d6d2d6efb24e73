#!/usr/bin/env bash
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
source "$(dirname "$0")/setup.sh"

[ $# -ge 1 ] && [ $# -le 2 ] && [ -f "$1" ] || { echo "usage: $0 <kalimbara.exe> [<Windows build folder>]" >&2; exit 2; }
program=$(realpath "$1")
windows_build=${2:-}
if [ -z "$windows_build" ]; then
    dir=$(dirname "$program")
    while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    [ -f "$dir/CMakeCache.txt" ] || { echo "windows-e2e: no Windows build folder above $program" >&2; exit 2; }
    windows_build=$dir
fi
windows_build=$(realpath "$windows_build")

kalimbara_install "${kalimbara_packages[@]}" "${kalimbara_test_packages[@]}" wine wine64 x11-utils \
    python3

# The Linux side: the test programs that drive the program, and the Windows side's helpers.
linux_tests=(tst_e2e_window tst_e2e_pass tst_e2e_stopwatch tst_e2e_burst tst_e2e_winwindow)
[ -f "$KALIMBARA_BUILD/build.ninja" ] || cmake -S "$KALIMBARA_ROOT" -B "$KALIMBARA_BUILD" -G Ninja
cmake --build "$KALIMBARA_BUILD" --target "${linux_tests[@]}"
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
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# One prefix booted once; each test program gets a copy, which takes a fraction of a second
# where a boot takes several. Its files are linked, not copied, except the registry, which Wine
# writes back where it lies.
started=$SECONDS
WINEPREFIX="$work/template" DISPLAY= wine wineboot -i >/dev/null 2>&1
WINEPREFIX="$work/template" wineserver -w
echo "Wine prefix booted in $((SECONDS - started)) s"
fresh_prefix() {
    cp -al "$work/template" "$1"
    rm -f "$1"/*.reg
    cp "$work/template"/*.reg "$1"/
}

# A Windows path for a Linux folder, as Wine's drive Z: shows the root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Qt's and MinGW's DLLs for what is not deployed with its DLLs beside it, as the fonts test and a
# program straight from the build: Qt's own folder first, so that Qt finds its plugins there. A
# deployed program finds its own beside it first.
qt_prefix=$(sed -n 's|^Qt6_DIR:[A-Z]*=\(.*\)/lib/cmake/Qt6$|\1|p' "$windows_build/CMakeCache.txt")
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
export WINEPATH="$(windows_path "$qt_prefix/bin");$(windows_path "$gcc_runtime");$(windows_path "$pthread_runtime")"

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
# run_test <name> <command...>; with system_faces=1 the prefix has the faces above.
run_test() {
    local name=$1 started=$SECONDS
    shift
    local prefix="$work/$name"
    fresh_prefix "$prefix"
    [ "${system_faces:-0}" -eq 0 ] || cp "$work/faces"/*.ttf "$prefix/drive_c/windows/Fonts/"
    if [ "${recorded_uia:-0}" -eq 1 ]; then
        # In place of the file the prefix shares with the others by a hard link, not through it.
        rm -f "$prefix/drive_c/windows/system32/uiautomationcore.dll"
        cp "$uia_double" "$prefix/drive_c/windows/system32/"
    fi
    echo "--- $name"
    # Wine's processes end before the X server does.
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
# On a desktop narrower than the window: its left edge at 0. Not lower as well: Wine makes a
# window that covers the whole screen a full-screen one, which Windows does not.
XVFB_SCREEN=900x768x24 run_test tst_e2e_winwindow-narrow-desktop \
    "$KALIMBARA_BUILD/tests/e2e/tst_e2e_winwindow" centredOnTheVirtualScreenByItsOuterSize

# The faces the window's fonts get, in a bare prefix and in one with Windows' faces. QtTest's
# output from under Wine is kept in a file and shown afterwards.
for faces in 0 1; do
    name=tst_winfonts
    [ "$faces" -eq 0 ] || name=tst_winfonts-with-system-faces
    system_faces=$faces run_test "$name" env -u QT_QPA_PLATFORM \
        wine "$fonts_test" -o "$(windows_path "$work/$name.txt"),txt"
    cat "$work/$name.txt" 2>/dev/null || echo "$name wrote nothing"
done

# What the window tells a screen reader through UI Automation: with Wine's UIAutomationCore.dll,
# which has no notification events, and with a stand-in in its place that records them.
for recorded in 0 1; do
    name=tst_winannounce
    overrides=$WINEDLLOVERRIDES
    [ "$recorded" -eq 0 ] || { name=tst_winannounce-recorded; overrides+=";uiautomationcore=n"; }
    recorded_uia=$recorded WINEDLLOVERRIDES=$overrides run_test "$name" env -u QT_QPA_PLATFORM \
        wine "$announce_test" -o "$(windows_path "$work/$name.txt"),txt"
    cat "$work/$name.txt" 2>/dev/null || echo "$name wrote nothing"
done

exit "$failed"
