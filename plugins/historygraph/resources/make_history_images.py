#!/usr/bin/env python3
"""Draws the RF history plot's own pictures beside this script: the marker
handle (a tag whose key colour, the top-left pixel, the graph replaces with
the marker's tag colour) and the "Add RF History Plot" icon (a trace over a
time axis). Run it again after a change."""
import os
import struct
import zlib

KEY = (255, 0, 255, 255)
EDGE = (60, 60, 60, 255)
CLEAR = (0, 0, 0, 0)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def handle():
    width, height = 11, 13
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            # A square tag over a point: key colour inside, a dark edge.
            inside = y < 9 or abs(x - width // 2) <= (height - 1 - y)
            edge = inside and (x in (0, width - 1) or y == 0 or
                               (y >= 9 and abs(x - width // 2) == (height - 1 - y)) or
                               (y == 8 and abs(x - width // 2) > (height - 1 - y) - 1 and x in (0, width - 1)))
            row.append(KEY if inside and not edge else EDGE if inside else CLEAR)
        rows.append(row)
    rows[0][0] = KEY
    return png(width, height, rows)


def history_icon():
    size = 16
    rows = [[(255, 255, 255, 0) for _ in range(size)] for _ in range(size)]
    for x in range(size):
        rows[size - 2][x] = (40, 40, 40, 255)
    for y in range(1, size - 1):
        rows[y][1] = (40, 40, 40, 255)
    trace = [10, 9, 7, 8, 6, 4, 5, 7, 6, 3, 4, 2, 3, 5]
    for i, y in enumerate(trace):
        rows[y][i + 2] = (220, 30, 30, 255)
        rows[y + 1][i + 2] = (220, 30, 30, 255)
    return png(size, size, rows)


here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "marker_handle.png"), "wb") as out:
    out.write(handle())
with open(os.path.join(here, "bitmap_history.png"), "wb") as out:
    out.write(history_icon())
