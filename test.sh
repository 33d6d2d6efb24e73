#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests, and runs every test.
source "$(dirname "$0")/scripts/setup.sh"
kalimbara_install "${kalimbara_packages[@]}" "${kalimbara_test_packages[@]}"
kalimbara_build
ctest --test-dir "$KALIMBARA_BUILD" --output-on-failure -j "$(nproc)"
