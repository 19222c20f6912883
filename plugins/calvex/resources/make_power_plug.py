#!/usr/bin/env python3
"""Draws power_plug.png, the sign a KT7 channel row shows in its battery
column while the transmitter runs on external power: a plug with two prongs
and its cord, 13 x 7 pixels on a transparent ground, so it fits the height
of a battery segment. Run it again after a change."""
import os
import struct
import zlib

CLEAR = (255, 255, 255, 0)
BODY = (64, 64, 64, 255)
PRONG = (176, 136, 32, 255)
CORD = (96, 96, 96, 255)

# One text line per pixel row: B body, P prong, C cord, anything else clear.
PICTURE = [
    ".........PPP.",
    "......BBB....",
    "CCC..BBBBPPP.",
    "..CCCBBBB....",
    ".....BBBBPPP.",
    "......BBB....",
    ".........PPP.",
]


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    colours = {"B": BODY, "P": PRONG, "C": CORD}
    rows = [[colours.get(c, CLEAR) for c in line] for line in PICTURE]
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "power_plug.png"), "wb") as out:
        out.write(png(rows))


if __name__ == "__main__":
    main()
