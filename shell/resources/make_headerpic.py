#!/usr/bin/env python3
"""Draws the About box's picture, headerpic.png beside this script: a blue
tile with a white wave. Run it again after a change."""
import math
import os
import struct
import zlib

SIZE = 64


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def pixel(x, y):
    top, bottom = (40, 90, 170), (10, 40, 100)
    t = y / (SIZE - 1)
    colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
    wave = SIZE / 2 + 10 * math.sin(2 * math.pi * x / SIZE)
    if abs(y - wave) < 2.5:
        colour = (255, 255, 255)
    return colour + (255,)


rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "headerpic.png"), "wb") as out:
    out.write(png(SIZE, SIZE, rows))
