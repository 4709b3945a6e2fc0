#!/usr/bin/env python3
"""Draws the two Moon pictures of the moon pane (bitmaps 132 and 170: 120 x 120, 8-bit grey, the full
disc on near black; 170 is 132 turned by 180 degrees) and writes them as BMP bytes in a C++ source.
Called as gen_moon_bitmaps.py DATA_DIR OUT_DIR (DATA_DIR is not read)."""
import math
import struct
import sys
from pathlib import Path

OUTPUT_DIR = "res/generated"
SIZE = 120
CENTRE = 60.0
RADIUS = 60.0
BACKGROUND = 4

# Dark plains (centre x, centre y, half axes, darkening) and bright craters (x, y, radius, gain),
# in picture pixels of the northern view: north up, east of the sky to the left.
MARIA = [
    (40, 38, 17, 13, 55), (62, 36, 10, 9, 50), (72, 52, 11, 9, 48), (95, 43, 8, 7, 60),
    (28, 62, 16, 22, 45), (58, 62, 9, 7, 35), (80, 66, 8, 11, 42), (45, 80, 12, 7, 38),
    (70, 80, 7, 5, 30),
]
CRATERS = [
    (55, 103, 4, 60), (40, 56, 3, 40), (25, 40, 2, 35), (85, 90, 3, 30), (66, 95, 2, 25),
    (35, 95, 3, 20), (90, 25, 2, 25),
]


def grey_at(x: int, y: int) -> int:
    px, py = x + 0.5, y + 0.5
    dx, dy = px - CENTRE, py - CENTRE
    r2 = dx * dx + dy * dy
    if r2 > RADIUS * RADIUS:
        return BACKGROUND
    # Limb darkening, then the plains and the rays of the bright craters.
    level = 120.0 + 85.0 * math.sqrt(1.0 - r2 / (RADIUS * RADIUS))
    for mx, my, ax, ay, dark in MARIA:
        t = ((px - mx) / ax) ** 2 + ((py - my) / ay) ** 2
        if t < 1.0:
            level -= dark * (1.0 - t * t)
    for cx, cy, cr, gain in CRATERS:
        d = math.hypot(px - cx, py - cy)
        if d < cr:
            level += gain
        elif d < cr * 3:
            level += gain * 0.25 * (cr * 3 - d) / (cr * 2)
    # A fixed fine grain so the surface is not flat.
    level += ((x * 7 + y * 13) % 11 - 5) * 1.2
    return max(20, min(250, int(level)))


def picture(turned: bool) -> bytes:
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            sx, sy = (SIZE - 1 - x, SIZE - 1 - y) if turned else (x, y)
            row.append(grey_at(sx, sy))
        rows.append(bytes(row))
    palette = b"".join(bytes((g, g, g, 0)) for g in range(256))
    pixels = b"".join(reversed(rows))  # bottom-up, 120 bytes is already a multiple of 4
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 0, len(pixels), 2835, 2835, 256, 256)
    return header + info + palette + pixels


def c_array(name: str, data: bytes) -> str:
    lines = []
    for i in range(0, len(data), 24):
        lines.append("    " + ", ".join(f"0x{b:02x}" for b in data[i:i + 24]) + ",")
    return f"const unsigned char {name}[{len(data)}] = {{\n" + "\n".join(lines) + "\n};\n"


def main() -> int:
    out_dir = Path(sys.argv[2])
    out_dir.mkdir(parents=True, exist_ok=True)
    text = ("// Made by tools/gen_moon_bitmaps.py; do not edit.\n"
            "#include \"res/MoonBitmaps.h\"\n\n"
            "#include \"platform/gdi/CBitmap.h\"\n\n"
            "namespace {\n\n"
            + c_array("kMoonNorth", picture(False)) + "\n"
            + c_array("kMoonSouth", picture(True)) + "\n"
            "} // namespace\n\n"
            "void KpRegisterMoonBitmaps()\n{\n"
            "    RegisterBitmapResource(132, kMoonNorth, sizeof(kMoonNorth));\n"
            "    RegisterBitmapResource(170, kMoonSouth, sizeof(kMoonSouth));\n"
            "}\n")
    (out_dir / "MoonBitmaps.cpp").write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
