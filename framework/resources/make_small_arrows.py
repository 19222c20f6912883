#!/usr/bin/env python3
"""Draws the small paging arrows of the page buttons, 12 x 12 each, beside
this script: small_left_arrow.png ("Back") and small_right_arrow.png
("Next"). Run it again after a change."""
import os

from make_toolbar_skin import png

SIZE = 12
SAMPLES = 4
# A filled triangle in the dark blue of the list header chevrons.
COLOUR = (48, 62, 110)
# The right-pointing triangle; the left one is its mirror image.
TIP = (9.5, 6.0)
BACK_TOP = (3.0, 1.5)
BACK_BOTTOM = (3.0, 10.5)


def inside(px, py, a, b, c):
    def side(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])

    point = (px, py)
    d1, d2, d3 = side(a, b, point), side(b, c, point), side(c, a, point)
    negative = d1 < 0 or d2 < 0 or d3 < 0
    positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (negative and positive)


def arrow(pointing_right):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = x + (sx + 0.5) / SAMPLES
                    py = y + (sy + 0.5) / SAMPLES
                    if not pointing_right:
                        px = SIZE - px
                    if inside(px, py, BACK_TOP, TIP, BACK_BOTTOM):
                        covered += 1
            alpha = round(255 * covered / (SAMPLES * SAMPLES))
            row.append(COLOUR + (alpha,) if alpha else (0, 0, 0, 0))
        rows.append(row)
    return png(SIZE, SIZE, rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, right in (("small_left_arrow.png", False), ("small_right_arrow.png", True)):
        with open(os.path.join(here, name), "wb") as out:
            out.write(arrow(right))


if __name__ == "__main__":
    main()
