#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows figures, run by scripts/windows.sh --bench once it has made the zip and the
# installer: their sizes and the unpacked program's, and the start-up under Wine of the program
# beside a bare Qt window built with the same Qt (bench/wine-startup.sh, in Xvfb with openbox).
#
#   windows.sh OUT_FILE WINDOWS_BUILD ZIP MSI FOLDER
#
# FOLDER is what the zip holds. Writes lines "windows NAME key=value...". BENCH_ROUNDS sets the
# start-up rounds (default 18). bench/firstframe comes from the Linux bench build
# (KALIMBARA_BENCH_BUILD, default build-bench/, the one bench/run makes).
# shellcheck source=../scripts/setup.sh
source "$(dirname "$0")/../scripts/setup.sh"
# shellcheck source=../scripts/windows-setup.sh
source "$KALIMBARA_ROOT/scripts/windows-setup.sh"

[ $# -eq 5 ] || { echo "usage: $0 OUT_FILE WINDOWS_BUILD ZIP MSI FOLDER" >&2; exit 2; }
out=$1 windows_build=$2 zip=$3 msi=$4 folder=$5
rounds=${BENCH_ROUNDS:-18}
fail() {
    echo "windows bench: $*" >&2
    exit 1
}

kalimbara_install "${kalimbara_packages[@]}" "${kalimbara_x_packages[@]}" \
    "${kalimbara_wine_packages[@]}" libbenchmark-dev libxdamage-dev

# The yardstick beside the program, where the program's folder gives it what it needs.
cmake --build "$windows_build" --target bare_window || fail "the bare window did not build"
programs="$windows_build/bench-programs"
rm -rf "$programs"
cp -r "$folder" "$programs"
cp "$windows_build/bare_window.exe" "$programs/"
x86_64-w64-mingw32-strip --strip-unneeded "$programs/bare_window.exe"

bench_build=${KALIMBARA_BENCH_BUILD:-$KALIMBARA_ROOT/build-bench}
if [ ! -f "$bench_build/build.ninja" ]; then
    cmake -S "$KALIMBARA_ROOT" -B "$bench_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DKALIMBARA_BENCH=ON -DBUILD_TESTING=OFF >/dev/null || fail "the Linux bench build did not configure"
fi
cmake --build "$bench_build" --target firstframe || fail "bench/firstframe did not build"

{
    echo "windows zip file=$(basename "$zip") bytes=$(stat -c %s "$zip")"
    echo "windows msi file=$(basename "$msi") bytes=$(stat -c %s "$msi")"
    echo "windows unpacked bytes=$(find "$folder" -type f -printf '%s\n' | awk '{n += $1} END {print n}')" \
        "files=$(find "$folder" -type f | wc -l)"
    find "$folder" -type f -printf 'windows file=%P bytes=%s\n' | sort
} >"$out"

"$KALIMBARA_ROOT/tests/e2e/run-under-xvfb.sh" "$KALIMBARA_ROOT/bench/wine-startup.sh" \
    "$bench_build/bench/firstframe" "$rounds" "$out.startup" \
    "$programs/kalimbara.exe" "$programs/bare_window.exe" || fail "no start-up figures under Wine"
sed 's/^/windows start /' "$out.startup" >>"$out"
rm -f "$out.startup"
