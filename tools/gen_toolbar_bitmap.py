#!/usr/bin/env python3
"""Draws the toolbar strip, bitmap 147: 217 x 69 pixels, 24 bits, on magenta (the mask colour).

Usage: gen_toolbar_bitmap.py OUT_CPP [--bmp BMP_FILE]

Nine 24 x 24 pictures stand side by side in the top rows, in the order of the toolbar's buttons:
horizon sky, star chart, orbits, web page, donation, manual, search, invitation and about. Shapes
are sampled 4 x 4 per pixel; a pixel takes a shape's colour where the shape covers at least half of
a bare pixel and blends with what is already drawn elsewhere, so the outline against the mask stays
crisp and no pixel comes near magenta by accident. The C++ file holds the BMP file's bytes.
"""
import argparse
import math
import sys

WIDTH, HEIGHT, SIDE = 217, 69, 24
MAGENTA = (255, 0, 255)
SUB = 4


class Icon:
    """One 24 x 24 picture: None where the mask colour shows."""

    def __init__(self):
        self.px = [[None] * SIDE for _ in range(SIDE)]

    def paint(self, inside, colour):
        """Paints the shape given by inside(x, y) (pixel units, y down) in colour (a tuple or a function)."""
        for y in range(SIDE):
            for x in range(SIDE):
                hits = 0
                for sy in range(SUB):
                    for sx in range(SUB):
                        if inside(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB):
                            hits += 1
                if hits == 0:
                    continue
                c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                cover = hits / (SUB * SUB)
                old = self.px[y][x]
                if old is None:
                    if cover >= 0.5:
                        self.px[y][x] = c
                else:
                    self.px[y][x] = tuple(round(o + (n - o) * cover) for o, n in zip(old, c))

    def dot(self, x, y, colour):
        self.px[y][x] = colour


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def ellipse_ring(cx, cy, a, b, w):
    def inside(x, y):
        d = math.hypot((x - cx) / a, (y - cy) / b)
        return abs(d - 1.0) * min(a, b) <= w / 2
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def segment(x0, y0, x1, y1, w):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= w / 2
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


def horizon_sky():
    icon = Icon()
    icon.paint(disc(12, 13, 11), lambda x, y: (10, 20 + int(3 * y), 70 + int(5 * y)))
    icon.paint(both(disc(12, 13, 11), rect(0, 16, 24, 24)), (40, 140, 50))
    icon.paint(both(ring(12, 13, 10.2, 11), rect(0, 0, 24, 16)), (150, 170, 230))
    for x, y in ((8, 6), (14, 5), (17, 9), (6, 11), (11, 10)):
        icon.dot(x, y, (255, 240, 120))
    icon.paint(polygon([(4, 17), (8, 13), (11, 17)]), (25, 100, 35))
    return icon


def star_chart():
    icon = Icon()
    icon.paint(rect(1, 3, 23, 21), (15, 25, 80))
    for x in (6, 12, 18):
        icon.paint(rect(x, 3, x + 1, 21), (50, 80, 150))
    for y in (8, 14):
        icon.paint(rect(1, y, 23, y + 1), (50, 80, 150))
    stars = ((4, 6), (9, 10), (14, 7), (19, 11), (16, 17))
    for (x0, y0), (x1, y1) in zip(stars, stars[1:]):
        icon.paint(segment(x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5, 0.8), (120, 170, 255))
    for x, y in stars:
        icon.paint(disc(x + 0.5, y + 0.5, 1.3), (255, 255, 255))
    return icon


def orbits():
    icon = Icon()
    icon.paint(ellipse_ring(12, 12, 11, 7, 1.0), (140, 140, 160))
    icon.paint(ellipse_ring(12, 12, 6.5, 4, 1.0), (140, 140, 160))
    icon.paint(disc(12, 12, 2.8), (255, 200, 0))
    icon.paint(disc(12, 12, 1.6), (255, 250, 150))
    icon.paint(disc(18.3, 9.8, 1.8), (40, 110, 230))
    icon.paint(disc(3.5, 16.5, 1.6), (210, 60, 30))
    return icon


def web():
    icon = Icon()
    icon.paint(disc(12, 12, 10.5), lambda x, y: (30, 90 + int(4 * y), 200))
    icon.paint(polygon([(6, 6), (11, 5), (12, 9), (9, 12), (7, 11)]), (60, 160, 60))
    icon.paint(polygon([(13, 12), (18, 11), (19, 16), (15, 20), (13, 16)]), (60, 160, 60))
    icon.paint(ellipse_ring(12, 12, 4.5, 10.5, 0.8), (220, 235, 255))
    icon.paint(both(disc(12, 12, 10.5), rect(1.5, 11.6, 22.5, 12.4)), (220, 235, 255))
    icon.paint(ring(12, 12, 9.8, 10.6), (20, 50, 120))
    return icon


