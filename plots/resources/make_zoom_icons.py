#!/usr/bin/env python3
"""Draws the zoom-in and zoom-out icons of the graph control (a magnifier with
a plus or a minus) as 16 x 16 PNGs beside this script. Run it again after a
change."""
import math
import os
import struct
import zlib

SIZE = 16
LENS = (6.0, 6.0, 4.6)   # centre x, centre y, radius
RIM = (40, 60, 110, 255)
GLASS = (225, 238, 252, 255)
HANDLE = (90, 70, 50, 255)
SIGN = (20, 40, 90, 255)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def icon(plus):
    cx, cy, radius = LENS
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            distance = math.hypot(x - cx, y - cy)
            pixel = (0, 0, 0, 0)
            if x >= 9 and y >= 9 and abs((x - 9) - (y - 9)) <= 1 and x <= 14 and y <= 14:
                pixel = HANDLE
            if distance <= radius + 0.6:
                pixel = RIM if distance > radius - 0.9 else GLASS
            in_lens = distance < radius - 0.9
            if in_lens and y == int(cy) and abs(x - cx) <= 2.5:
                pixel = SIGN
            if plus and in_lens and x == int(cx) and abs(y - cy) <= 2.5:
                pixel = SIGN
            row.append(pixel)
        rows.append(row)
    return png(SIZE, SIZE, rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, plus in (("zoom_in.png", True), ("zoom_out.png", False)):
        with open(os.path.join(here, name), "wb") as out:
            out.write(icon(plus))


if __name__ == "__main__":
    main()
