#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What a Wine prefix holds, to tell what an installer wrote and what its removal left behind.

    prefix-snapshot.py save <prefix> <snapshot.json>
    prefix-snapshot.py diff <before.json> <after.json>

A snapshot lists every file under drive_c (with its size and time) and every registry key and
value of the machine and the user (system.reg, user.reg, userdef.reg), as Windows names them.
Wine stamps each key with the time it was last written; the stamps are left out, so a key
written again with the same values is no change. A key that holds only subkeys is not written
to the files, so every key also stands for the keys above it.

diff prints one line a change, "+" for what is new, "-" for what is gone and "~" for a file or
value that changed, as "<sign> file C:\\path" or "<sign> key HKLM\\Software\\..." or
"<sign> value HKLM\\Software\\...\\<name>".
"""
import json
import os
import re
import sys

HIVES = {"system.reg": "HKLM", "user.reg": "HKCU", "userdef.reg": "HKU\\.Default"}


def unescape(name):
    return name.replace("\\\\", "\\")


def registry(path, root):
    keys = {}
    key = None
    value_name = None
    with open(path, encoding="utf-8", errors="replace") as hive:
        for line in hive:
            line = line.rstrip("\n")
            header = re.match(r"^\[(.*)\](?: \d+)?$", line)
            if header:
                key = root + "\\" + unescape(header.group(1))
                keys.setdefault(key, {})
                parts = key.split("\\")
                for end in range(1, len(parts)):
                    keys.setdefault("\\".join(parts[:end]), {})
                value_name = None
                continue
            if key is None or not line or line.startswith("#") or line.startswith(";"):
                continue
            if value_name is not None and keys[key].get(value_name, "").endswith("\\"):
                # A long value goes on over the next lines.
                keys[key][value_name] += line
                continue
            match = re.match(r'^(@|"(?:[^"\\]|\\.)*")=(.*)$', line)
            if match:
                value_name = match.group(1)
                keys[key][value_name] = match.group(2)
    return keys


def save(prefix, out):
    files = {}
    drive = os.path.join(prefix, "drive_c")
    for folder, _, names in os.walk(drive):
        for name in names:
            path = os.path.join(folder, name)
            try:
                info = os.lstat(path)
            except OSError:
                continue
            windows = "C:\\" + os.path.relpath(path, drive).replace("/", "\\")
            files[windows] = [info.st_size, info.st_mtime_ns]
    keys = {}
    for hive, root in HIVES.items():
        if os.path.exists(os.path.join(prefix, hive)):
            keys.update(registry(os.path.join(prefix, hive), root))
    with open(out, "w", encoding="utf-8") as snapshot:
        json.dump({"files": files, "keys": keys}, snapshot)


def diff(before_path, after_path):
    with open(before_path, encoding="utf-8") as f:
        before = json.load(f)
    with open(after_path, encoding="utf-8") as f:
        after = json.load(f)
    lines = []
    for path in sorted(set(before["files"]) | set(after["files"])):
        old, new = before["files"].get(path), after["files"].get(path)
        if old is None:
            lines.append("+ file " + path)
        elif new is None:
            lines.append("- file " + path)
        elif old != new:
            lines.append("~ file " + path)
    old_keys, new_keys = before["keys"], after["keys"]
    for key in sorted(set(old_keys) | set(new_keys)):
        if key not in old_keys:
            lines.append("+ key " + key)
        elif key not in new_keys:
            lines.append("- key " + key)
            continue
        old_values, new_values = old_keys.get(key, {}), new_keys[key]
        for name in sorted(set(old_values) | set(new_values)):
            sign = ("+" if name not in old_values else "-" if name not in new_values
                    else "~" if old_values[name] != new_values[name] else None)
            if sign:
                lines.append(sign + " value " + key + "\\" + name.strip('"'))
    print("\n".join(lines))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "save":
        save(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == "diff":
        diff(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
