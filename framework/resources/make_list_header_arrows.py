#!/usr/bin/env python3
"""Draws the arrows of the list category headers, 14 x 14 each, beside this
script: list_header_arrow_up.png (the category is open: a click folds it up)
and list_header_arrow_down.png (folded: a click opens it); and the small
paging arrows of the page buttons, 12 x 12 each: small_left_arrow.png
("Back") and small_right_arrow.png ("Next"). Run it again after a change."""
import math
import os

from make_toolbar_skin import png

SIZE = 14
SAMPLES = 4
# A round button in the headers' frame colour with a white chevron.
RING = (104, 114, 150)
FACE_TOP = (252, 253, 255)
FACE_BOTTOM = (214, 222, 240)
CHEVRON = (48, 62, 110)
RADIUS = 6.4
RING_WIDTH = 1.0
STROKE = 1.6
# The paging arrows: filled triangles in the chevron colour. The right-
# pointing one; the left one is its mirror image.
SMALL_SIZE = 12
SMALL_TIP = (9.5, 6.0)
SMALL_BACK_TOP = (3.0, 1.5)
SMALL_BACK_BOTTOM = (3.0, 10.5)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def arrow(pointing_up):
    centre = SIZE / 2
    tip_y = centre - 2.0 if pointing_up else centre + 2.0
    foot_y = centre + 1.6 if pointing_up else centre - 1.6
    legs = [(centre - 3.2, foot_y, centre, tip_y), (centre, tip_y, centre + 3.2, foot_y)]
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            totals = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = x + (sx + 0.5) / SAMPLES
                    py = y + (sy + 0.5) / SAMPLES
                    r = math.hypot(px - centre, py - centre)
                    if r > RADIUS:
                        continue
                    if any(segment_distance(px, py, *leg) <= STROKE / 2 for leg in legs):
                        colour = CHEVRON
                    elif r > RADIUS - RING_WIDTH:
                        colour = RING
                    else:
                        t = py / SIZE
                        colour = tuple(round(a + (b - a) * t) for a, b in zip(FACE_TOP, FACE_BOTTOM))
                    for i in range(3):
                        totals[i] += colour[i]
                    totals[3] += 1
            covered = totals[3]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                alpha = round(255 * covered / (SAMPLES * SAMPLES))
                row.append(tuple(round(c / covered) for c in totals[:3]) + (alpha,))
        rows.append(row)
    return png(SIZE, SIZE, rows)


def inside_triangle(px, py, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (py - p[1]) - (q[1] - p[1]) * (px - p[0])

    sides = (side(a, b), side(b, c), side(c, a))
    return not (any(d < 0 for d in sides) and any(d > 0 for d in sides))


def small_arrow(pointing_right):
    rows = []
    for y in range(SMALL_SIZE):
        row = []
        for x in range(SMALL_SIZE):
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = x + (sx + 0.5) / SAMPLES
                    py = y + (sy + 0.5) / SAMPLES
                    if not pointing_right:
                        px = SMALL_SIZE - px
                    if inside_triangle(px, py, SMALL_BACK_TOP, SMALL_TIP, SMALL_BACK_BOTTOM):
                        covered += 1
            alpha = round(255 * covered / (SAMPLES * SAMPLES))
            row.append(CHEVRON + (alpha,) if alpha else (0, 0, 0, 0))
        rows.append(row)
    return png(SMALL_SIZE, SMALL_SIZE, rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    images = (("list_header_arrow_up.png", arrow(True)), ("list_header_arrow_down.png", arrow(False)),
              ("small_left_arrow.png", small_arrow(False)), ("small_right_arrow.png", small_arrow(True)))
    for name, image in images:
        with open(os.path.join(here, name), "wb") as out:
            out.write(image)


if __name__ == "__main__":
    main()
