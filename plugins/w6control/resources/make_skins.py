#!/usr/bin/env python3
"""Writes the W6 status skins W6_BACK.png, W6_cont_on.png and W6_cont_off.png.

W6_BACK.png carries the element rectangles in BitmapLayout's key colours; the
lit and unlit pictures hold every indicator at the same place. The picture
and layout-coding helpers are those of the KT7 status skins. Run it from this
folder; it needs nothing beyond the standard library. With --check it reads
the layout back and compares it with the table.
"""
import importlib.util
import os
import sys

_HERE = os.path.dirname(os.path.abspath(__file__))
_SPEC = importlib.util.spec_from_file_location(
    "kt7_skins", os.path.join(_HERE, "..", "..", "calvexstatus", "resources", "make_skins.py"))
kt7 = importlib.util.module_from_spec(_SPEC)
_SPEC.loader.exec_module(kt7)

WIDTH = 152
HEIGHT = 173

BLACK = kt7.BLACK
PANEL = kt7.PANEL
GREY = kt7.GREY
GRILLE = 0xFF9A9A9A
RF_GREEN = 0xFF00C000
AUDIO_GREEN = 0xFF00E000
AMBER = kt7.AMBER
RED = kt7.RED
ANTENNA_BLUE = kt7.ANTENNA_BLUE
BATTERY_GREEN = kt7.BATTERY_GREEN

# id -> (left, top, right, bottom), inclusive.
ELEMENTS = {
    0: (40, 76, 45, 85),
    1: (84, 106, 93, 113), 2: (96, 106, 105, 113), 3: (108, 106, 117, 113),
    8: (40, 5, 67, 16), 9: (68, 5, 91, 16), 10: (92, 5, 121, 16),
    11: (40, 18, 67, 31), 12: (68, 18, 91, 31), 13: (92, 18, 121, 31),
    14: (40, 36, 121, 51),
    15: (40, 56, 121, 71),
    18: (42, 100, 57, 117),
    19: (4, 146, 33, 157), 20: (128, 146, 147, 157),
    21: (4, 4, 17, 15), 22: (20, 4, 33, 15),
    26: (5, 18, 16, 25), 27: (21, 18, 32, 25),
}
for i in range(5):
    top = 122 - 23 * i
    ELEMENTS[32 + i] = (5, top, 16, top + 19)
    ELEMENTS[42 + i] = (21, top, 32, top + 19)
for j in range(7):
    top = 128 - 16 * j
    ELEMENTS[52 + j] = (130, top, 145, top + 13)

INDICATORS = [18, 26, 27, 1, 2, 3] + list(range(32, 37)) + list(range(42, 47)) + list(range(52, 59))


def background():
    picture = kt7.Picture(WIDTH, HEIGHT, PANEL)
    # Line work: the panel outline, the meter wells, the display window and
    # the battery with its terminal.
    picture.frame((0, 0, WIDTH - 1, HEIGHT - 1), BLACK)
    picture.frame((2, 2, 35, 160), BLACK)
    picture.frame((126, 2, 149, 160), BLACK)
    picture.frame((38, 2, 123, 90), BLACK)
    picture.frame((82, 104, 119, 115), BLACK)
    picture.fill((120, 107, 121, 112), BLACK)
    for y in range(126, 161, 4):
        picture.fill((44, y, 117, y), GRILLE)
    for element_id in INDICATORS:
        if element_id != 18:
            picture.fill(ELEMENTS[element_id], GREY)
    line_work = [(x, y) for y in range(HEIGHT) for x in range(WIDTH) if picture.get(x, y) == BLACK]
    for element_id, rect in ELEMENTS.items():
        kt7.mark(picture, element_id, rect)
    # Key pixels become the window colour: none may break a line.
    broken = [point for point in line_work if picture.get(*point) != BLACK]
    if broken:
        raise SystemExit("key pixels on line work at %s" % broken[:4])
    return picture


def lights(lit):
    picture = kt7.Picture(WIDTH, HEIGHT, PANEL)
    for i in range(5):
        picture.fill(ELEMENTS[32 + i], RF_GREEN if lit else GREY)
        picture.fill(ELEMENTS[42 + i], RF_GREEN if lit else GREY)
    for j in range(7):
        colour = AUDIO_GREEN if j <= 4 else (AMBER if j == 5 else RED)
        picture.fill(ELEMENTS[52 + j], colour if lit else GREY)
    for element_id in (26, 27):
        picture.fill(ELEMENTS[element_id], ANTENNA_BLUE if lit else GREY)
    for element_id in (1, 2, 3):
        picture.fill(ELEMENTS[element_id], BATTERY_GREEN if lit else GREY)
    if lit:
        # The lockout: a padlock in the text colour.
        left, top, right, bottom = ELEMENTS[18]
        picture.frame((left + 4, top + 1, right - 4, top + 8), BLACK)
        picture.fill((left + 1, top + 8, right - 1, bottom - 1), BLACK)
        picture.fill((left + 7, top + 11, left + 8, top + 14), PANEL)
    return picture


def main():
    back = background()
    expected = {element_id: [rect] for element_id, rect in ELEMENTS.items()}
    found = kt7.read_layout(back)
    if found != expected:
        for k in sorted(set(found) | set(expected)):
            if found.get(k) != expected.get(k):
                print("element", k, "expected", expected.get(k), "found", found.get(k))
        return 1
    if "--check" in sys.argv:
        print("layout ok:", len(found), "elements")
        return 0
    os.chdir(_HERE)
    back.save("W6_BACK.png")
    lights(True).save("W6_cont_on.png")
    lights(False).save("W6_cont_off.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
