#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests, and runs every test, pass by pass:
# on Linux in build/, on Linux again in build-asan/ built with AddressSanitizer and UBSan, then
# each further pass below. Every pass goes to the end; the script fails if any had a failing test.
source "$(dirname "$0")/scripts/setup.sh"
kalimbara_install "${kalimbara_packages[@]}" "${kalimbara_test_packages[@]}"

failed=0
run_pass() {
    local name=$1 started=$SECONDS
    shift
    echo "=== $name"
    "$@" || { failed=1; echo "=== $name: FAILED"; }
    echo "=== $name: $((SECONDS - started)) s"
}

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
exit "$failed"
