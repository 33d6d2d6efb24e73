#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows installer as school IT staff use it, in a fresh Wine prefix: a silent per-machine
# install, the installed files, the uninstall entry and the shortcut as Windows has them, the
# program started from the shortcut's target and driven by the end-to-end tests, an upgrade to a
# higher version built here, the refusal of the older version, a rebuild of the installed version,
# and a silent removal that leaves nothing behind. Runs inside an X server with a window manager
# (tests/e2e/run-under-xvfb.sh).
#
#   windows-msi-check.sh <kalimbara-<version>-windows-x64.msi> <installed folder> <Windows build folder>
#
# The installed folder is the one the installer was made from; the Windows build folder holds
# installprobe.exe and tells the project's version.
# shellcheck source=setup.sh
source "$(dirname "$0")/setup.sh"
# shellcheck source=windows-setup.sh
source "$KALIMBARA_ROOT/scripts/windows-setup.sh"

[ $# -eq 3 ] || { echo "usage: $0 <msi> <installed folder> <Windows build folder>" >&2; exit 2; }
msi=$(realpath "$1") folder=$(realpath "$2") windows_build=$(realpath "$3")
probe=$windows_build/installprobe.exe
for helper in installprobe.exe winprobe.exe; do
    [ -f "$windows_build/$helper" ] || { echo "windows msi: no $helper in $windows_build" >&2; exit 2; }
done
snapshot=(python3 "$KALIMBARA_ROOT/tests/windows/prefix-snapshot.py")

# What the installer must say, from where the project says it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows_build/CMakeCache.txt")
IFS=. read -r major minor patch <<<"$version"
next_version="$major.$minor.$((patch + 1))"
publisher=$(sed -n '/^Files: \*$/,/^$/s/^Copyright: [0-9][0-9, -]* //p' "$KALIMBARA_ROOT/packaging/copyright")
upgrade_code=$(sed -n 's/^set(upgrade_code \(.*\))$/{\1}/p' "$KALIMBARA_ROOT/packaging/windows/msi.cmake")
name=Kalimbara
if [ -z "$version" ] || [ -z "$publisher" ] || [ "$upgrade_code" = "{}" ]; then
    echo "windows msi: no version, publisher or upgrade code found" >&2
    exit 2
fi

kalimbara_wine_workspace msi
failed=0
fail() {
    echo "windows msi: FAILED: $*" >&2
    failed=1
}
say() { echo "windows msi: $*"; }
started=$SECONDS

# The second installer: the same folder under the next version, as a later release would be; and
# that version built once more, as a rebuild of a release would be.
cp "$msi" "$work/installed.msi"
for build in "next:$next_version" "rebuilt:$next_version"; do
    cmake -DFOLDER="$folder" -DVERSION="${build#*:}" -DOUTPUT="$work/${build%%:*}.msi" \
        -P "$KALIMBARA_ROOT/packaging/windows/msi.cmake" >/dev/null \
        || { echo "windows msi: FAILED: the ${build%%:*} installer ($next_version) did not build" >&2; exit 1; }
done

booting=$SECONDS
kalimbara_wine_boot "$WINEPREFIX"
say "two packages built in $((booting - started)) s, a fresh prefix booted in $((SECONDS - booting)) s"
drive_c=$WINEPREFIX/drive_c
install_dir=$drive_c/Program\ Files/$name

# msiexec's exit code as Windows gives it reaches Linux cut to 8 bits: 1603 arrives as 67.
msiexec() { # <expected Windows exit code> <log name> <msiexec arguments...>
    local expected=$1 log="$work/$2.log" status=0
    shift 2
    wine msiexec "$@" /qn /l*v "$(kalimbara_windows_path "$log")" >/dev/null 2>&1 || status=$?
    wineserver --wait
    if [ "$status" -ne $((expected % 256)) ]; then
        tr -d '\000' <"$log" | tail -n 30 >&2
        fail "msiexec $* ended with $status, not $expected ($((expected % 256)) under Wine)"
        return 1
    fi
    say "msiexec $* /qn: exit code $expected"
}
# probe <what...>: what installprobe.exe tells, one fact a line; where it fails, why, and a
# failure, which the caller reports with fail (inside $(...) fail would record nothing). Wine's
# own words go to a file, not into the $(...): a wineserver or desktop process that the probe
# starts keeps them open after it ends.
probe() {
    local said status=0
    said=$(wine "$probe" "$@" 2>"$work/probe.err") || status=$?
    said=$(tr -d '\r' <<<"$said")
    if [ "$status" -ne 0 ]; then
        echo "installprobe $* ended with $status: $said $(tr -d '\r' <"$work/probe.err")"
        return 1
    fi
    echo "$said"
}
fact() { sed -n "s/^$1=//p" <<<"$2"; }
# The Unix path of a Windows one; empty where Wine has none.
unix_path() { winepath -u "$1" 2>/dev/null || true; }
# Whether the file at a Windows path is the program's icon.
is_program_icon() {
    local icon
    icon=$(unix_path "$1")
    [ -n "$icon" ] && cmp -s "$icon" "$KALIMBARA_ROOT/assets/icon/kalimbara.ico"
}

# The installed folder holds exactly the files the installer was made from, each as it was.
check_files() {
    local expected found
    expected=$(cd "$folder" && find . -type f | sort)
    found=$(cd "$install_dir" 2>/dev/null && find . -type f | sort) || { fail "no $install_dir"; return; }
    [ "$found" = "$expected" ] || { fail "installed files differ from the folder: $(diff <(echo "$expected") <(echo "$found") | tr '\n' ' ')"; return; }
    while read -r file; do
        cmp -s "$folder/$file" "$install_dir/$file" || fail "installed $file differs from the folder's"
    done <<<"$expected"
    say "the $(wc -l <<<"$expected") files of the folder are in C:\\Program Files\\$name, each as built"
}

# One entry in Programs and Features for the version, with its facts; one product under the
# upgrade code.
entry_code=
check_entry() { # <version>
    local facts size_kb
    facts=$(probe entries "$name" "$upgrade_code") || { fail "$facts"; return; }
    [ "$(fact entries "$facts")" = 1 ] || { fail "$(fact entries "$facts") uninstall entries named $name: $facts"; return; }
    [ "$(fact related "$facts")" = 1 ] || { fail "$(fact related "$facts") products under the upgrade code: $facts"; return; }
    entry_code=$(fact related.0.code "$facts")
    local -A want=(
        [place]=machine [key]="$entry_code" [DisplayVersion]="$1" [Publisher]="$publisher"
        [InstallLocation]="C:\\Program Files\\$name\\" [UninstallString]="MsiExec.exe /X$entry_code"
        [WindowsInstaller]=1 [NoModify]=1)
    local key
    for key in "${!want[@]}"; do
        [ "$(fact "entry.0.$key" "$facts")" = "${want[$key]}" ] \
            || fail "the entry's $key is '$(fact "entry.0.$key" "$facts")', not '${want[$key]}'"
    done
    # Windows puts its own estimate into EstimatedSize; Wine writes 0 there, and the installer's
    # figure under Size.
    size_kb=$(find "$folder" -type f -printf '%s\n' | awk '{ bytes += $1 } END { print int((bytes + 1023) / 1024) }')
    [ "$(fact entry.0.Size "$facts")" = "$size_kb" ] \
        || fail "the entry's size is '$(fact entry.0.Size "$facts")' KB, not $size_kb"
    is_program_icon "$(fact related.0.icon "$facts")" \
        || fail "the entry's icon '$(fact related.0.icon "$facts")' is not the program's icon"
    say "one entry in Programs and Features: $name $1 by $publisher, $size_kb KB, icon, product $entry_code"
}

# The Start-menu shortcut: where it lies, and that it starts the installed program, with its icon.
shortcut_target=
check_shortcut() {
    local facts where
    facts=$(probe shortcut "$name.lnk") || { fail "$facts"; return; }
    [ "$(fact shortcuts "$facts")" = 1 ] || { fail "$(fact shortcuts "$facts") shortcuts named $name.lnk: $facts"; return; }
    # Windows puts a per-machine shortcut into the Start menu of all users; Wine into the user's.
    where=$(grep -o '^shortcut\.[a-z]*=' <<<"$facts" | sed 's/^shortcut\.//; s/=$//')
    shortcut_target=$(fact "shortcut.$where.target" "$facts")
    [ "$shortcut_target" = "C:\\Program Files\\$name\\kalimbara.exe" ] \
        || fail "the shortcut starts '$shortcut_target'"
    [ "$(fact "shortcut.$where.workdir" "$facts")" = "C:\\Program Files\\$name\\" ] \
        || fail "the shortcut's working folder is '$(fact "shortcut.$where.workdir" "$facts")'"
    is_program_icon "$(fact "shortcut.$where.icon" "$facts")" \
        || fail "the shortcut's icon '$(fact "shortcut.$where.icon" "$facts")' is not the program's icon"
    say "the Start menu of the $([ "$where" = common ] && echo machine || echo user) has $name.lnk: $shortcut_target, with the program's icon"
}

# The lines of a change list (prefix-snapshot.py diff) whose path starts with none of the given
# prefixes; "<sign> <kind> " before each path is left out of the comparison.
without() {
    PREFIXES=$(printf '%s\n' "$@") awk '
        BEGIN { n = split(ENVIRON["PREFIXES"], prefix, "\n") }
        { path = $0; sub(/^[-+~] [a-z]+ /, "", path)
          for (i = 1; i <= n; i++) if (prefix[i] != "" && index(path, prefix[i]) == 1) next
          print }'
}
# What changed in the prefix, less Wine's own churn: the display and network devices it
# enumerates at each start.
changes() {
    # shellcheck disable=SC1003 # Windows' keys end in a backslash
    "${snapshot[@]}" diff "$1" "$2" | without 'HKLM\System\CurrentControlSet\Control\Class\' \
        'HKLM\System\CurrentControlSet\Control\DeviceClasses\' 'HKLM\System\CurrentControlSet\Enum\' \
        'HKLM\Software\Microsoft\Windows NT\CurrentVersion\NetworkCards'
}
# Where Windows Installer files every product it installs, and the keys it keeps for them.
# shellcheck disable=SC1003 # Windows' folders end in a backslash
installer_own=('C:\windows\Installer\' 'HKLM\Software\Classes\Installer'
    'HKLM\Software\Microsoft\Windows\CurrentVersion\Installer')

"${snapshot[@]}" save "$WINEPREFIX" "$work/before.json"

say "--- install $version"
msiexec 0 install /i "$(kalimbara_windows_path "$work/installed.msi")" || exit 1
"${snapshot[@]}" save "$WINEPREFIX" "$work/installed.json"
check_files
check_entry "$version"
check_shortcut
# Nothing but the folder, the shortcut, the uninstall entry and what Windows Installer keeps of
# every product it installed (the cached package and icon, its registration).
shortcut_file=
if facts=$(probe shortcut "$name.lnk"); then
    shortcut_file=$(sed -n 's/^shortcut\.[a-z]*=//p' <<<"$facts")
else
    fail "$facts"
fi
outside=$(changes "$work/before.json" "$work/installed.json" | without \
    "C:\\Program Files\\$name\\" "$shortcut_file" "${installer_own[@]}" \
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$entry_code")
if [ -n "$outside" ]; then
    fail "the install wrote outside its folder, shortcut and entry:
$outside"
else
    say "nothing written outside the folder, the shortcut and the entry"
fi

say "--- the installed program, started from the shortcut's target"
kalimbara_build_targets tst_e2e_window >"$work/build.log" 2>&1 \
    || { cat "$work/build.log" >&2; fail "the end-to-end test tst_e2e_window did not build"; exit 1; }
# From its working folder, as the shortcut starts it: Wine's current folder is then the same.
# Wine draws the frame of the tool window inside its X window: winprobe.exe tells the driver where
# the client area lies.
if (cd "$install_dir" && KALIMBARA_PROGRAM_COMMAND="env -u QT_QPA_PLATFORM wine \"$shortcut_target\"" \
    KALIMBARA_WINPROBE="wine \"$windows_build/winprobe.exe\"" \
    "$KALIMBARA_BUILD/tests/e2e/tst_e2e_window" keyboardFromTheStart closes); then
    say "the installed program answered the first task and closed with exit code 0"
else
    fail "the installed program, started from its shortcut's target, failed the end-to-end test"
fi
wineserver --wait
"${snapshot[@]}" save "$WINEPREFIX" "$work/ran.json"

say "--- upgrade to $next_version"
first_code=$entry_code
msiexec 0 upgrade /i "$(kalimbara_windows_path "$work/next.msi")" || true
check_files
check_entry "$next_version"
[ "$entry_code" != "$first_code" ] || fail "the upgrade kept the product code $first_code"
check_shortcut

say "--- the older $version refused"
msiexec 1603 downgrade /i "$(kalimbara_windows_path "$work/installed.msi")" || true
check_entry "$next_version"
check_files
# Silent, the refusal says why only on the screen, not in the log (Wine's log leaves the launch
# condition's text out): started as a user would, with the basic interface, it shows it.
refusal="A newer version of $name is already installed."
wine msiexec /i "$(kalimbara_windows_path "$work/installed.msi")" /qb >/dev/null 2>&1 &
installer=$!
shown='' title='' line=''
# shellcheck disable=SC2317 # run by kalimbara_wait_until
refusal_or_end() {
    windows=$(probe windows) || true
    line=$(grep -m 1 -F "$refusal" <<<"$windows" || true)
    [ -n "$line" ] || ! kill -0 "$installer" 2>/dev/null
}
kalimbara_wait_until refusal_or_end || true
if [ -n "$line" ]; then
    title=$(fact "${line%%.text.*}.title" "$windows")
    shown=${line#*=}
fi
if [ -n "$shown" ]; then
    say "with /qb it shows \"$title\": $shown"
    if ! window=$(xdotool search --onlyvisible --name "^$title\$" | tail -n 1) || [ -z "$window" ]; then
        fail "the X server has no window named \"$title\", which Windows shows"
        kill "$installer" 2>/dev/null || true
    elif ! xdotool windowactivate --sync "$window" key Return; then
        fail "Return did not reach the window \"$title\" ($window)"
        kill "$installer" 2>/dev/null || true
    fi
else
    fail "with /qb no window says \"$refusal\"; the last windows were: $(tr '\n' ' ' <<<"$windows")"
    kill "$installer" 2>/dev/null || true
fi
status=0
wait "$installer" || status=$?
wineserver --wait
if [ "$status" -eq $((1603 % 256)) ]; then
    say "msiexec /i installed.msi /qb: exit code 1603 once the message is closed"
else
    fail "msiexec /i installed.msi /qb ended with $status, not 1603"
fi
check_entry "$next_version"

# A rebuild of the installed version has the same product code and another package code: Windows
# refuses it as "another version of this product" (1638), Wine installs it over the first. Either
# way one entry stays.
say "--- $next_version built again, over the installed one"
status=0
wine msiexec /i "$(kalimbara_windows_path "$work/rebuilt.msi")" /qn >/dev/null 2>&1 || status=$?
wineserver --wait
case $status in
0) say "msiexec /i rebuilt.msi /qn: exit code 0, installed over the first (Windows refuses it with 1638)" ;;
$((1638 % 256))) say "msiexec /i rebuilt.msi /qn: refused with 1638" ;;
*) fail "msiexec /i rebuilt.msi /qn ended with $status, neither 0 nor 1638" ;;
esac
check_entry "$next_version"