def donate():
    icon = Icon()
    def heart(x, y):
        u, v = (x - 12) / 7.5, (11 - y) / 7.5
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    icon.paint(heart, lambda x, y: (240 - int(3 * y), 30, 50))
    icon.paint(both(heart, disc(8, 7, 2)), (255, 150, 160))
    return icon


def manual():
    icon = Icon()
    icon.paint(polygon([(4, 3), (18, 3), (20, 5), (20, 21), (6, 21), (4, 19)]), (30, 70, 170))
    icon.paint(rect(6, 19, 20, 21), (245, 245, 235))
    icon.paint(rect(4, 3, 6, 19), (20, 45, 120))
    icon.paint(ring(13, 9, 2.2, 3.5), (255, 220, 60))
    icon.paint(rect(9, 9, 12, 13), (30, 70, 170))
    icon.paint(rect(12, 11.5, 14, 14.5), (255, 220, 60))
    icon.paint(disc(13, 16.5, 1.1), (255, 220, 60))
    return icon


def search():
    icon = Icon()
    icon.paint(segment(14, 14, 21, 21, 3.5), (120, 70, 30))
    icon.paint(disc(10, 10, 7.5), (170, 210, 240))
    icon.paint(ring(10, 10, 6, 8), (90, 90, 100))
    icon.paint(disc(8, 8, 1.6), (240, 250, 255))
    return icon


def invite():
    icon = Icon()
    icon.paint(rect(2, 6, 22, 20), (250, 250, 240))
    icon.paint(segment(2.5, 6.5, 12, 14, 1.1), (120, 120, 140))
    icon.paint(segment(21.5, 6.5, 12, 14, 1.1), (120, 120, 140))
    for x0, y0, x1, y1 in ((2, 6, 22, 7), (2, 19, 22, 20), (2, 6, 3, 20), (21, 6, 22, 20)):
        icon.paint(rect(x0, y0, x1, y1), (100, 100, 120))
    star = [(19 + (4 if k % 2 == 0 else 1.7) * math.cos(math.radians(-90 + 36 * k)),
             5 + (4 if k % 2 == 0 else 1.7) * math.sin(math.radians(-90 + 36 * k))) for k in range(10)]
    icon.paint(polygon(star), (255, 200, 0))
    return icon


def about():
    icon = Icon()
    icon.paint(disc(12, 12, 10.5), lambda x, y: (40, 100 + int(3 * y), 210))
    icon.paint(ring(12, 12, 9.7, 10.5), (20, 60, 140))
    icon.paint(disc(12, 6.8, 1.7), (255, 255, 255))
    icon.paint(rect(10.5, 9.5, 13.5, 18), (255, 255, 255))
    icon.paint(rect(9.5, 16.5, 14.5, 18), (255, 255, 255))
    return icon


PICTURES = [horizon_sky, star_chart, orbits, web, donate, manual, search, invite, about]


def strip():
    """Rows of (r, g, b), top row first."""
    rows = [[MAGENTA] * WIDTH for _ in range(HEIGHT)]
    for i, draw in enumerate(PICTURES):
        icon = draw()
        for y in range(SIDE):
            for x in range(SIDE):
                c = icon.px[y][x]
                if c is not None:
                    if c == MAGENTA:
                        c = (254, 0, 255)
                    rows[y][i * SIDE + x] = c
    return rows


def bmp_bytes(rows):
    stride = (WIDTH * 3 + 3) // 4 * 4
    image = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        image += line
    header = b"BM" + (54 + len(image)).to_bytes(4, "little") + bytes(4) + (54).to_bytes(4, "little")
    info = b"".join([
        (40).to_bytes(4, "little"), WIDTH.to_bytes(4, "little"), HEIGHT.to_bytes(4, "little"),
        (1).to_bytes(2, "little"), (24).to_bytes(2, "little"), bytes(4), len(image).to_bytes(4, "little"),
        (2835).to_bytes(4, "little"), (2835).to_bytes(4, "little"), bytes(8)])
    return header + info + bytes(image)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out_cpp")
    parser.add_argument("--bmp")
    args = parser.parse_args()
    data = bmp_bytes(strip())
    if args.bmp:
        with open(args.bmp, "wb") as f:
            f.write(data)
    lines = [", ".join(str(b) for b in data[i:i + 24]) for i in range(0, len(data), 24)]
    with open(args.out_cpp, "w") as f:
        f.write("// Generated by tools/gen_toolbar_bitmap.py; do not edit.\n\n")
        f.write("#include <cstddef>\n\n")
        f.write("extern const unsigned char kToolbarStripBmp[] = {\n" + ",\n".join(lines) + "\n};\n")
        f.write(f"extern const std::size_t kToolbarStripBmpSize = {len(data)};\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
