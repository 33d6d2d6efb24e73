#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing, builds the program and its tests, and runs every test, pass by pass:
# on Linux in build/, on Linux again in build-asan/ built with AddressSanitizer and UBSan, then
# each further pass below. Every pass goes to the end; the script fails if any pass failed, its
# build or any of its tests, and says which.
# shellcheck source=scripts/setup.sh
source "$(dirname "$0")/scripts/setup.sh"
kalimbara_install "${kalimbara_packages[@]}" "${kalimbara_test_packages[@]}"

failed=()
run_pass() {
    local name=$1 started=$SECONDS status=0
    shift
    echo "=== $name"
    # In a subshell of its own, not on the left of ||, where bash would ignore set -e inside it
    # and a pass whose build failed would go on to test what an earlier build left. The step
    # that failed is told inside it, the pass's failure below.
    set +eE
    trap - ERR
    (kalimbara_stop_at_failures; "$@")
    status=$?
    kalimbara_stop_at_failures
    [ "$status" -eq 0 ] || { failed+=("$name"); echo "=== $name: FAILED"; }
    echo "=== $name: $((SECONDS - started)) s"
}

# The cross builds' Qts are most of a first run, and the Linux passes leave processors idle while
# their tests wait on windows and programs: so, where they are not in the cache yet, they build
# from the start, behind the Linux passes in the scheduler's eyes, one after the other. The
# Windows and web passes wait for them where they are still building (the cache's lock).
qt_log="${KALIMBARA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kalimbara}/qt-builds.log"
mkdir -p "$(dirname "$qt_log")"
echo "=== Qt for Windows and the web, where not cached: building beside the Linux passes ($qt_log)"
(nice -n 15 "$KALIMBARA_ROOT/scripts/windows.sh" --qt-only
    nice -n 15 "$KALIMBARA_ROOT/scripts/web.sh" --qt-only) >"$qt_log" 2>&1 &
qt_builds=$!

linux_pass() {
    kalimbara_build "$@"
    ctest --test-dir "$KALIMBARA_BUILD" --output-on-failure -j "$(nproc)"
}

run_pass "Linux" linux_pass
KALIMBARA_BUILD=${KALIMBARA_ASAN_BUILD:-$KALIMBARA_ROOT/build-asan} \
    run_pass "Linux, AddressSanitizer and UBSan" linux_pass -DKALIMBARA_SANITIZE=ON
run_pass "Debian package" "$KALIMBARA_ROOT/scripts/package.sh" --test
run_pass "Windows (MinGW-w64, under Wine)" "$KALIMBARA_ROOT/scripts/windows.sh" --test
run_pass "Web (WebAssembly, in Chromium)" "$KALIMBARA_ROOT/scripts/web.sh" --test
# A Qt that failed to build there was tried once more by its pass, which showed what went wrong.
wait "$qt_builds" || echo "=== a Qt build beside the Linux passes failed: $qt_log"

if [ ${#failed[@]} -gt 0 ]; then
    printf '=== FAILED: %s\n' "${failed[@]}"
    exit 1
fi
echo "=== every pass passed"
