# Shared by run.sh and test.sh: installs the Debian packages the build and the tests need (only
# those missing), then configures and builds into build/. Source it; it sets KALIMBARA_BUILD.
set -euo pipefail

KALIMBARA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KALIMBARA_BUILD=${KALIMBARA_BUILD:-$KALIMBARA_ROOT/build}

kalimbara_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libjpeg-dev libx11-dev libxcb1-dev libxtst-dev
    fonts-liberation2
)
kalimbara_test_packages=(
    xvfb xauth openbox xdotool x11-utils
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
