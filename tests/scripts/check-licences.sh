#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every file of the project says under which terms it may be passed on, as the REUSE
# recommendations ask: an SPDX header, or for a file that holds no comment (a picture, JSON) its
# entry in .reuse/dep5; and every licence named has its text in LICENSES/. Debian's reuse reads
# the files git knows, so the build folders are not looked at.
#
#   check-licences.sh <source folder>
set -euo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 <source folder>" >&2
    exit 2
fi
command -v reuse >/dev/null || { echo "check-licences: reuse is missing (Debian: reuse)" >&2; exit 1; }
# Without git, reuse would take every file of the build folders for the project's own.
git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1 \
    || { echo "check-licences: $1 is not a git checkout, which reuse needs to tell the project's files" >&2; exit 1; }
reuse --root "$1" lint