say "--- removal"
msiexec 0 remove /x "$entry_code" || true
"${snapshot[@]}" save "$WINEPREFIX" "$work/removed.json"
if ! facts=$(probe entries "$name" "$upgrade_code"); then
    fail "$facts"
elif [ "$(fact entries "$facts")" != 0 ] || [ "$(fact related "$facts")" != 0 ]; then
    fail "entries left after removal: $facts"
fi
if ! facts=$(probe shortcut "$name.lnk"); then
    fail "$facts"
elif [ "$(fact shortcuts "$facts")" != 0 ]; then
    fail "the shortcut is left after removal"
fi
[ ! -e "$install_dir" ] || fail "C:\\Program Files\\$name is left after removal: $(find "$install_dir" | head)"
# Against the prefix before the install: nothing of the product in the files or the registry.
# Windows Installer keeps the empty keys it files products under, as every Windows has them.
left=$(changes "$work/before.json" "$work/removed.json" | grep -v -E '^\+ key HKLM\\Software\\(Classes\\Installer|Microsoft\\Windows\\CurrentVersion\\Installer)(\\|$)' || true)
# What the program wrote while it ran is not the installer's to remove: it is shown apart.
ran=$(changes "$work/installed.json" "$work/ran.json" | sed 's/^[-+~] [a-z]* //')
if [ -n "$ran" ]; then
    say "written while the program ran, not the installer's: $(tr '\n' ' ' <<<"$ran")"
    mapfile -t ran_paths <<<"$ran"
    left=$(without "${ran_paths[@]}" <<<"$left")
fi
if [ -n "$left" ]; then
    fail "the removal left behind:
$left"
else
    say "removed: every file, the entry, the shortcut and the installer's registration of them"
fi

say "$((SECONDS - started)) s in all"
exit "$failed"
