#!/usr/bin/env python3
"""Draws the alert pictures shared by the device views and the Alert Manager:
for each alert look a "positive" picture (the alert's colour on white) and a
"negative" one (white on the alert's colour), as small PNGs beside this
script. Run it again after a change.

Every picture has a one-pixel frame in the alert's colour, so either one can
serve as an alert's icon or as its status image (whose top-left pixel colours a
row's status band), and stays within the 13-pixel band the lists draw icons in.
New looks are one entry in ALERTS and, when they need one, a symbol below."""
import os
import struct
import zlib

SIZE = 11
CENTRE = SIZE // 2
WHITE = (255, 255, 255, 255)

RED = (204, 0, 0, 255)
YELLOW = (230, 176, 0, 255)
BLUE = (0, 96, 192, 255)
GREY = (112, 112, 112, 255)


def dot(x, y):
    return (x - CENTRE) ** 2 + (y - CENTRE) ** 2 <= 6


def bang(x, y):
    stroke = x == CENTRE and 2 <= y <= 6 or abs(x - CENTRE) == 1 and 2 <= y <= 3
    return stroke or (x == CENTRE and y == 8)


def asterisk(x, y):
    dx, dy = x - CENTRE, y - CENTRE
    if max(abs(dx), abs(dy)) > 3:
        return False
    return dx == 0 or dy == 0 or (abs(dx) == abs(dy) and abs(dx) <= 2)


def circle(x, y):
    return 5 <= (x - CENTRE) ** 2 + (y - CENTRE) ** 2 <= 10


def diamond(x, y):
    return abs(x - CENTRE) + abs(y - CENTRE) == 3


# name: (colour, symbol); each gives alert_<name>_positive.png and _negative.png.
ALERTS = {
    "debug": (BLUE, diamond),
    "circle": (GREY, circle),
    "red_dot": (RED, dot),
    "red_bang": (RED, bang),
    "red_asterisk": (RED, asterisk),
    "yellow_asterisk": (YELLOW, asterisk),
}


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def picture(colour, symbol, positive):
    ground, ink = (WHITE, colour) if positive else (colour, WHITE)
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            frame = x in (0, SIZE - 1) or y in (0, SIZE - 1)
            row.append(colour if frame else (ink if symbol(x, y) else ground))
        rows.append(row)
    return png(SIZE, SIZE, rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, (colour, symbol) in ALERTS.items():
        for kind, positive in (("positive", True), ("negative", False)):
            with open(os.path.join(here, f"alert_{name}_{kind}.png"), "wb") as out:
                out.write(picture(colour, symbol, positive))


if __name__ == "__main__":
    main()
