#!/usr/bin/env python3
"""Draws the launcher's logo and the program icon as 32x32 XPM files: a grey
box seen in perspective with a dark red double-diamond figure on its front."""

SIZE = 32
COLOURS = {
    ' ': 'None',
    'k': '#202020',  # edges
    't': '#D8D8D8',  # top face
    'f': '#A8A8A8',  # front face
    's': '#787878',  # side face
    'r': '#800000',  # figure
    'h': '#C04040',  # figure highlight
}


def inside(poly, x, y):
    """Even-odd test of the pixel centre against a polygon."""
    px, py = x + 0.5, y + 0.5
    hit = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % len(poly)]
        if (y1 > py) != (y2 > py):
            if px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
    return hit


def draw():
    grid = [[' '] * SIZE for _ in range(SIZE)]

    def fill(poly, c):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(poly, x, y):
                    grid[y][x] = c

    front = [(2, 10), (22, 10), (22, 30), (2, 30)]
    top = [(2, 10), (10, 2), (30, 2), (22, 10)]
    side = [(22, 10), (30, 2), (30, 22), (22, 30)]
    fill(top, 't')
    fill(side, 's')
    fill(front, 'f')
    # Two diamonds side by side, overlapping in the middle of the front.
    fill([(8, 13), (13, 20), (8, 27), (3, 20)], 'r')
    fill([(16, 13), (21, 20), (16, 27), (11, 20)], 'r')
    fill([(8, 16), (10, 20), (8, 24), (6, 20)], 'h')
    fill([(16, 16), (18, 20), (16, 24), (14, 20)], 'h')
    for x in range(2, 23):
        grid[10][x] = grid[30 - 1][x] = 'k'
    for y in range(10, 30):
        grid[y][2] = grid[y][22] = 'k'
    for i in range(9):
        grid[10 - i][2 + i] = grid[10 - i][22 + i] = 'k'
    for x in range(10, 31):
        grid[2][x] = 'k'
    for y in range(2, 23):
        grid[y][30] = 'k'
    for i in range(9):
        grid[29 - i][22 + i] = 'k'
    return grid


def xpm(name, grid):
    lines = ['/* XPM */', f'static const char *{name}[] = {{',
             f'"{SIZE} {SIZE} {len(COLOURS)} 1",']
    lines += [f'"{c} c {v}",' for c, v in COLOURS.items()]
    lines += [f'"{"".join(row)}",' for row in grid]
    lines[-1] = lines[-1].rstrip(',')
    lines.append('};')
    return '\n'.join(lines) + '\n'


if __name__ == '__main__':
    picture = draw()
    with open('logo.xpm', 'w') as out:
        out.write(xpm('logo', picture))
