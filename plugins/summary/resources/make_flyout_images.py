#!/usr/bin/env python3
"""Draws the pieces of the Device Manager's flyout handle, beside this script:
a band across the top of a row (flyout_cap tiled, flyout_corner at its right
end) and a column at the row's right edge (flyout_fill tiled, flyout_grip
above and below the arrow, flyout_right while closed, flyout_left while open,
flyout_base at the bottom). The corner's size is the column's width and the
band's height. Run it again after a change."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "framework", "resources"))
from make_toolbar_skin import png  # noqa: E402

WIDTH = 10      # the handle column
BAND = 5        # the band above the row
CLEAR = (0, 0, 0, 0)
BORDER = (120, 134, 170, 255)
EDGE = (150, 166, 200, 255)
BODY = (205, 215, 236, 255)
DARK = (40, 52, 96, 255)
GRIP_DARK = (110, 124, 160, 255)
GRIP_LIGHT = (240, 244, 252, 255)
# The band's rows from top to bottom: border, highlight, body, shade.
BAND_ROWS = [BORDER, (226, 233, 247, 255), BODY, (196, 208, 232, 255), (176, 190, 220, 255)]


def column_row():
    return [EDGE] + [BODY] * (WIDTH - 2) + [BORDER]


def cap():
    return [[colour] * 4 for colour in BAND_ROWS]


def corner():
    rows = [[colour] * (WIDTH - 1) + [BORDER] for colour in BAND_ROWS]
    # A rounded outer corner.
    rows[0][WIDTH - 1] = CLEAR
    rows[1][WIDTH - 1] = BORDER
    return rows


def fill():
    return [column_row() for _ in range(2)]


def grip():
    rows = [column_row() for _ in range(5)]
    for y in (1, 3):
        for x in (3, 5, 7):
            rows[y][x] = GRIP_DARK
            rows[y][x - 1] = GRIP_LIGHT
    return rows


def arrow(pointing_right):
    rows = [column_row() for _ in range(9)]
    for step in range(4):
        x = 3 + step if pointing_right else 6 - step
        for y in range(1 + step, 8 - step):
            rows[y][x] = DARK
    return rows


def base():
    rows = [column_row() for _ in range(3)] + [[BORDER] * (WIDTH - 1) + [CLEAR]]
    rows[2][WIDTH - 1] = BORDER
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    pieces = {
        "cap": cap(), "corner": corner(), "fill": fill(), "grip": grip(),
        "left": arrow(False), "right": arrow(True), "base": base(),
    }
    for name, rows in pieces.items():
        with open(os.path.join(here, f"flyout_{name}.png"), "wb") as out:
            out.write(png(len(rows[0]), len(rows), rows))


if __name__ == "__main__":
    main()
