#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes a flat grey baseline JPEG of the same pixel size as a given JPEG.

    standin-jpeg.py PICTURE.jpg OUT.jpg

A build that leaves out pictures no control can show carries this in their place: the holder
still reads a JPEG header of the right size, as it does for the real picture, for a few hundred
bytes. Every 8 x 8 block is the middle grey, so the scan is two one-bit codes a block.
"""

import struct
import sys


def picture_size(data):
    """Width and height from the frame header of a baseline or progressive JPEG."""
    if data[:2] != b"\xff\xd8":
        raise ValueError("not a JPEG")
    at = 2
    while at + 4 <= len(data):
        if data[at] != 0xFF:
            raise ValueError(f"no marker at {at}")
        marker = data[at + 1]
        if marker == 0xFF:
            at += 1
            continue
        length = struct.unpack(">H", data[at + 2:at + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack(">HH", data[at + 5:at + 9])
            return width, height
        at += 2 + length
    raise ValueError("no frame header")


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def flat_jpeg(width, height):
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    jfif = segment(0xE0, b"JFIF\0" + bytes([1, 1, 0]) + struct.pack(">HH", 1, 1) + b"\0\0")
    quantisation = segment(0xDB, bytes([0]) + bytes([1] * 64))
    frame = segment(0xC0, bytes([8]) + struct.pack(">HH", height, width) + bytes([1, 1, 0x11, 0]))
    # One code each, of one bit: "no difference" for the DC table, end of block for the AC one.
    one_code = bytes([1] + [0] * 15)
    huffman = segment(0xC4, bytes([0x00]) + one_code + bytes([0x00]) +
                      bytes([0x10]) + one_code + bytes([0x00]))
    scan = segment(0xDA, bytes([1, 1, 0x00, 0, 63, 0]))
    bits = 2 * blocks
    # The scan is all zero bits; the last byte is padded with ones, as the format asks.
    entropy = bytearray(bits // 8)
    if bits % 8:
        entropy.append(0xFF >> (bits % 8))
    return (b"\xff\xd8" + jfif + quantisation + frame + huffman + scan + bytes(entropy) +
            b"\xff\xd9")


def main():
    source, out = sys.argv[1:3]
    with open(source, "rb") as f:
        width, height = picture_size(f.read())
    with open(out, "wb") as f:
        f.write(flat_jpeg(width, height))


if __name__ == "__main__":
    main()
