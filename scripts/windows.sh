#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows version, made on Debian: Qt's qtbase and Kalimbara cross-built with MinGW-w64 into
# build-windows/, and kalimbara-<version>-windows-x64.zip and .msi beside it.
#
#   scripts/windows.sh          builds the zip and the installer
#   scripts/windows.sh --test   also runs the widget tests under Wine, then starts the zip in a
#                               clean Wine prefix, installs, upgrades and removes the installer
#                               in another, checks signing and runs the end-to-end tests
#   scripts/windows.sh --bench FILE
#                               builds them and a bare Qt window, then writes the sizes of the
#                               zip, the installer and the unpacked program and the start-up
#                               under Wine of the program and of the bare window to FILE
#
# Given a code-signing certificate (KALIMBARA_SIGN_CERT and KALIMBARA_SIGN_KEY, see
# scripts/windows-sign.sh), the program and the installer are signed.
# shellcheck source=setup.sh
source "$(dirname "$0")/setup.sh"
# shellcheck source=qt-from-source.sh
source "$KALIMBARA_ROOT/scripts/qt-from-source.sh"
# shellcheck source=windows-setup.sh
source "$KALIMBARA_ROOT/scripts/windows-setup.sh"

testing=0 qt_only=0 bench_out=
case "${1:-}" in
--test) testing=1 ;;
--qt-only) qt_only=1 ;;
--bench)
    [ $# -eq 2 ] || { echo "usage: $0 --bench RESULTS_FILE" >&2; exit 2; }
    bench_out=$(realpath "$2")
    ;;
"") ;;
*) echo "usage: $0 [--test | --qt-only | --bench RESULTS_FILE]" >&2; exit 2 ;;
esac

windows_build=${KALIMBARA_WINDOWS_BUILD:-$KALIMBARA_ROOT/build-windows}
kalimbara_install "${kalimbara_host_packages[@]}" "${kalimbara_mingw_packages[@]}" \
    "${kalimbara_face_subset_packages[@]}" "${kalimbara_msi_packages[@]}"
[ -z "${KALIMBARA_SIGN_CERT:-}" ] || kalimbara_install "${kalimbara_sign_packages[@]}"
[ "$testing" -eq 0 ] || kalimbara_install "${kalimbara_wine_packages[@]}" "${kalimbara_test_packages[@]}" \
    "${kalimbara_windows_test_packages[@]}"

# Qt's install remembers the toolchain file by its path, so it gets a copy of it in the cache
# that no checkout can move or change; its name carries its contents, and so does Qt's key.
toolchain_source="$KALIMBARA_ROOT/scripts/mingw-w64-x86_64.cmake"
toolchain="$KALIMBARA_CACHE/toolchains/mingw-w64-x86_64-$(sha256sum "$toolchain_source" | cut -c1-12).cmake"
if [ ! -f "$toolchain" ]; then
    mkdir -p "$(dirname "$toolchain")"
    cp "$toolchain_source" "$toolchain.part" && mv "$toolchain.part" "$toolchain"
fi

# Static, so that kalimbara.exe carries the parts of Qt it uses and nothing else: the linker keeps
# only what the program reaches (Qt's static build gives each function and object a section of
# its own and links with --gc-sections); optimised for size. Only what the program and its tests
# use. Debian's source has no wintab (so no tablet events); the windows platform plugin of this Qt
# does not build without OpenGL, which it loads at run time, and Qt's DirectWrite font engine
# needs Direct2D, but not the Direct2D platform plugin, which builds the whole windows plugin a
# second time. Qt's FreeType is what its offscreen platform, on which the widget tests run, draws
# text with.
#
# Beside what no cross build needs (qt-from-source.sh), what this one leaves out as well. Core: time
# zones, the date-time parser, file watching. Gui: the picture class. Widgets: those no window of
# the program has and the Windows style does not draw (it draws most of the others, so they stay),
# and Fusion, which Windows has no use for (it shows its own style).
kalimbara_windows_unused_features=(-DFEATURE_timezone=OFF -DFEATURE_datetimeparser=OFF
    -DFEATURE_filesystemwatcher=OFF -DFEATURE_picture=OFF
    -DFEATURE_keysequenceedit=OFF -DFEATURE_effects=OFF -DFEATURE_graphicseffect=OFF
    -DFEATURE_progressdialog=OFF -DFEATURE_style_fusion=OFF)
