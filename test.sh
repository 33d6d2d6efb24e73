#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests, and runs every test, pass by pass:
# on Linux in build/, on Linux again in build-asan/ built with AddressSanitizer and UBSan, then
# each further pass below. Every pass goes to the end; the script fails if any pass failed, its
# build or any of its tests, and says which.
source "$(dirname "$0")/scripts/setup.sh"
kalimbara_install "${kalimbara_packages[@]}" "${kalimbara_test_packages[@]}"

failed=()
run_pass() {
    local name=$1 started=$SECONDS status=0
    shift
    echo "=== $name"
    # In a subshell of its own, not on the left of ||, where bash would ignore set -e inside it
    # and a pass whose build failed would go on to test what an earlier build left.
    set +e
    (set -e; "$@")
    status=$?
    set -e
    [ "$status" -eq 0 ] || { failed+=("$name"); echo "=== $name: FAILED"; }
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

if [ ${#failed[@]} -gt 0 ]; then
    printf '=== FAILED: %s\n' "${failed[@]}"
    exit 1
fi
echo "=== every pass passed"
