#!/usr/bin/env python3
"""Draws the Device Manager row skin shared by the receiver channel rows:
channel_summary.png (the background, carrying the layout code that
BitmapLayout reads), channel_on.png and channel_off.png (the same size, every
indicator lit, resp. unlit). Run it again after a change; the layout test
compares the rectangles read back from channel_summary.png with ELEMENTS.

A row has two lines. The first holds the text columns (64 name, 65 device id,
66 band with the band-limit light 7 at its left, 67 TV channel, 68
frequency); the second the transmitter type (1), the lock and mute lights
(2, 3) and the meters: audio (label 69, segments 8-15), RF (label 70,
antenna A segments 16-21 and light 22 above antenna B segments 24-29 and
light 30) and battery (label 71, segments 32-36). A compact row ends at the
top of element 1; its meters then move up onto the first line, right of the
name column. Devices with fewer segments use the first ones of each meter.

Layout code: a cyan corner pixel, the element id in yellow (1) and blue (0)
pixels to its right, a magenta pixel one row below the right edge and one one
column left of the right edge on the bottom row. Elements are at least
(id bits + 1) pixels wide and 3 high so the code fits."""
import os
import struct
import zlib

# The Device Manager is at most 400 pixels wide and adds 30 to a row's width
# plus its frame (4) and, with many rows, a vertical scroll bar (14): rows of
# 352 fit beside the bar. The frequency column leaves room for the substitute
# fonts of Linux, which set "Freq 999.999 MHz" about 82 pixels wide.
WIDTH, HEIGHT = 352, 28

# id: (left, top, right, bottom), right and bottom inclusive. One line per
# element: the layout test reads this table.
ELEMENTS = {
    0: (0, 0, 351, 27),
    1: (4, 15, 45, 25),
    2: (48, 17, 54, 23),
    3: (57, 17, 63, 23),
    7: (136, 4, 142, 10),
    8: (96, 17, 102, 23),
    9: (104, 17, 110, 23),
    10: (112, 17, 118, 23),
    11: (120, 17, 126, 23),
    12: (128, 17, 134, 23),
    13: (136, 17, 142, 23),
    14: (144, 17, 150, 23),
    15: (152, 17, 158, 23),
    16: (179, 15, 185, 19),
    17: (187, 15, 193, 19),
    18: (195, 15, 201, 19),
    19: (203, 15, 209, 19),
    20: (211, 15, 217, 19),
    21: (219, 15, 225, 19),
    22: (227, 15, 233, 19),
    24: (179, 21, 185, 25),
    25: (187, 21, 193, 25),
    26: (195, 21, 201, 25),
    27: (203, 21, 209, 25),
    28: (211, 21, 217, 25),
    29: (219, 21, 225, 25),
    30: (227, 21, 233, 25),
    32: (260, 17, 266, 23),
    33: (268, 17, 274, 23),
    34: (276, 17, 282, 23),
    35: (284, 17, 290, 23),
    36: (292, 17, 298, 23),
    64: (4, 2, 67, 12),
    65: (70, 2, 133, 12),
    66: (136, 2, 235, 12),
    67: (238, 2, 263, 12),
    68: (266, 2, 349, 12),
    69: (76, 15, 93, 25),
    70: (161, 15, 176, 25),
    71: (236, 15, 257, 25),
}

WHITE = (255, 255, 255, 255)
CYAN = (0, 255, 255, 255)
YELLOW = (255, 255, 0, 255)
BLUE = (0, 0, 255, 255)
MAGENTA = (255, 0, 255, 255)
RULE = (208, 208, 208, 255)

# Looks of the indicators; none may be a key colour (they would vanish).
GREEN = (0, 176, 0, 255)
AMBER = (232, 160, 0, 255)
RED = (208, 32, 32, 255)
LIGHT_BLUE = (32, 128, 240, 255)
UNLIT = (200, 200, 200, 255)
UNLIT_FRAME = (150, 150, 150, 255)
INDICATORS = [2, 3, 7] + list(range(8, 16)) + list(range(16, 23)) + list(range(24, 31)) + list(range(32, 37))


def lit_colour(element):
    if element == 2:
        return AMBER
    if element == 3:
        return RED
    if element == 7:
        return AMBER
    if 8 <= element <= 15:
        return GREEN if element < 13 else (AMBER if element < 15 else RED)
    if element in (22, 30):
        return LIGHT_BLUE
    return GREEN


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def blank():
    return [[WHITE] * WIDTH for _ in range(HEIGHT)]


def background():
    rows = blank()
    for x in range(WIDTH):
        rows[HEIGHT - 1][x] = RULE
    for element, (left, top, right, bottom) in sorted(ELEMENTS.items()):
        rows[top][left] = CYAN
        bits = bin(element)[2:] if element else ""
        assert len(bits) <= right - left and bottom - top >= 2, element
        for k, bit in enumerate(bits):
            rows[top][left + 1 + k] = YELLOW if bit == "1" else BLUE
        rows[top + 1][right] = MAGENTA
        rows[bottom][right - 1] = MAGENTA
    return rows


def indicators(lit):
    rows = blank()
    for element in INDICATORS:
        left, top, right, bottom = ELEMENTS[element]
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                edge = x in (left, right) or y in (top, bottom)
                if lit:
                    rows[y][x] = lit_colour(element)
                else:
                    rows[y][x] = UNLIT_FRAME if edge else UNLIT
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, rows in (("channel_summary.png", background()), ("channel_on.png", indicators(True)),
                       ("channel_off.png", indicators(False))):
        with open(os.path.join(here, name), "wb") as out:
            out.write(png(rows))


if __name__ == "__main__":
    main()
