#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests, and runs every test: first in
# build/, then once more in build-asan/, built with AddressSanitizer and UBSan. Both runs go to
# the end; the script fails if either had a failing test.
source "$(dirname "$0")/scripts/setup.sh"
kalimbara_install "${kalimbara_packages[@]}" "${kalimbara_test_packages[@]}"
failed=0
kalimbara_build
ctest --test-dir "$KALIMBARA_BUILD" --output-on-failure -j "$(nproc)" || failed=1

KALIMBARA_BUILD=${KALIMBARA_ASAN_BUILD:-$KALIMBARA_ROOT/build-asan}
kalimbara_build -DKALIMBARA_SANITIZE=ON
ctest --test-dir "$KALIMBARA_BUILD" --output-on-failure -j "$(nproc)" || failed=1
exit "$failed"
