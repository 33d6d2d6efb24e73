#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes a copy of a TrueType face under another family name.

    renamed-face.py <face.ttf> <family> <copy.ttf>

A Wine prefix has none of Windows' own faces; given copies of the carried faces under the names
of the system's faces, it has those, and the window's fonts can be seen to take the system's
face. Only the naming table changes: a new one goes at the end of the file, and the table
directory points to it.
"""
import struct
import sys


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def naming_table(family):
    # Family, subfamily, unique, full and PostScript name, for Macintosh (Roman) and Windows
    # (Unicode BMP, US English), in the order the format asks: by platform, then name.
    names = {1: family, 2: "Regular", 3: family + ";copy", 4: family, 6: family.replace(" ", "")}
    records, strings = [], b""
    for platform, encoding, language, codec in ((1, 0, 0, "mac_roman"), (3, 1, 0x409, "utf-16-be")):
        for name_id, text in sorted(names.items()):
            encoded = text.encode(codec)
            records.append(struct.pack(">6H", platform, encoding, language, name_id,
                                       len(encoded), len(strings)))
            strings += encoded
    header = struct.pack(">3H", 0, len(records), 6 + 12 * len(records))
    return header + b"".join(records) + strings


source, family, target = sys.argv[1:]
with open(source, "rb") as f:
    face = bytearray(f.read())
(tables,) = struct.unpack_from(">H", face, 4)
for i in range(tables):
    entry = 12 + 16 * i
    if face[entry:entry + 4] == b"name":
        break
else:
    sys.exit(f"{source}: no naming table")
face += b"\0" * (-len(face) % 4)
table = naming_table(family)
struct.pack_into(">3I", face, entry + 4, checksum(table), len(face), len(table))
face += table
with open(target, "wb") as f:
    f.write(face)
