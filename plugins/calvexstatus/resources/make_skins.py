#!/usr/bin/env python3
"""Writes the KT7 status skins BACK.png, cont_on.png and cont_off.png.

BACK.png carries the element rectangles in BitmapLayout's key colours (cyan
corner, yellow/blue id bits, magenta right and bottom marks); the lit and unlit
pictures hold every indicator at the same place. Run it from this folder; it
needs nothing beyond the standard library. With --check it reads the layout
back and compares it with the table.
"""
import struct
import sys
import zlib

WIDTH = 136
BACK_HEIGHT = 270
LIGHTS_HEIGHT = 256

BLACK = 0xFF000000
WHITE = 0xFFFFFFFF
PANEL = 0xFFC0C0C0
SHADE = 0xFF808080
CORNER = 0xFF00FFFF
ONE = 0xFFFFFF00
ZERO = 0xFF0000FF
EDGE = 0xFFFF00FF
GREY = 0xFFD7D7D7
BATTERY_GREEN = 0xFF00A000
AMBER = 0xFFFFB428
RED = 0xFFFF0000
AUDIO_GREEN = 0xFF00FF00
AUDIO_RED = 0xFFC81414
ANTENNA_BLUE = 0xFF0080C0

RF_ROWS = [(102, 111), (90, 99), (78, 87), (66, 75), (54, 63), (42, 51)]
AUDIO_ROWS = RF_ROWS + [(30, 39), (18, 27)]

# id -> (left, top, right, bottom), inclusive.
ELEMENTS = {
    0: (19, 28, 23, 39),
    8: (30, 26, 57, 39), 9: (57, 26, 83, 39), 10: (83, 26, 105, 39),
    11: (30, 39, 57, 51), 12: (57, 39, 83, 51), 13: (83, 39, 105, 51),
    14: (30, 62, 105, 75), 15: (30, 85, 64, 98), 16: (64, 85, 105, 98),
    17: (72, 105, 87, 120), 18: (89, 105, 99, 120),
    19: (2, 113, 24, 124), 20: (100, 113, 132, 124),
    21: (2, 2, 12, 15), 22: (14, 2, 24, 15),
    26: (2, 16, 11, 25), 27: (14, 16, 23, 25),
    38: (26, 124, 83, 135),
    80: (2, 127, 13, 138),
    128: (2, 141, 133, 155),
    129: (2, 155, 56, 169), 130: (56, 155, 133, 169),
    131: (2, 169, 56, 183), 132: (56, 169, 133, 183),
    133: (2, 183, 133, 197),
    144: (105, 2, 132, 15),
    254: (0, 0, 135, 139), 255: (0, 139, 135, 269),
    65535: (26, 2, 105, 15),
}
for i in range(5):
    ELEMENTS[1 + i] = (29 + 7 * i, 108, 33 + 7 * i, 117)
for i, (top, bottom) in enumerate(RF_ROWS):
    ELEMENTS[32 + i] = (2, top, 11, bottom)
    ELEMENTS[42 + i] = (14, top, 23, bottom)
for j, (top, bottom) in enumerate(AUDIO_ROWS):
    ELEMENTS[52 + j] = (112, top, 121, bottom)
for n, top in enumerate(range(197, 254, 14)):
    ELEMENTS[134 + 2 * n] = (2, top, 65, top + 14)
    ELEMENTS[135 + 2 * n] = (65, top, 133, top + 14)


