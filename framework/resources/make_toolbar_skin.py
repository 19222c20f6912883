#!/usr/bin/env python3
"""Draws the tool-bar button skin: left, middle and right pieces for each
button state, as small PNGs beside this script. Run it again after a change."""
import os
import struct
import zlib

HEIGHT = 32
WIDTHS = {"left": 4, "middle": 4, "right": 4}
# state: (top colour, bottom colour, border colour), RGB
STATES = {
    "released": ((244, 244, 244), (214, 214, 218), (150, 150, 160)),
    "hover": ((236, 244, 255), (196, 216, 240), (90, 130, 190)),
    "pressed": ((200, 214, 232), (170, 190, 216), (70, 100, 160)),
    "clicked": ((160, 180, 208), (190, 206, 228), (50, 80, 140)),
    "disabled": ((232, 232, 232), (232, 232, 232), (190, 190, 190)),
}


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def piece(part, top, bottom, border):
    width = WIDTHS[part]
    rows = []
    for y in range(HEIGHT):
        t = y / (HEIGHT - 1)
        fill = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
        row = []
        for x in range(width):
            edge = y in (0, HEIGHT - 1)
            edge |= part == "left" and x == 0
            edge |= part == "right" and x == width - 1
            # Rounded corners: the outermost corner pixel stays clear.
            corner = y in (0, HEIGHT - 1) and ((part == "left" and x == 0) or (part == "right" and x == width - 1))
            row.append((0, 0, 0, 0) if corner else (border + (255,) if edge else fill))
        rows.append(row)
    return png(width, HEIGHT, rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for state, (top, bottom, border) in STATES.items():
        for part in WIDTHS:
            name = f"toolbar_button_{part}_{state}.png"
            with open(os.path.join(here, name), "wb") as out:
                out.write(piece(part, top, bottom, border))


if __name__ == "__main__":
    main()
