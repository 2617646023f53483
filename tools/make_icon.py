#!/usr/bin/env python3
"""Draws Glidara's application icon: a glider seen from above, flying over a row of forecast
circles, on a sky-blue tile. Writes packaging/glidara.svg and the PNG sizes a desktop looks for
(packaging/icons/glidara-<size>.png) from the same shapes, with the standard library only, so the
pictures are the same on every machine.

    python3 tools/make_icon.py
"""

import math
import pathlib
import struct
import zlib

VIEW = 256
SIZES = (16, 32, 48, 64, 128, 256)
SKY_TOP = (159, 211, 255)
SKY_BOTTOM = (42, 111, 201)
OUTLINE = (27, 27, 27)
GLIDER = (255, 255, 255)
TILE = (8, 8, 240, 240, 44)  # x, y, width, height, corner radius
CIRCLES = [(64, 198, 30, (58, 209, 74)), (128, 198, 30, (255, 226, 58)), (192, 198, 30, (255, 74, 58))]
CIRCLE_OUTLINE = 4
# The glider from above: wing, fuselage and tailplane, each a polygon.
GLIDER_PARTS = [
    [(14, 98), (128, 88), (242, 98), (242, 106), (128, 102), (14, 106)],
    [(122, 72), (128, 56), (134, 72), (132, 162), (124, 162)],
    [(98, 152), (158, 152), (158, 161), (98, 161)],
]


def svg():
    x, y, w, h, r = TILE
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
        '  <title>Glidara</title>',
        '  <defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">',
        '    <stop offset="0" stop-color="#%02x%02x%02x"/>' % SKY_TOP,
        '    <stop offset="1" stop-color="#%02x%02x%02x"/>' % SKY_BOTTOM,
        '  </linearGradient></defs>',
        f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="url(#sky)"/>',
    ]
    for cx, cy, cr, colour in CIRCLES:
        parts.append(f'  <circle cx="{cx}" cy="{cy}" r="{cr - CIRCLE_OUTLINE / 2}" fill="#%02x%02x%02x"'
                     % colour + f' stroke="#%02x%02x%02x" stroke-width="{CIRCLE_OUTLINE}"/>' % OUTLINE)
    for polygon in GLIDER_PARTS:
        points = " ".join(f"{px},{py}" for px, py in polygon)
        parts.append(f'  <polygon points="{points}" fill="#%02x%02x%02x"/>' % GLIDER)
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def inside_polygon(px, py, polygon):
    inside = False
    n = len(polygon)
    for a in range(n):
        x1, y1 = polygon[a]
        x2, y2 = polygon[(a + 1) % n]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def inside_tile(px, py):
    x, y, w, h, r = TILE
    if not (x <= px <= x + w and y <= py <= y + h):
        return False
    cx = min(max(px, x + r), x + w - r)
    cy = min(max(py, y + r), y + h - r)
    return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def sample(px, py):
    """Colour and opacity (0 or 1) of one point of the 256-unit picture."""
    if not inside_tile(px, py):
        return (0, 0, 0), 0.0
    t = (py - TILE[1]) / TILE[3]
    colour = tuple(a + (b - a) * t for a, b in zip(SKY_TOP, SKY_BOTTOM))
    for cx, cy, cr, fill in CIRCLES:
        d = math.hypot(px - cx, py - cy)
        if d <= cr:
            colour = OUTLINE if d > cr - CIRCLE_OUTLINE else fill
    for polygon in GLIDER_PARTS:
        if inside_polygon(px, py, polygon):
            colour = GLIDER
    return colour, 1.0


def render(size, grid=4):
    rows = []
    scale = VIEW / size
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            r = g = b = a = 0.0
            for sj in range(grid):
                for si in range(grid):
                    colour, alpha = sample((i + (si + 0.5) / grid) * scale, (j + (sj + 0.5) / grid) * scale)
                    r += colour[0] * alpha
                    g += colour[1] * alpha
                    b += colour[2] * alpha
                    a += alpha
            n = grid * grid
            pixel = (r / a, g / a, b / a) if a else (0, 0, 0)
            row += bytes(int(round(c)) for c in pixel) + bytes([int(round(255 * a / n))])
        rows.append(bytes(row))
    return png(size, size, b"".join(rows))


def png(width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "packaging"
    (out / "icons").mkdir(parents=True, exist_ok=True)
    (out / "glidara.svg").write_text(svg())
    for size in SIZES:
        (out / "icons" / f"glidara-{size}.png").write_bytes(render(size))


if __name__ == "__main__":
    main()
