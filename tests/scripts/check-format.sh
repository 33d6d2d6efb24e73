#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every C++ file of the project against the project's .clang-format: the code is kept as
# clang-format lays it out, so that a change shows only what it changes.
#
#   check-format.sh <source folder>
set -euo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 <source folder>" >&2
    exit 2
fi
cd "$1"
command -v clang-format >/dev/null \
    || { echo "check-format: clang-format is missing (Debian: clang-format)" >&2; exit 1; }

files=()
while IFS= read -r -d '' file; do
    files+=("${file#./}")
done < <(find . \( -path ./.git -o -path './build*' -o -path ./tools/picturegen/build \) -prune \
    -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "check-format: no C++ files found" >&2; exit 1; }
echo "$(clang-format --version) on ${#files[@]} files"
clang-format --dry-run -Werror "${files[@]}"
echo "every file as clang-format lays it out"
