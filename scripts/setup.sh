# Shared by run.sh and test.sh: installs the Debian packages the build and the tests need (only
# those missing), then configures and builds into build/. Source it; it sets KALIMBARA_BUILD.
set -euo pipefail

KALIMBARA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KALIMBARA_BUILD=${KALIMBARA_BUILD:-$KALIMBARA_ROOT/build}

kalimbara_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-liberation2
)
kalimbara_test_packages=(
    xvfb xauth openbox xdotool x11-utils
    desktop-file-utils appstream
    qt6-gtk-platformtheme qt6-wayland weston
    orca at-spi2-core dbus-daemon
)

kalimbara_install() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

kalimbara_build() {
    cmake -S "$KALIMBARA_ROOT" -B "$KALIMBARA_BUILD" -G Ninja "$@"
    cmake --build "$KALIMBARA_BUILD"
}
