#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the Debian package kalimbara_<version>_<arch>.deb from a Release build in build-deb/.
#
#   scripts/package.sh          build the package
#   scripts/package.sh --test   build it, then try it as a school computer would: lintian, apt-get
#                               install, the installed launcher's Exec line under Xvfb, purge
#
# The test installs into this machine (as root, or with sudo) and purges the package again, so it
# refuses to run where kalimbara is installed already.
# shellcheck source=setup.sh
source "$(dirname "$0")/setup.sh"
KALIMBARA_BUILD=${KALIMBARA_DEB_BUILD:-$KALIMBARA_ROOT/build-deb}
launcher=/usr/share/applications/org.kalimbara.Kalimbara.desktop

apt_get() { kalimbara_apt_get -y "$@"; }
fail() {
    echo "package: $*" >&2
    exit 1
}

# Debian's own compiler and linker flags, hardening included; no debugging data, as the program is
# stripped anyway.
build_package() {
    local flags=(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g)
    local cxxflags ldflags
    cxxflags="$(cd "$KALIMBARA_ROOT" && env "${flags[@]}" dpkg-buildflags --get CPPFLAGS) \
$(cd "$KALIMBARA_ROOT" && env "${flags[@]}" dpkg-buildflags --get CXXFLAGS)"
    ldflags=$(env "${flags[@]}" dpkg-buildflags --get LDFLAGS)
    kalimbara_build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
    rm -f "$KALIMBARA_BUILD"/kalimbara_*.deb
    (cd "$KALIMBARA_BUILD" && cpack -G DEB)
}

# The one version the project states, in the package, its changelog and its AppStream release;
# and dependencies that dpkg-shlibdeps found, which cpack leaves out with only a warning.
check_control() {
    local deb=$1 version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$KALIMBARA_BUILD/CMakeCache.txt")
    local package changelog release
    package=$(dpkg-deb -f "$deb" Version)
    changelog=$(dpkg-parsechangelog -l "$KALIMBARA_ROOT/packaging/changelog" -S Version)
    release=$(grep -o -m1 '<release version="[^"]*"' \
        "$KALIMBARA_ROOT/app/desktop/org.kalimbara.Kalimbara.metainfo.xml" | cut -d'"' -f2)
    if [ "$package" != "$version" ] || [ "$changelog" != "$version" ] || [ "$release" != "$version" ]; then
        fail "versions differ: project $version, package $package, changelog $changelog, AppStream $release"
    fi
    [ "$(basename "$deb")" = "kalimbara_${version}_$(dpkg --print-architecture).deb" ] \
        || fail "unexpected package name $(basename "$deb")"
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    [[ "$depends" == *libqt6widgets6* ]] || fail "the dependencies miss Qt's widgets: '$depends'"
}

# Distinct pixel values in an xwd dump: its header and colour map come first (sizes in big-endian
# words at bytes 0 and 76), then the pixels.
xwd_colours() {
    local file=$1 b
    read -ra b < <(od -An -tu1 -N4 "$file")
    local header=$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))
    read -ra b < <(od -An -tu1 -N4 -j76 "$file")
    local colours=$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))
    tail -c +$((header + colours * 12 + 1)) "$file" | od -An -v -tx4 -w4 \
        | awk '!seen[$1]++ { n++ } END { print n + 0 }'
}

# The window of a process, in $window, once it is on show; stops early if the process has ended.
launched_window() {
    window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n1) || true
    [ -n "$window" ] || ! kill -0 "$1" 2>/dev/null
}
ended() { ! kill -0 "$1" 2>/dev/null; }

