# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by run.sh, test.sh and every script: the Debian packages the builds and the tests need
# and their installing (only those missing), the Linux build into build/ (KALIMBARA_BUILD), and
# how long a test waits. Source it.
# The package lists are read by the scripts that source this file.
# shellcheck disable=SC2034

# A step that fails ends the script, and says which it was and where: also a step inside $(...)
# or a function, whose own words may go nowhere (errtrace hands the trap on to those).
kalimbara_step_failed() { # <exit code> <command> <file> <line>
    echo "${3##*/}:$4: '$2' failed with exit code $1" >&2
}
kalimbara_stop_at_failures() {
    set -Eeuo pipefail
    trap 'kalimbara_step_failed $? "$BASH_COMMAND" "${BASH_SOURCE[0]}" "$LINENO"' ERR
}
kalimbara_stop_at_failures

KALIMBARA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KALIMBARA_BUILD=${KALIMBARA_BUILD:-$KALIMBARA_ROOT/build}

# The Debian packages, by what needs them: every script installs from these lists, and no script
# names a package of its own. What a build for another platform (scripts/windows.sh,
# scripts/web.sh) runs on this machine: CMake, Ninja, Debian's Qt for its moc, rcc and uic, the
# faces the program carries, and a compiler and libjpeg for the check of the carried pictures,
# which it builds for this machine (tools/picturecheck).
kalimbara_host_packages=(
    cmake ninja-build qt6-base-dev qt6-base-dev-tools fonts-liberation2 g++ libjpeg-dev
)
# The Linux build.
kalimbara_packages=(
    "${kalimbara_host_packages[@]}" pkg-config libgl-dev libx11-dev libxcb1-dev libxtst-dev
)
# An X server with a window manager, and the tools that drive it and read what it shows
# (tests/e2e/run-under-xvfb.sh).
kalimbara_x_packages=(xvfb xauth openbox xdotool x11-utils x11-apps)
# Every test of the Linux build, and what the tests of the other builds run here (Python).
kalimbara_test_packages=(
    "${kalimbara_x_packages[@]}" python3
    desktop-file-utils appstream
    qt6-gtk-platformtheme qt6-wayland weston
    orca at-spi2-core dbus-daemon
    shellcheck clang-format reuse
)
# The Debian package (scripts/package.sh): dpkg-shlibdeps and the file command it runs; and what
# its test adds.
kalimbara_deb_packages=(dpkg-dev file)
kalimbara_deb_test_packages=(lintian)
# The Windows build (scripts/windows.sh): MinGW-w64 (its versions are part of the cross-built Qt's
# cache key, in this order), the installer's wixl, signing; Wine, and what the checks of the
# installer and of signing run beside it.
kalimbara_mingw_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev)
# The faces the Windows program carries are cut down to the glyphs its window can show.
kalimbara_face_subset_packages=(python3 fonttools)
kalimbara_msi_packages=(wixl)
kalimbara_sign_packages=(osslsigncode)
kalimbara_wine_packages=(wine wine64)
kalimbara_windows_test_packages=(msitools osslsigncode openssl)
# The web version (scripts/web.sh): Emscripten, whose optimiser needs acorn, the host tools, and
# for the site fonttools and brotli; and what its browser tests run.
kalimbara_web_packages=(emscripten node-acorn "${kalimbara_host_packages[@]}" fonttools brotli python3)
kalimbara_web_test_packages=(chromium imagemagick nginx libnginx-mod-http-brotli-static openssl)
# A load beside the soak runs (scripts/soak-tests.sh --load).
kalimbara_load_packages=(stress-ng)
# The benchmarks (bench/run): Google Benchmark, callgrind, the X damage events of a first frame,
# and another Qt program on the same desktop as a yardstick.
kalimbara_bench_packages=(libbenchmark-dev valgrind libxdamage-dev kbruch)
# What the pictures in assets/ are drawn with (tools/make-pictures).
kalimbara_picture_packages=(cmake ninja-build g++ qt6-base-dev libgif-dev icoutils
    fonts-liberation2 fonts-texgyre fonts-urw-base35)

# apt-get, one at a time: builds of this project that run side by side (the cross builds' Qts
# beside the Linux passes) would otherwise find apt's lists or dpkg locked and fail.
kalimbara_apt_get() {
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive flock "${TMPDIR:-/tmp}/kalimbara-apt.lock" \
        apt-get -o DPkg::Lock::Timeout=900 -qq "$@"
}

kalimbara_install() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    kalimbara_apt_get update
    kalimbara_apt_get install -y --no-install-recommends "${missing[@]}"
}

kalimbara_build() {
    cmake -S "$KALIMBARA_ROOT" -B "$KALIMBARA_BUILD" -G Ninja "$@"
    cmake --build "$KALIMBARA_BUILD"
}

# kalimbara_build_targets TARGET...: builds only those, configuring the build folder if it is new:
# the Linux tests that other scripts run on another build of the program.
kalimbara_build_targets() {
    [ -f "$KALIMBARA_BUILD/build.ninja" ] || cmake -S "$KALIMBARA_ROOT" -B "$KALIMBARA_BUILD" -G Ninja >/dev/null
    cmake --build "$KALIMBARA_BUILD" --target "$@"
}

# How long a test waits for anything it is owed: a window, a paint, a program's end, in seconds;
# the same as the C++ tests' Patience, from its line in tests/support/patience.h. The tests this
# starts take it from the environment (tests/web/browser.py, tests/e2e/run-under-xvfb.sh).
if [ -z "${KALIMBARA_PATIENCE:-}" ]; then
    KALIMBARA_PATIENCE=$(sed -n 's/^inline constexpr int PatienceSeconds = \([0-9][0-9]*\);$/\1/p' \
        "$KALIMBARA_ROOT/tests/support/patience.h")
    [ -n "$KALIMBARA_PATIENCE" ] \
        || { echo "setup.sh: no line 'inline constexpr int PatienceSeconds = N;' in tests/support/patience.h" >&2; exit 1; }
fi
export KALIMBARA_PATIENCE

# kalimbara_wait_until COMMAND...: runs COMMAND every tenth of a second until it succeeds, and
# fails once KALIMBARA_PATIENCE seconds have passed without.
kalimbara_wait_until() {
    local deadline=$((SECONDS + KALIMBARA_PATIENCE))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