kalimbara_qt_build windows \
    "$(x86_64-w64-mingw32-g++-posix --version | head -n 1; kalimbara_package_versions "${kalimbara_mingw_packages[@]}")" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DFEATURE_optimize_size=ON \
    -DFEATURE_vulkan=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF \
    -DFEATURE_fontconfig=OFF -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
    -DFEATURE_gif=ON -DFEATURE_jpeg=ON -DFEATURE_ico=ON -DFEATURE_style_windowsvista=ON \
    -DFEATURE_direct2d1_1=OFF \
    "${kalimbara_windows_unused_features[@]}" "${kalimbara_qt_unused_modules[@]}" \
    "${kalimbara_qt_unused_widgets[@]}"

[ "$qt_only" -eq 0 ] || exit 0
kalimbara_drop_build_of_other_qt "$windows_build"

# Kalimbara and its tests, with the warnings of the Linux build, none allowed. ctest starts each
# test program under Wine through wine-run.sh; every program carries Qt and MinGW's runtime, so
# none is given a folder to find DLLs in.
emulator="$KALIMBARA_ROOT/scripts/wine-run.sh;--prefixes;$windows_build/wine"
"$KALIMBARA_QT_PREFIX/bin/qt-cmake" -S "$KALIMBARA_ROOT" -B "$windows_build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_INSTALL_BINDIR=. -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator"
cmake --build "$windows_build"

failed=0
if [ "$testing" -eq 1 ]; then
    ctest --test-dir "$windows_build" --output-on-failure -j "$(nproc)" || failed=1
fi

# The zip: what `cmake --install` puts into one folder, the program and its licence.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows_build/CMakeCache.txt")
name="kalimbara-$version-windows-x64"
stage="$windows_build/zip"
zip="$windows_build/$name.zip"
rm -rf "$stage" "$zip"
cmake --install "$windows_build" --prefix "$stage/$name" --strip
bash "$KALIMBARA_ROOT/scripts/windows-sign.sh" Kalimbara "$stage/$name/kalimbara.exe"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip "$name")
echo "Windows zip: $zip"

# The installer, from the same folder.
msi="$windows_build/$name.msi"
cmake -DFOLDER="$stage/$name" -DVERSION="$version" -DOUTPUT="$msi" \
    -P "$KALIMBARA_ROOT/packaging/windows/msi.cmake"
bash "$KALIMBARA_ROOT/scripts/windows-sign.sh" "Kalimbara $version" "$msi"
echo "Windows installer: $msi ($(du -k "$msi" | cut -f1) KB)"

if [ "$testing" -eq 1 ]; then
    "$KALIMBARA_ROOT/tests/e2e/run-under-xvfb.sh" "$KALIMBARA_ROOT/scripts/windows-zip-check.sh" \
        "$zip" "$windows_build/winprobe.exe" || failed=1
    started=$SECONDS
    "$KALIMBARA_ROOT/tests/e2e/run-under-xvfb.sh" "$KALIMBARA_ROOT/scripts/windows-msi-check.sh" \
        "$msi" "$stage/$name" "$windows_build" || failed=1
    bash "$KALIMBARA_ROOT/scripts/windows-sign-check.sh" "$stage/$name/kalimbara.exe" "$msi" \
        "$windows_build/installprobe.exe" || failed=1
    echo "Windows installer and signing checked in $((SECONDS - started)) s"
    # The end-to-end tests of the Windows program.
    bash "$KALIMBARA_ROOT/scripts/windows-e2e.sh" "$stage/$name/kalimbara.exe" || failed=1
fi
if [ -n "$bench_out" ]; then
    bash "$KALIMBARA_ROOT/bench/windows.sh" "$bench_out" "$windows_build" "$zip" "$msi" \
        "$stage/$name" || failed=1
fi
exit "$failed"
