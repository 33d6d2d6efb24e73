#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Unpacks the Windows zip into a clean Wine prefix, as onto a school computer, checks that every
# program file in it is stripped of its symbols and debugging sections (nothing the user runs
# needs them, and they once were most of the download), and starts the program from there with
# no other folder to find DLLs in, driven by the end-to-end tests of the Linux build: its window
# must come up as it should, refuse "далее" and take the right answer to the first task from
# real clicks, and close from "закрыть" with exit code 0. Runs inside an X server with a window
# manager: tests/e2e/run-under-xvfb.sh.
#
#   windows-zip-check.sh kalimbara-<version>-windows-x64.zip <winprobe.exe>
#
# Wine draws the frame of a tool window itself, inside the X window; winprobe.exe tells the tests
# where the client area lies in it.
# shellcheck source=setup.sh
source "$(dirname "$0")/setup.sh"
# shellcheck source=windows-setup.sh
source "$KALIMBARA_ROOT/scripts/windows-setup.sh"

[ $# -eq 2 ] || { echo "usage: $0 <zip> <winprobe.exe>" >&2; exit 2; }
zip=$(realpath "$1") probe=$(realpath "$2")
name=$(basename "$zip" .zip)
kalimbara_wine_workspace zip
fail() {
    echo "windows zip: $*" >&2
    exit 1
}

kalimbara_build_targets tst_e2e_window >/dev/null
kalimbara_wine_boot "$WINEPREFIX"
mkdir -p "$WINEPREFIX/drive_c/Kalimbara"
(cd "$WINEPREFIX/drive_c/Kalimbara" && cmake -E tar xf "$zip")
[ -f "$WINEPREFIX/drive_c/Kalimbara/$name/kalimbara.exe" ] || fail "no $name/kalimbara.exe in the zip"
cmp -s "$KALIMBARA_ROOT/COPYING" "$WINEPREFIX/drive_c/Kalimbara/$name/COPYING.txt" \
    || fail "no licence, $name/COPYING.txt, in the zip"
unstripped=()
while IFS= read -r -d '' file; do
    # objdump names a symbol table as HAS_SYMS and debugging sections as HAS_DEBUG, on the line
    # after the architecture.
    flags=$(x86_64-w64-mingw32-objdump -f "$file" | sed -n '/^architecture:/{n;p}') \
        || fail "objdump cannot read ${file#"$WINEPREFIX/drive_c/Kalimbara/"}"
    if [[ $flags =~ HAS_SYMS|HAS_DEBUG ]]; then
        unstripped+=("${file#"$WINEPREFIX/drive_c/Kalimbara/"}")
    fi
done < <(find "$WINEPREFIX/drive_c/Kalimbara" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
[ ${#unstripped[@]} -eq 0 ] || fail "not stripped: ${unstripped[*]}"

# Started from drive C:, so that nothing of the build machine is in reach by a relative path.
cd "$WINEPREFIX/drive_c"
KALIMBARA_PROGRAM_COMMAND="env -u QT_QPA_PLATFORM wine \"C:\\Kalimbara\\$name\\kalimbara.exe\"" \
    KALIMBARA_WINPROBE="wine \"$probe\"" "$KALIMBARA_BUILD/tests/e2e/tst_e2e_window" \
    opensCentredOnTopAndFixed nextRefusedUntilTheRightAnswer closes:закрыть \
    || fail "the program from the zip failed the end-to-end tests"
echo "windows zip: started from a clean prefix, answered, closed with exit code 0"
