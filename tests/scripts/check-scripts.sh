#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every shell script of the project through shellcheck (Debian's package), with the settings of
# the project's .shellcheckrc: the files named *.sh, those whose first line runs them with bash or
# sh, and those that say they are bash to be sourced; anywhere but in the build folders.
#
#   check-scripts.sh <source folder>
set -euo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 <source folder>" >&2
    exit 2
fi
cd "$1"
command -v shellcheck >/dev/null || { echo "check-scripts: shellcheck is missing (Debian: shellcheck)" >&2; exit 1; }

is_script() {
    case $1 in
    *.sh) return 0 ;;
    esac
    local first
    IFS= read -r first <"$1" 2>/dev/null || return 1
    [[ $first =~ ^#!.*[/\ ](ba)?sh([[:space:]]|$) || $first == "# shellcheck shell="* ]]
}

scripts=()
while IFS= read -r -d '' file; do
    is_script "$file" && scripts+=("${file#./}")
done < <(find . \( -path ./.git -o -path './build*' -o -path ./tools/picturegen/build \) -prune \
    -o -type f -print0 | sort -z)
# The project's own entry points at least: none found means the search is what went wrong.
for known in test.sh run.sh .ci/run scripts/setup.sh; do
    printf '%s\n' "${scripts[@]}" | grep -qxF "$known" \
        || { echo "check-scripts: $known was not found among the scripts" >&2; exit 1; }
done
echo "shellcheck $(shellcheck --version | sed -n 's/^version: //p') on ${#scripts[@]} scripts:"
printf '  %s\n' "${scripts[@]}"
shellcheck "${scripts[@]}"
echo "no findings"
