# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by the Windows scripts, sourced after setup.sh (which lists their Debian packages): Wine
# prefixes as the tests use them.

# kalimbara_windows_path PATH: the path as Windows under Wine sees it, through drive Z:, the root.
kalimbara_windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# Wine quiet; no .NET and no HTML engine, which Wine would offer to download while it boots a
# prefix; and no menu entries of Wine's own for a shortcut (its menu builder would write .desktop
# files into the home folder). A test that needs another DLL adds to the list.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# kalimbara_wine_boot PREFIX: a new Wine prefix, booted, its wineserver ended.
kalimbara_wine_boot() {
    # Its words in a file: the wineserver it starts keeps them open after it ends.
    local said
    said=$(mktemp)
    if ! WINEPREFIX="$1" DISPLAY='' wineboot --init >"$said" 2>&1; then
        cat "$said" >&2
        rm -f "$said"
        echo "wineboot could not boot a Wine prefix in $1" >&2
        return 1
    fi
    rm -f "$said"
    WINEPREFIX="$1" wineserver --wait
}

# kalimbara_wine_workspace NAME: a folder of the script's own, $work, with the place of the Wine
# prefix it tests in as WINEPREFIX (for kalimbara_wine_boot), and nothing of the build machine on
# Wine's or Qt's paths, as on a school computer. Both go when the script ends, the prefix's
# wineserver first: a new prefix on the same inode would otherwise reach the old server. A script
# with more to end calls kalimbara_wine_workspace_end from its own trap.
kalimbara_wine_workspace() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/kalimbara-$1.XXXXXX")
    export WINEPREFIX="$work/prefix"
    unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM_PLUGIN_PATH
    trap kalimbara_wine_workspace_end EXIT
}

kalimbara_wine_workspace_end() {
    wineserver --kill 2>/dev/null || true
    wineserver --wait 2>/dev/null || true
    rm -rf "$work"
}

# kalimbara_wine_template TEMPLATE [COMMAND...]: a prefix booted once into TEMPLATE, and COMMAND
# run in it, for kalimbara_wine_copy to copy: booting takes seconds, a copy a fraction of one.
# Scripts running side by side wait for the one boot.
kalimbara_wine_template() {
    local template=$1 lock
    shift
    mkdir -p "$(dirname "$template")"
    exec {lock}>"$template.lock"
    flock "$lock"
    if [ ! -f "$template/.complete" ]; then
        rm -rf "$template"
        kalimbara_wine_boot "$template"
        if [ $# -gt 0 ]; then
            WINEPREFIX="$template" "$@" >/dev/null 2>&1
            WINEPREFIX="$template" wineserver --wait
        fi
        touch "$template/.complete"
    fi
    exec {lock}>&-
}

# kalimbara_wine_copy TEMPLATE PREFIX: a prefix of its own, as fresh as the template: its files
# hard-linked (Wine reads its DLLs and never writes them), its registry hives copied (the
# wineserver writes those back where they lie). A file a test puts in place of one of the
# template's is removed first, not written through the link.
kalimbara_wine_copy() {
    cp -al "$1" "$2"
    rm -f "$2"/*.reg
    cp "$1"/*.reg "$2"/
}
