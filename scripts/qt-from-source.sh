# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by the cross builds (Windows, web): Qt's qtbase built from Debian's own source package
# into a cache outside the checkout. Source it after setup.sh.
#
#   kalimbara_qt_build NAME TOOLCHAIN CONFIGURE_ARGS...
#
# builds qtbase with `cmake CONFIGURE_ARGS` and installs it into a folder of the cache named after
# the Qt version, NAME and a hash of everything that shapes the build: the source's Debian
# version, every configure argument (the caller's and the ones added here), the version of the
# host Qt whose moc, rcc and uic run during the build, and TOOLCHAIN, the caller's description of
# its compiler (its version and the Debian packages it comes from). Edits to comments change
# nothing; any change to those does, and builds a new folder beside the old ones. Then
# KALIMBARA_QT_PREFIX names the folder. A folder is trusted only when it holds the stamp written
# after a whole install; any other folder of that name is a build that was cut short and is made
# again from scratch. Runs at the same time wait for each other (flock), so a second one finds the
# first one's install.
#
# Another Qt: set the two versions below to a qt6-base that Debian's bookworm sources have
# (`apt-cache showsrc qt6-base` through the list that kalimbara_qt_source writes), then check the
# configure flags of scripts/windows.sh and scripts/web.sh against that version's features.
set -euo pipefail

KALIMBARA_QT_VERSION=6.4.2
KALIMBARA_QT_DEBIAN_VERSION=6.4.2+dfsg-10
KALIMBARA_CACHE=${KALIMBARA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kalimbara}

# What every cross build's Qt leaves out, one list for the Windows and the web build: each script
# puts these last on its configure line, modules first, in this order, which the key keeps. A
# feature only one build can do without stays in that build's script.
#
# Modules and parts of Qt Core and Gui the program has no use for: tablet events, networking, SQL,
# D-Bus, printing, XML, session management, and the text document's ODF writer and Markdown; the
# MIME database carried inside Qt (nothing reads a file by its type), gestures, calendars other
# than the Gregorian, the fast but large SHA-3, rich text and CSS (the program's texts are
# plain), the movie and PDF classes, the tray icon, "What's this?".
# shellcheck disable=SC2034 # read by the scripts that source this file
kalimbara_qt_unused_modules=(-DFEATURE_tabletevent=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF
    -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DFEATURE_sessionmanager=OFF
    -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
    -DFEATURE_mimetype_database=OFF -DFEATURE_gestures=OFF -DFEATURE_hijricalendar=OFF
    -DFEATURE_jalalicalendar=OFF -DFEATURE_islamiccivilcalendar=OFF -DFEATURE_sha3_fast=OFF
    -DFEATURE_texthtmlparser=OFF -DFEATURE_cssparser=OFF -DFEATURE_movie=OFF -DFEATURE_pdf=OFF
    -DFEATURE_systemtrayicon=OFF -DFEATURE_whatsthis=OFF)

# Widgets and parts of them the program has no use for: style sheets, graphics view, the file,
# colour and font dialogs, wizards, MDI, the calendar, date and time editors, undo; column views,
# completers, text browsers, syntax highlighters, dock widgets, tool boxes, status bars, splitters,
# LCD numbers, dials, splash screens, command link buttons, size grips, rubber bands, error
# messages, scrollers.
# shellcheck disable=SC2034 # read by the scripts that source this file
kalimbara_qt_unused_widgets=(-DFEATURE_style_stylesheet=OFF -DFEATURE_graphicsview=OFF
    -DFEATURE_filedialog=OFF -DFEATURE_colordialog=OFF -DFEATURE_fontdialog=OFF
    -DFEATURE_wizard=OFF -DFEATURE_mdiarea=OFF -DFEATURE_calendarwidget=OFF
    -DFEATURE_datetimeedit=OFF -DFEATURE_undocommand=OFF
    -DFEATURE_columnview=OFF -DFEATURE_completer=OFF -DFEATURE_textbrowser=OFF
    -DFEATURE_syntaxhighlighter=OFF -DFEATURE_dockwidget=OFF -DFEATURE_toolbox=OFF
    -DFEATURE_statusbar=OFF -DFEATURE_splitter=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF
    -DFEATURE_splashscreen=OFF -DFEATURE_commandlinkbutton=OFF -DFEATURE_sizegrip=OFF
    -DFEATURE_rubberband=OFF -DFEATURE_errormessage=OFF -DFEATURE_scroller=OFF)

