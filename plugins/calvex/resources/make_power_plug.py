#!/usr/bin/env python3
"""Draws power_plug.png, the sign a KT7 channel row shows in its battery
column while the transmitter runs on external power: a plug with two prongs
and its cord, 13 x 7 pixels on a transparent ground, so it fits the height
of a battery segment. Run it again after a change."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The PNG writer of the shared row skin's generator.
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "framework", "resources"))
from make_channel_skin import png  # noqa: E402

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


def main():
    colours = {"B": BODY, "P": PRONG, "C": CORD}
    rows = [[colours.get(c, CLEAR) for c in line] for line in PICTURE]
    with open(os.path.join(HERE, "power_plug.png"), "wb") as out:
        out.write(png(rows))


if __name__ == "__main__":
    main()