# Inside the X server: start the launcher's command, wait for its window to be mapped and painted,
# close it with Alt+F4 through the window manager, and hand on the program's exit status.
launch_under_x() {
    local grab=$1
    shift
    "$@" &
    local pid=$! colours=0
    window=""
    kalimbara_wait_until launched_window "$pid" \
        || { kill "$pid" 2>/dev/null || true; fail "no window from: $* in $KALIMBARA_PATIENCE s"; }
    [ -n "$window" ] || fail "no window from: $*: it ended"
    local info
    info=$(xwininfo -id "$window")
    [[ "$info" == *"Map State: IsViewable"* ]] || fail "window $window is not viewable"
    # A window is mapped before it is painted: grab until it shows more than a plain fill.
    painted() {
        xwd -silent -id "$window" >"$grab"
        colours=$(xwd_colours "$grab")
        [ "$colours" -ge 16 ]
    }
    kalimbara_wait_until painted || true
    echo "window $window: $(sed -n 's/^ *-geometry //p' <<<"$info"), $colours colours"
    [ "$colours" -ge 16 ] || { kill "$pid" 2>/dev/null || true; fail "the window stays blank ($colours colours)"; }
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    kalimbara_wait_until ended "$pid" \
        || { kill "$pid" 2>/dev/null || true; fail "the program did not end on Alt+F4"; }
    local status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with exit code $status"
    echo "closed with Alt+F4, exit code 0"
}

is_installed() {
    [ "$(dpkg-query -W -f='${db:Status-Status}' kalimbara 2>/dev/null)" = installed ]
}

test_package() {
    local deb=$1 work
    work=$(mktemp -d "${TMPDIR:-/tmp}/kalimbara-package.XXXXXX")
    check_control "$deb"

    echo "--- lintian"
    (cd "$work" && lintian --fail-on error,warning --pedantic --info "$deb")

    echo "--- install"
    # Two of these tests at once on one machine would install and purge under each other's feet.
    exec 9>"${TMPDIR:-/tmp}/kalimbara-package-test.lock"
    flock 9
    is_installed && fail "kalimbara is installed here already; apt-get purge kalimbara, then try again"
    # What the package holds, and which of its folders were here before it.
    dpkg-deb -c "$deb" | awk '{ print $1, $6 }' | sed 's| \./| /|; s|/$||' >"$work/contents"
    local kind path
    while read -r kind path; do
        [ "${kind:0:1}" = d ] && [ -d "$path" ] && echo "$path"
    done <"$work/contents" >"$work/folders-before"
    trap 'is_installed && apt_get purge kalimbara >/dev/null' EXIT
    apt_get install --no-install-recommends "$deb"
    is_installed || fail "apt-get did not install kalimbara"

    echo "--- launcher"
    local exec_line
    exec_line=$(sed -n 's/^Exec=//p' "$launcher")
    # Field codes stand for files or URLs handed over by the desktop; the launcher passes none.
    local argv
    read -ra argv <<<"${exec_line//%[fFuUick]/}"
    [ ${#argv[@]} -gt 0 ] || fail "no Exec line in $launcher"
    [ "$(command -v "${argv[0]}")" = /usr/bin/kalimbara ] \
        || fail "Exec=$exec_line does not start the installed /usr/bin/kalimbara"
    # The grab stays in the build folder, to be looked at when the window was not right.
    "$KALIMBARA_ROOT/tests/e2e/run-under-xvfb.sh" "$0" --launch "$KALIMBARA_BUILD/window.xwd" "${argv[@]}"

    echo "--- purge"
    apt_get purge kalimbara
    is_installed && fail "kalimbara is still installed"
    local left=0
    while read -r kind path; do
        if [ "${kind:0:1}" = d ]; then
            grep -qxF "$path" "$work/folders-before" || [ ! -e "$path" ] || { echo "left: $path/"; left=1; }
        elif [ -e "$path" ] || [ -L "$path" ]; then
            echo "left: $path"
            left=1
        fi
    done <"$work/contents"
    [ "$left" -eq 0 ] || fail "purging left files behind"
    echo "purged, nothing left behind"
    rm -rf "$work"
}

case "${1:-}" in
    --launch)
        shift
        launch_under_x "$@"
        ;;
    --test)
        kalimbara_install "${kalimbara_packages[@]}" "${kalimbara_deb_packages[@]}" \
            "${kalimbara_deb_test_packages[@]}" "${kalimbara_x_packages[@]}"
        build_package
        test_package "$(ls "$KALIMBARA_BUILD"/kalimbara_*.deb)"
        ;;
    "")
        kalimbara_install "${kalimbara_packages[@]}" "${kalimbara_deb_packages[@]}"
        build_package
        ;;
    *)
        fail "usage: $0 [--test]"
        ;;
esac
