#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# The web version: Qt's qtbase built for WebAssembly with Debian's Emscripten (into the cache
# shared with the other cross builds), then the program against it into build-web/site/, a folder
# of static files any web server can serve.
#
#   scripts/web.sh                 build
#   scripts/web.sh --test          build, then run the browser tests in Chromium
#   scripts/web.sh --bench FILE    build it and a bare Qt window, then write the sizes and first
#                                  frames of both to FILE
# shellcheck source=setup.sh
source "$(dirname "$0")/setup.sh"
# shellcheck source=qt-from-source.sh
source "$KALIMBARA_ROOT/scripts/qt-from-source.sh"

KALIMBARA_WEB_BUILD=${KALIMBARA_WEB_BUILD:-$KALIMBARA_ROOT/build-web}
# Emscripten's optimiser needs Debian's acorn, where Debian's own node looks for modules; a node
# from elsewhere does not look there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}


# Qt's CMake finds Emscripten through an emsdk layout: $EMSDK/.emscripten names the Emscripten root
# below it, which must hold an `emcc`. Debian keeps Emscripten's files in its share folder and its
# commands on the PATH, so the layout is a folder of links in the cache; the system stays as it is.
kalimbara_emsdk() {
    local share=/usr/share/emscripten
    EMSDK="$KALIMBARA_CACHE/emsdk-$(tr -d '"' <"$share/emscripten-version.txt")"
    if [ ! -x "$EMSDK/emscripten/emcc" ]; then
        rm -rf "$EMSDK"
        mkdir -p "$EMSDK/emscripten"
        local entry
        for entry in "$share"/* "$share"/.emscripten; do
            ln -s "$entry" "$EMSDK/emscripten/"
        done
        for entry in emcc em++ emar emranlib; do
            ln -sf "/usr/bin/$entry" "$EMSDK/emscripten/$entry"
        done
        echo "EMSCRIPTEN_ROOT = 'emscripten'" >"$EMSDK/.emscripten"
    fi
    export EMSDK
}

# Beside what no cross build needs (qt-from-source.sh), what the web page's program has no use for
# either, every byte of which a browser would fetch. Core: XML streams, settings files, the item
# models beyond their base classes. Gui: PPM and XBM images, status tips. Widgets: list, table and
# tree views, combo boxes, progress bars, line edits (and so spin boxes), radio buttons, stacked
# widgets, form layouts, tab bars, and the Windows style, none of which the window has or Fusion
# draws. Qt 6.4.2 itself needs some it might do without: menus, tool buttons, main windows and
# menu bars (its widgets' compatibility file), the item views' base classes (the styles' private
# header gets QHash through them), the MIME types (the web platform's drag and drop) and the file
# system model (the OpenGL widgets' precompiled header).
kalimbara_web_unused_features=(-DFEATURE_xmlstream=OFF -DFEATURE_settings=OFF
    -DFEATURE_datawidgetmapper=OFF -DFEATURE_standarditemmodel=OFF -DFEATURE_proxymodel=OFF
    -DFEATURE_stringlistmodel=OFF -DFEATURE_imageformat_ppm=OFF -DFEATURE_imageformat_xbm=OFF
    -DFEATURE_statustip=OFF -DFEATURE_listview=OFF -DFEATURE_tableview=OFF -DFEATURE_treeview=OFF
    -DFEATURE_combobox=OFF -DFEATURE_progressbar=OFF -DFEATURE_lineedit=OFF
    -DFEATURE_radiobutton=OFF -DFEATURE_stackedwidget=OFF -DFEATURE_formlayout=OFF
    -DFEATURE_tabbar=OFF -DFEATURE_style_windows=OFF)

kalimbara_web_qt() {
    kalimbara_emsdk
    # Static and without threads, so any static server will do (threads would need cross-origin
    # isolation headers); without Qt Test (the browser tests drive the page), and without what no
    # cross build needs (qt-from-source.sh). Debian's emcc
    # (3.1.6) adds -fno-inline-functions to -Os, which left even Qt's one-line accessors as
    # functions of their own, each compiled by the browser when first called: inlining is
    # asked for again.
    kalimbara_qt_build wasm "$(emcc --version | head -n 1; kalimbara_package_versions emscripten)" \
        -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
        -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_BUILD_TYPE=Release -DFEATURE_optimize_size=ON \
        -DCMAKE_C_FLAGS=-finline-functions -DCMAKE_CXX_FLAGS=-finline-functions \
        -DFEATURE_thread=OFF -DFEATURE_concurrent=OFF -DFEATURE_testlib=OFF \
        "${kalimbara_web_unused_features[@]}" \
        "${kalimbara_qt_unused_modules[@]}" "${kalimbara_qt_unused_widgets[@]}"
}

# The program against that Qt, into $KALIMBARA_WEB_BUILD/site.
kalimbara_web_build() {
    kalimbara_install "${kalimbara_web_packages[@]}"
    kalimbara_web_qt
    kalimbara_drop_build_of_other_qt "$KALIMBARA_WEB_BUILD"
    cmake -S "$KALIMBARA_ROOT" -B "$KALIMBARA_WEB_BUILD" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$KALIMBARA_QT_PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$KALIMBARA_WEB_BUILD"
    echo "Web version: $KALIMBARA_WEB_BUILD/site/kalimbara.html"
}

case "${1:-}" in
"")
    kalimbara_web_build
    ;;
--qt-only)
    kalimbara_install "${kalimbara_web_packages[@]}"
    kalimbara_web_qt
    ;;
--test | --bench)
    kalimbara_web_build
    # Beside the Linux build and its tests, whose program and end-to-end tests the browser tests
    # use.
    kalimbara_install "${kalimbara_web_test_packages[@]}" "${kalimbara_packages[@]}" \
        "${kalimbara_test_packages[@]}"
    extra=()
    linux_build=$KALIMBARA_BUILD
    if [ "$1" = --bench ]; then
        # The yardstick: an empty Qt window of the same size, built with the same Qt.
        cmake --build "$KALIMBARA_WEB_BUILD" --target bare_window
        extra=("$KALIMBARA_WEB_BUILD/bare-site")
        # The window's size and places, as the Linux build's tests export them: bench/run's own
        # Linux build has no tests, so they come from the ordinary one.
        linux_build=$KALIMBARA_ROOT/build
        KALIMBARA_BUILD=$linux_build kalimbara_build_targets kalimbara_facts_data >/dev/null
    else
        # The Linux program, whose window the page must show as it is, and its end-to-end tests,
        # which drive the page too.
        kalimbara_build >/dev/null
    fi
    "$KALIMBARA_ROOT/tests/e2e/run-under-xvfb.sh" python3 "$KALIMBARA_ROOT/tests/web/browser.py" \
        "$1" "$KALIMBARA_WEB_BUILD/site" "$linux_build" "${@:2}" "${extra[@]}"
    ;;
*)
    echo "usage: $0 [--test | --bench RESULTS_FILE]" >&2
    exit 2
    ;;
esac