class Picture:
    def __init__(self, width, height, colour):
        self.width = width
        self.height = height
        self.pixels = [[colour] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def get(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.pixels[y][x]
        return None

    def fill(self, rect, colour):
        left, top, right, bottom = rect
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.set(x, y, colour)

    def frame(self, rect, colour):
        left, top, right, bottom = rect
        for x in range(left, right + 1):
            self.set(x, top, colour)
            self.set(x, bottom, colour)
        for y in range(top, bottom + 1):
            self.set(left, y, colour)
            self.set(right, y, colour)

    def save(self, path):
        raw = bytearray()
        for row in self.pixels:
            raw.append(0)
            for argb in row:
                raw += bytes(((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                      chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def mark(picture, element_id, rect):
    """Draws one element's key pixels (BitmapLayout's coding)."""
    left, top, right, bottom = rect
    picture.set(left, top, CORNER)
    bits = bin(element_id)[2:] if element_id else ""
    for k, bit in enumerate(bits):
        picture.set(left + 1 + k, top, ONE if bit == "1" else ZERO)
    picture.set(right, top + 1, EDGE)
    picture.set(right - 1, bottom, EDGE)


def read_layout(picture):
    """BitmapLayout's reading, for the self-check."""
    found = {}
    for y in range(picture.height):
        for x in range(picture.width):
            if picture.get(x, y) != CORNER:
                continue
            element_id, right = 0, x
            for k in range(x + 1, picture.width):
                pixel = picture.get(k, y)
                if pixel in (ONE, ZERO):
                    element_id = element_id * 2 + (1 if pixel == ONE else 0)
                if picture.get(k, y + 1) == EDGE:
                    right = k
                    break
            bottom = y
            for r in range(y + 1, picture.height):
                if picture.get(right - 1, r) == EDGE:
                    bottom = r
                    break
            found.setdefault(element_id, []).append((x, y, right, bottom))
    return found


def background():
    picture = Picture(WIDTH, BACK_HEIGHT, WHITE)
    picture.fill(ELEMENTS[254], PANEL)
    picture.fill(ELEMENTS[255], WHITE)
    # Line work: the panel outline, the display window and the meter wells.
    picture.frame(ELEMENTS[254], BLACK)
    picture.frame(ELEMENTS[255], BLACK)
    picture.frame((28, 24, 107, 100), BLACK)
    picture.frame((28, 106, 64, 119), SHADE)
    for element_id in list(range(32, 38)) + list(range(42, 48)) + list(range(52, 60)) + [26, 27]:
        picture.fill(ELEMENTS[element_id], GREY)
    # Larger elements first, so the small ones inside keep their key pixels.
    by_area = sorted(ELEMENTS.items(), key=lambda item: -(item[1][2] - item[1][0] + 1) * (item[1][3] - item[1][1] + 1))
    for element_id, rect in by_area:
        mark(picture, element_id, rect)
    return picture


def lights(lit):
    picture = Picture(WIDTH, LIGHTS_HEIGHT, WHITE)
    off = GREY
    for i in range(1, 6):
        picture.fill(ELEMENTS[i], BATTERY_GREEN if lit else off)
    for i in range(6):
        colour = RED if i == 5 else AMBER
        picture.fill(ELEMENTS[32 + i], colour if lit else off)
        picture.fill(ELEMENTS[42 + i], colour if lit else off)
    for j in range(8):
        colour = AUDIO_GREEN if j <= 3 else (AMBER if j <= 6 else AUDIO_RED)
        picture.fill(ELEMENTS[52 + j], colour if lit else off)
    for element_id in (26, 27):
        picture.fill(ELEMENTS[element_id], ANTENNA_BLUE if lit else off)
    if lit:
        # Mute: a crossed speaker; lock: a padlock.
        left, top, right, bottom = ELEMENTS[17]
        picture.fill((left + 2, top + 5, left + 5, bottom - 5), BLACK)
        for d in range(6):
            picture.set(left + 8 + d, top + 4 + d, BLACK)
            picture.set(left + 13 - d, top + 4 + d, BLACK)
        left, top, right, bottom = ELEMENTS[18]
        picture.frame((left + 3, top + 2, right - 3, top + 7), BLACK)
        picture.fill((left + 1, top + 7, right - 1, bottom - 2), BLACK)
    return picture


def main():
    back = background()
    expected = {element_id: [rect] for element_id, rect in ELEMENTS.items()}
    found = read_layout(back)
    if found != expected:
        wrong = sorted(set(found.items()) ^ set(expected.items()) if False else
                       [k for k in set(found) | set(expected) if found.get(k) != expected.get(k)])
        for k in wrong:
            print("element", k, "expected", expected.get(k), "found", found.get(k))
        return 1
    if "--check" in sys.argv:
        print("layout ok:", len(found), "elements")
        return 0
    back.save("BACK.png")
    lights(True).save("cont_on.png")
    lights(False).save("cont_off.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
