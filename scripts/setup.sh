# Shared by run.sh, test.sh and every script: the Debian packages the builds and the tests need
# and their installing (only those missing), the Linux build into build/ (KALIMBARA_BUILD), and
# how long a test waits. Source it.
# shellcheck shell=bash
# The package lists are read by the scripts that source this file.
# shellcheck disable=SC2034
set -euo pipefail

KALIMBARA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KALIMBARA_BUILD=${KALIMBARA_BUILD:-$KALIMBARA_ROOT/build}

# The Debian packages, by what needs them; every script installs from these lists. What a build
# for another platform (scripts/windows.sh, scripts/web.sh) runs on this machine: CMake, Ninja,
# Debian's Qt for its moc, rcc and uic, the faces the program carries, and a compiler and libjpeg
# for the check of the carried pictures, which it builds for this machine (tools/picturecheck).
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
)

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

# How long a test waits for anything it is owed: a window, a paint, a program's end. A fraction of
# it on an idle machine; a loaded one with two cores, or Wine in a fresh prefix, takes seconds.
KALIMBARA_PATIENCE=${KALIMBARA_PATIENCE:-60}

# kalimbara_wait_until COMMAND...: runs COMMAND every tenth of a second until it succeeds, and
# fails once KALIMBARA_PATIENCE seconds have passed without.
kalimbara_wait_until() {
    local deadline=$((SECONDS + KALIMBARA_PATIENCE))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
