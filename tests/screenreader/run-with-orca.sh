#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a test in a desktop session of its own for a screen reader: a private D-Bus session bus,
# on which the AT-SPI bus starts when Orca or the program first asks for it, and a home and XDG
# folders of its own, where Orca keeps its settings. Run it inside run-under-xvfb.sh; the test
# starts the stand-in speech server, Orca and the program itself.
set -euo pipefail

for tool in orca dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "run-with-orca: $tool is missing" >&2; exit 1; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "run-with-orca: at-spi2-core is missing" >&2; exit 1; }

session=$(mktemp -d)
trap 'rm -rf "$session"' EXIT
export HOME=$session/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$session/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export KALIMBARA_SESSION_DIR=$session
# Settings kept in memory, not in a dconf database of the machine's.
export GSETTINGS_BACKEND=memory
# Orca would start a speech server of its own where it found none: the test's stand-in must be
# the only one it talks to.
export SPEECHD_CMD=/bin/false
# Orca's own words (role names, key names) in English, whatever the machine's language; the
# program's words are its own.
export LANG=C.UTF-8 LANGUAGE=en
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY
# Orca runs once for each user of the machine, whatever the session: one started while another
# runs ends at once, and one started with --replace kills the other. So a second run of this test
# on the machine (another checkout's) waits here for the first to end.
exec {lock}>"${TMPDIR:-/tmp}/kalimbara-orca-$(id -u).lock"
flock "$lock"
# The bus and what it started end with the test.
dbus-run-session -- "$@"
