#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests, and runs every test: first in
# build/, then once more in build-asan/, built with AddressSanitizer and UBSan.
source "$(dirname "$0")/scripts/setup.sh"
kalimbara_install "${kalimbara_packages[@]}" "${kalimbara_test_packages[@]}"
kalimbara_build
ctest --test-dir "$KALIMBARA_BUILD" --output-on-failure -j "$(nproc)"

KALIMBARA_BUILD=${KALIMBARA_ASAN_BUILD:-$KALIMBARA_ROOT/build-asan}
kalimbara_build -DKALIMBARA_SANITIZE=ON
ctest --test-dir "$KALIMBARA_BUILD" --output-on-failure -j "$(nproc)"