# apt-get source through a sources list of our own, so the system's apt lists stay as they are.
kalimbara_qt_source() {
    local dir="$KALIMBARA_CACHE/source/qt6-base-$KALIMBARA_QT_DEBIAN_VERSION"
    KALIMBARA_QT_SOURCE="$dir/qtbase"
    mkdir -p "$KALIMBARA_CACHE/source"
    local lock
    exec {lock}>"$dir.lock"
    flock "$lock"
    [ -f "$dir/.complete" ] && { exec {lock}>&-; return 0; }
    rm -rf "$dir"
    mkdir -p "$dir/apt/lists/partial" "$dir/apt/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
        >"$dir/apt/sources.list"
    local apt=(apt-get -qq
        -o Dir::Etc::SourceList="$dir/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o Dir::State::Lists="$dir/apt/lists" -o Dir::Cache="$dir/apt/cache"
        -o APT::Sandbox::User=root)
    "${apt[@]}" update
    (cd "$dir" && "${apt[@]}" source --download-only "qt6-base=$KALIMBARA_QT_DEBIAN_VERSION")
    mkdir -p "$KALIMBARA_QT_SOURCE"
    tar -xf "$dir"/qt6-base_*.orig.tar.xz -C "$KALIMBARA_QT_SOURCE" --strip-components=1
    rm -rf "$dir/apt" "$dir"/*.tar.xz
    touch "$dir/.complete"
    exec {lock}>&-
}

# The Debian versions of some packages, one line each, for a cache key: a package that is missing
# reads as such.
kalimbara_package_versions() {
    local package
    for package in "$@"; do
        printf '%s %s\n' "$package" "$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null || echo missing)"
    done
}

kalimbara_qt_build() {
    local name=$1 toolchain=$2
    shift 2
    # Debian's Qt (qt6-base-dev) gives the tools that run during the build: moc, rcc, uic.
    local host_cmake
    host_cmake=$(dirname "$(dirname "$(echo /usr/lib/*/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake)")")
    local configure=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake"
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF "$@")
    local key
    key=$({
        echo "$KALIMBARA_QT_DEBIAN_VERSION"
        printf '%s\n' "${configure[@]}"
        kalimbara_package_versions qt6-base-dev qt6-base-dev-tools
        echo "$toolchain"
    } | sha256sum | cut -c1-12)
    KALIMBARA_QT_PREFIX="$KALIMBARA_CACHE/qt-$KALIMBARA_QT_VERSION-$name-$key"
    mkdir -p "$KALIMBARA_CACHE"
    local lock started=$SECONDS
    exec {lock}>"$KALIMBARA_QT_PREFIX.lock"
    flock "$lock"
    if [ -f "$KALIMBARA_QT_PREFIX/.complete" ]; then
        exec {lock}>&-
        echo "Qt $KALIMBARA_QT_VERSION for $name: cached in $KALIMBARA_QT_PREFIX"
        return 0
    fi
    echo "Qt $KALIMBARA_QT_VERSION for $name: building into $KALIMBARA_QT_PREFIX (a first run takes a while)"
    kalimbara_qt_source
    local build="$KALIMBARA_QT_PREFIX.build"
    rm -rf "$KALIMBARA_QT_PREFIX" "$build"
    cmake -S "$KALIMBARA_QT_SOURCE" -B "$build" -G Ninja \
        -DCMAKE_INSTALL_PREFIX="$KALIMBARA_QT_PREFIX" "${configure[@]}" >"$build.configure.log" 2>&1 \
        || { tail -n 60 "$build.configure.log"; echo "Qt configure for $name failed: $build.configure.log"; exec {lock}>&-; return 1; }
    cmake --build "$build" --parallel "$(nproc)" >"$build.log" 2>&1 \
        || { grep -m 20 -B 2 -A 8 -E 'error|FAILED' "$build.log" | head -n 80; echo "Qt build for $name failed: $build.log"; exec {lock}>&-; return 1; }
    cmake --install "$build" >/dev/null
    rm -rf "$build" "$build.configure.log" "$build.log"
    touch "$KALIMBARA_QT_PREFIX/.complete"
    exec {lock}>&-
    echo "Qt $KALIMBARA_QT_VERSION for $name: built in $((SECONDS - started)) s"
}

# A build folder configured against another Qt would go on using that one: start it afresh.
kalimbara_drop_build_of_other_qt() {
    local build=$1
    if [ -f "$build/CMakeCache.txt" ] && ! grep -q "$KALIMBARA_QT_PREFIX/" "$build/CMakeCache.txt"; then
        echo "$build was configured against another Qt: building it afresh"
        rm -rf "$build"
    fi
}
