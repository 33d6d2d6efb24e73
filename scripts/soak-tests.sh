#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the end-to-end tests of the real program many times over and counts, test by test, how
# often each passed and failed: a test that fails one run in twenty shows here, where a single
# run of ./test.sh would pass it.
#
#   scripts/soak-tests.sh [--load] [--linux | --wine] N
#
# --load   beside a CPU load: one busy loop per core (stress-ng) for as long as the runs take
# --linux  only the Linux program's tests (build/, ctest -L e2e)
# --wine   only the Windows program's, under Wine (scripts/windows-e2e.sh on the zip's program in
#          build-windows/, which scripts/windows.sh makes)
# Without either, both. The log of every failed run is kept in the folder it prints.
# shellcheck source=setup.sh
source "$(dirname "$0")/setup.sh"

load=0
targets=(linux wine)
while [ $# -gt 1 ]; do
    case $1 in
    --load) load=1 ;;
    --linux) targets=(linux) ;;
    --wine) targets=(wine) ;;
    *) break ;;
    esac
    shift
done
if [ $# -ne 1 ] || ! [ "$1" -gt 0 ] 2>/dev/null; then
    echo "usage: $0 [--load] [--linux | --wine] N" >&2
    exit 2
fi
runs=$1

kalimbara_install "${kalimbara_packages[@]}" "${kalimbara_test_packages[@]}"
logs=$(mktemp -d "${TMPDIR:-/tmp}/kalimbara-soak.XXXXXX")

for target in "${targets[@]}"; do
    case $target in
    linux) kalimbara_build >/dev/null ;;
    wine)
        programs=("$KALIMBARA_ROOT"/build-windows/zip/*/kalimbara.exe)
        program=${programs[0]}
        [ -f "$program" ] || { echo "soak: no Windows build; run scripts/windows.sh first" >&2; exit 1; }
        ;;
    esac
done

if [ "$load" -eq 1 ]; then
    kalimbara_install "${kalimbara_load_packages[@]}"
    stress-ng --cpu "$(nproc)" --quiet &
    load_pid=$!
    trap 'kill "$load_pid" 2>/dev/null || true' EXIT
    echo "beside a CPU load of $(nproc) busy loops"
fi

declare -A passed failed
count() { # count TEST OUTCOME
    if [ "$2" = pass ]; then
        passed[$1]=$((${passed[$1]:-0} + 1))
    else
        failed[$1]=$((${failed[$1]:-0} + 1))
    fi
}

started=$SECONDS
for run in $(seq "$runs"); do
    for target in "${targets[@]}"; do
        log="$logs/$target-$run.log"
        case $target in
        linux)
            ctest --test-dir "$KALIMBARA_BUILD" -L e2e --output-on-failure -j "$(nproc)" >"$log" 2>&1 || true
            # "1/5 Test #18: tst_e2e_window ...   Passed    9.63 sec"
            while read -r name outcome; do
                count "linux $name" "$outcome"
            done < <(sed -n 's/^.*Test *#[0-9]*: \([^ ]*\) \.*[ *]*\(Passed\|Failed\|Timeout\|Not Run\|Exception\).*$/\1 \2/p' "$log" \
                | sed 's/ Passed$/ pass/; s/ [A-Z][a-z ]*$/ fail/')
            ;;
        wine)
            bash "$KALIMBARA_ROOT/scripts/windows-e2e.sh" "$program" >"$log" 2>&1 || true
            # Each test's end: "--- NAME: N s", after "--- NAME: FAILED" if it failed.
            while read -r name; do
                if grep -qx -- "--- $name: FAILED" "$log"; then count "wine $name" fail; else count "wine $name" pass; fi
            done < <(sed -n 's/^--- \([^ :]*\): [0-9]* s$/\1/p' "$log")
            ;;
        esac
        grep -q -- 'FAILED\|Failed' "$log" || rm -f "$log"
    done
    echo "run $run of $runs done ($((SECONDS - started)) s)"
done

echo
printf '%-48s %6s %6s\n' test passed failed
while read -r name; do
    printf '%-48s %6d %6d\n' "$name" "${passed[$name]:-0}" "${failed[$name]:-0}"
done < <(printf '%s\n' "${!passed[@]}" "${!failed[@]}" | sort -u)
echo "logs of failed runs: $logs"
