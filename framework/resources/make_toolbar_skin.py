#!/usr/bin/env python3
"""Draws the tool-bar button skin: left, middle and right pieces for each
button state, as small PNGs beside this script. Run it again after a change."""
import os
import struct
import zlib

HEIGHT = 32
WIDTHS = {"left": 4, "middle": 4, "right": 4}
# state: (top colour, bottom colour, border colour), RGBA. Enabled buttons are
# raised: a light body under a dark outline with a white line along its top.
# A disabled button has no body at all, only a faint outline, and the button
# draws its icon greyed, so that it reads as disabled at a glance.
STATES = {
    "released": ((255, 255, 255, 255), (222, 227, 236, 255), (92, 102, 124, 255)),
    "hover": ((242, 248, 255, 255), (196, 218, 246, 255), (48, 100, 176, 255)),
    "pressed": ((198, 214, 236, 255), (166, 188, 220, 255), (44, 78, 140, 255)),
    "clicked": ((154, 176, 208, 255), (188, 206, 230, 255), (34, 62, 118, 255)),
    "disabled": ((0, 0, 0, 0), (0, 0, 0, 0), (120, 124, 136, 60)),
}
WHITE = (255, 255, 255, 255)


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
    raised = top[3] > 0
    rows = []
    for y in range(HEIGHT):
        t = y / (HEIGHT - 1)
        fill = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        if raised and y == 1:
            fill = WHITE
        row = []
        for x in range(width):
            edge = y in (0, HEIGHT - 1)
            edge |= part == "left" and x == 0
            edge |= part == "right" and x == width - 1
            # Rounded corners: the outermost corner pixel stays clear.
            corner = y in (0, HEIGHT - 1) and ((part == "left" and x == 0) or (part == "right" and x == width - 1))
            row.append((0, 0, 0, 0) if corner else (border if edge else fill))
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
