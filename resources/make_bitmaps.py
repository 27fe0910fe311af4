#!/usr/bin/env python3
"""Draws the 16-colour bitmaps of the picture buttons and the message box.

Each bitmap keeps its background in the top-left pixel (replaced by the face
colour when loaded). Run from this folder; writes bitmaps/<number>.bmp.
"""
import struct

PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, NAVY, GREY = 0, 1, 2, 4, 8
RED, LIME, BLUE, FUCHSIA, WHITE = 9, 10, 12, 13, 15
BACK = FUCHSIA


def canvas(w, h):
    return [[BACK] * w for _ in range(h)]


def write_bmp(path, pixels):
    h, w = len(pixels), len(pixels[0])
    row_bytes = ((w + 1) // 2 + 3) // 4 * 4
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for x in range(0, w, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < w else 0
            line.append(hi << 4 | lo)
        line.extend(b"\0" * (row_bytes - len(line)))
        data += line
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(data), 2835, 2835, 16, 16)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


def outline(pixels, mask, fill, edge):
    h, w = len(pixels), len(pixels[0])
    for y in range(h):
        for x in range(w):
            if not mask(x, y):
                continue
            border = any(not mask(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            pixels[y][x] = edge if border else fill


def balloon(sign):
    p = canvas(32, 32)

    def inside(x, y):
        if not (0 <= x < 32 and 0 <= y < 32):
            return False
        ellipse = ((x - 16.5) / 14.5) ** 2 + ((y - 12.5) / 11.0) ** 2 <= 1.0
        # the tail, pointing down to the left
        t = (y - 20) / 9.0
        tail = 0 <= t <= 1 and 6 + 1 * t <= x <= 13 - 7 * t
        return ellipse or tail

    outline(p, inside, WHITE, BLACK)
    for y, row in enumerate(sign):
        for x, ch in enumerate(row):
            if ch == "#":
                p[4 + y][12 + x] = BLUE
    return p


INFO_SIGN = [
    "...##...",
    "...##...",
    "........",
    "..###...",
    "...##...",
    "...##...",
    "...##...",
    "...##...",
    "...##...",
    "...##...",
    "..####..",
]
QUESTION_SIGN = [
    "..####..",
    ".##..##.",
    ".##..##.",
    ".....##.",
    "....##..",
    "...##...",
    "...##...",
    "........",
    "...##...",
    "...##...",
    "........",
]


def error_disc():
    p = canvas(32, 32)

    def inside(x, y):
        return 0 <= x < 32 and 0 <= y < 32 and (x - 15.5) ** 2 + (y - 15.5) ** 2 <= 14.6 ** 2

    outline(p, inside, RED, MAROON)
    for y in range(32):
        for x in range(32):
            dx, dy = x - 15.5, y - 15.5
            near = abs(dx - dy) <= 1.6 or abs(dx + dy) <= 1.6
            if near and abs(dx) <= 7 and abs(dy) <= 7:
                p[y][x] = WHITE
    return p


def triangle(p, x0, left, color, top=1):
    """A 5-wide, 9-high triangle with its point to the left or right."""
    for i in range(9):
        w = 5 - abs(4 - i)
        for k in range(w):
            x = x0 + (4 - k) if left else x0 + k
            p[top + i][x] = color


def bar(p, x0, color, top=1):
    for i in range(9):
        p[top + i][x0] = color
        p[top + i][x0 + 1] = color


def shape_pixels(kind):
    """The black shape of a page button, as (width, list of (x, y))."""
    w = 14 if kind in ("mini", "maxi") else 12
    p = canvas(w, 11)
    if kind == "mini":
        bar(p, 1, BLACK)
        triangle(p, 3, True, BLACK)
        triangle(p, 8, True, BLACK)
    elif kind == "less":
        triangle(p, 1, True, BLACK)
        triangle(p, 6, True, BLACK)
    elif kind == "more":
        triangle(p, 1, False, BLACK)
        triangle(p, 6, False, BLACK)
    else:
        triangle(p, 1, False, BLACK)
        triangle(p, 6, False, BLACK)
        bar(p, 11, BLACK)
    return p


def embossed(shape):
    """The grey engraved look: the shape in grey over a white copy one pixel
    down and to the right, two pixels wider than the black one."""
    h, w = len(shape), len(shape[0])
    p = canvas(w + 2, h)
    cells = [(x, y) for y in range(h) for x in range(w) if shape[y][x] != BACK]
    for x, y in cells:
        if y + 1 < h:
            p[y + 1][x + 2] = WHITE
    for x, y in cells:
        p[y][x + 1] = GREY
    return p


def ball(fill, edge):
    p = canvas(13, 13)

    def inside(x, y):
        return 0 <= x < 13 and 0 <= y < 13 and (x - 6) ** 2 + (y - 6) ** 2 <= 6.3 ** 2

    outline(p, inside, fill, edge)
    for x, y in ((4, 3), (3, 4), (4, 4), (5, 3)):
        p[y][x] = WHITE
    return p


def main():
    bitmaps = {1: balloon(INFO_SIGN), 2: balloon(QUESTION_SIGN), 3: error_disc()}
    for number, kind in ((10, "mini"), (20, "less"), (30, "more"), (40, "maxi")):
        black = shape_pixels(kind)
        bitmaps[number] = embossed(black)
        bitmaps[number + 1] = black
    bitmaps[50] = ball(RED, MAROON)
    bitmaps[51] = ball(LIME, GREEN)
    for number, pixels in bitmaps.items():
        write_bmp(f"bitmaps/{number}.bmp", pixels)


if __name__ == "__main__":
    main()
