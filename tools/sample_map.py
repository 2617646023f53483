#!/usr/bin/env python3
"""Draws Glidara's sample map "Sample Mifflin": the ridge country of central Pennsylvania
around Mifflin County, with its definition (.ini), status-grid marks (.bin) and turnpoints
(.dat).

The picture is plate carree (longitude linear in the column, latitude linear in the row), as
the program's geo transform assumes, 1000 x 700 pixels, geo-referenced by its corners:
pixel (0, 0) is 41.0 N 78.3 W and pixel (998, 698) is 40.3 N 77.0 W (the program's
drawable area is the picture less a one-pixel border on each side).

Sources:
  rivers and borders  GSHHG full resolution (public domain), read through GMT's "gmt coast"
                      (Debian packages gmt, gmt-gshhg-full; tools/install-generator-deps.sh)
  ridges              our own list below: crest lines traced approximately, a few points per
                      ridge; no elevation data is available on the build machines
  towns, airfields    our own list below, positions from public gazetteer and airport data,
                      rounded; elevations in feet are approximate

Usage: tools/sample_map.py [output folder, default data/]
"""

import math
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from font5x7 import GLYPHS, text_width  # noqa: E402

NAME = "Sample Mifflin"
WIDTH, HEIGHT = 1000, 700
TOP, LEFT, BOTTOM, RIGHT = 41.0, -78.3, 40.3, -77.0
BR_COL, BR_ROW = WIDTH - 2, HEIGHT - 2
LON_PER_PIXEL = (RIGHT - LEFT) / BR_COL
LAT_PER_PIXEL = (TOP - BOTTOM) / BR_ROW

VALLEY = (234, 230, 206)
RIDGE_EDGE = (186, 198, 150)
RIDGE = (128, 156, 100)
RIVER = (64, 112, 196)
BORDER = (150, 60, 150)
TOWN = (150, 30, 30)
AIRFIELD = (20, 20, 20)
LABEL = (50, 50, 50)

# Ridge crests, south-west to north-east, (lat, lon), with the point whose label is drawn.
RIDGES = {
    "ALLEGHENY FRONT": ([(40.60, -78.36), (40.68, -78.28), (40.75, -78.18), (40.81, -78.08),
                         (40.87, -78.01), (40.94, -77.92), (41.01, -77.83)], 4),
    "BALD EAGLE MTN": ([(40.62, -78.26), (40.70, -78.15), (40.78, -78.03), (40.85, -77.93),
                        (40.92, -77.82), (40.97, -77.73), (41.03, -77.62)], 5),
    "TUSSEY MTN": ([(40.45, -78.22), (40.55, -78.07), (40.64, -77.97), (40.71, -77.88),
                    (40.75, -77.78), (40.79, -77.67), (40.83, -77.55), (40.88, -77.40),
                    (40.92, -77.25)], 6),
    "STONE MTN": ([(40.52, -78.00), (40.58, -77.88), (40.63, -77.79), (40.67, -77.72),
                   (40.72, -77.63)], 1),
    "JACKS MTN": ([(40.38, -77.90), (40.45, -77.80), (40.52, -77.70), (40.58, -77.62),
                   (40.63, -77.55), (40.68, -77.45), (40.74, -77.32), (40.80, -77.18),
                   (40.86, -77.02)], 6),
    "SHADE MTN": ([(40.55, -77.52), (40.59, -77.44), (40.63, -77.35), (40.67, -77.25),
                   (40.71, -77.12), (40.74, -77.00)], 4),
    "TUSCARORA MTN": ([(40.30, -77.72), (40.36, -77.60), (40.42, -77.48), (40.47, -77.37),
                       (40.52, -77.24), (40.57, -77.10)], 3),
}

# Towns: name, lat, lon.
TOWNS = [
    ("LEWISTOWN", 40.5992, -77.5714),
    ("STATE COLLEGE", 40.7934, -77.8600),
    ("BELLEFONTE", 40.9134, -77.7783),
    ("HUNTINGDON", 40.4848, -78.0103),
    ("MOUNT UNION", 40.3845, -77.8822),
    ("BELLEVILLE", 40.6048, -77.7261),
    ("REEDSVILLE", 40.6626, -77.5950),
    ("MILROY", 40.7137, -77.5858),
    ("MIFFLINTOWN", 40.5698, -77.3969),
    ("TYRONE", 40.6706, -78.2386),
    ("PORT MATILDA", 40.7992, -78.0514),
    ("CENTRE HALL", 40.8473, -77.6861),
    ("BOALSBURG", 40.7759, -77.7925),
]

# Turnpoints: number, lat, lon, elevation in feet, attributes, name. Airfields are landable
# turnpoints; the Mifflin County airport is home.
TURNPOINTS = [
    (1, 40.6772, -77.6264, 819, "TSFAH", "Mifflin County Airport"),
    (2, 40.8494, -77.8497, 1239, "TA", "University Park Airport"),
    (3, 40.8842, -78.0872, 1948, "TA", "Mid-State Airport"),
    (4, 40.8710, -77.9830, 1010, "TL", "Ridge Soaring Gliderport"),
    (5, 40.5992, -77.5714, 500, "T", "Lewistown"),
    (6, 40.7934, -77.8600, 1150, "T", "State College"),
    (7, 40.4848, -78.0103, 630, "T", "Huntingdon"),
    (8, 40.6048, -77.7261, 790, "T", "Belleville"),
    (9, 40.5698, -77.3969, 470, "T", "Mifflintown"),
    (10, 40.6706, -78.2386, 900, "T", "Tyrone"),
    (11, 40.9134, -77.7783, 750, "T", "Bellefonte"),
    (12, 40.3845, -77.8822, 620, "T", "Mount Union"),
    (13, 40.7137, -77.5858, 780, "T", "Milroy"),
    (14, 40.8473, -77.6861, 1130, "T", "Centre Hall"),
]


def to_pixel(lat, lon):
    return (lon - LEFT) / LON_PER_PIXEL, (TOP - lat) / LAT_PER_PIXEL


class Picture:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(colour) * (width * height))

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            at = 3 * (y * self.width + x)
            self.pixels[at:at + 3] = bytes(colour)

    def thick_line(self, points, radius, colour):
        """Every pixel within `radius` of the polyline through `points` (pixel coordinates)."""
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            dx, dy = x1 - x0, y1 - y0
            length2 = dx * dx + dy * dy or 1e-9
            for y in range(int(min(y0, y1) - radius) - 1, int(max(y0, y1) + radius) + 2):
                for x in range(int(min(x0, x1) - radius) - 1, int(max(x0, x1) + radius) + 2):
                    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
                    if math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= radius:
                        self.put(x, y, colour)

    def text(self, x, y, text, colour, halo=VALLEY):
        for pass_colour, offsets in ((halo, [(-1, 0), (1, 0), (0, -1), (0, 1)]),
                                     (colour, [(0, 0)])):
            for ox, oy in offsets:
                for k, ch in enumerate(text):
                    for row, bits in enumerate(GLYPHS.get(ch, GLYPHS[" "])):
                        for col, bit in enumerate(bits):
                            if bit == "1":
                                self.put(x + 6 * k + col + ox, y + row + oy, pass_colour)

    def bmp(self):
        row_size = (3 * self.width + 3) // 4 * 4
        body = bytearray()
        for y in range(self.height - 1, -1, -1):
            row = bytearray()
            for x in range(self.width):
                at = 3 * (y * self.width + x)
                r, g, b = self.pixels[at:at + 3]
                row += bytes((b, g, r))
            body += row + bytes(row_size - len(row))
        header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(body),
                           3780, 3780, 0, 0)
        return header + info + bytes(body)


def gshhg_lines(option):
    """Polylines of GSHHG features from "gmt coast" (option -Ia for rivers, -N1/-N2 borders)."""
    region = f"-R{LEFT - 0.5}/{RIGHT + 0.5}/{BOTTOM - 0.5}/{TOP + 0.5}"
    with tempfile.TemporaryDirectory() as scratch:  # GMT leaves a history file behind
        result = subprocess.run(["gmt", "coast", region, option, "-Df", "-M"], cwd=scratch,
                                capture_output=True, text=True, check=True)
    lines, current, level = [], None, 0
    for raw in result.stdout.splitlines():
        if raw.startswith(">"):
            words = raw.split()
            level = int(words[-1]) if "Level" in raw and words[-1].isdigit() else 0
            current = []
            lines.append((level, current))
        elif raw.strip() and current is not None:
            lon, lat = map(float, raw.split()[:2])
            current.append(to_pixel(lat, lon))
    return lines


def dm(value, degree_digits, positive, negative):
    letter = positive if value >= 0 else negative
    value = abs(value)
    degrees = int(value)
    minutes = (value - degrees) * 60
    return f"{degrees:0{degree_digits}d}:{minutes:06.3f}{letter}"


def ini_lines():
    ones15, ones16 = "1" * 15, "1" * 16
    values = [
        ("mapTLlat", "41.0000"), ("mapTLlon", "-78.3000"), ("mapBRlat", "40.3000"),
        ("mapBRlon", "-77"), ("mapTLlatYpos", "0"), ("mapTLlonXpos", "0"),
        ("mapBRlatYpos", str(BR_ROW)), ("mapBRlonXpos", str(BR_COL)), ("GetRegion", "NE"),
        ("CircleRad", "4"), ("MapZuluOffset", "-5"), ("DataFontsize", "7"),
        ("AddedParameter", "0"), ("SliderLeft", "1"), ("SliderTop", "30"), ("TPdiam", "1.25"),
        ("MapX", "0"), ("MapY", "0"), ("HSCols", ones15), ("HSRows", ones16),
        ("HSCols1", ones15), ("HSRows1", ones16), ("HSCols2", ones15), ("HSRows2", ones16),
        ("TPstcol", "65535"), ("TPfsize", "6.5"), ("TPinc", "20"), ("TPdw", "1"),
    ]
    return "".join(f"{key} = {value}\r\n" for key, value in values)


def dat_lines():
    out = []
    for number, lat, lon, elevation, attributes, name in TURNPOINTS:
        out.append(f"{number},{dm(lat, 2, 'N', 'S')},{dm(lon, 3, 'E', 'W')},{elevation}F,"
                   f"{attributes},{name}\r\n")
    return "".join(out)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data")
    os.makedirs(folder, exist_ok=True)
    picture = Picture(WIDTH, HEIGHT, VALLEY)

    ridge_pixels = {name: [to_pixel(lat, lon) for lat, lon in points]
                    for name, (points, _) in RIDGES.items()}
    for points in ridge_pixels.values():
        picture.thick_line(points, 9, RIDGE_EDGE)
    for points in ridge_pixels.values():
        picture.thick_line(points, 5, RIDGE)

    for option in ("-N1", "-N2"):
        for _, points in gshhg_lines(option):
            picture.thick_line(points, 1.0, BORDER)
    for level, points in gshhg_lines("-Ia"):
        picture.thick_line(points, 1.6 if level <= 2 else 1.0, RIVER)

    for name, (_, label_at) in RIDGES.items():
        x, y = ridge_pixels[name][label_at]
        picture.text(int(x) + 10, int(y) + 4, name, (70, 90, 50))

    for name, lat, lon in TOWNS:
        x, y = (int(round(v)) for v in to_pixel(lat, lon))
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                picture.put(x + dx, y + dy, TOWN)
        picture.text(x + 5, y - 3, name, LABEL)
    for number, lat, lon, _, attributes, _ in TURNPOINTS:
        if "A" in attributes or "L" in attributes:
            x, y = (int(round(v)) for v in to_pixel(lat, lon))
            for d in range(-5, 6):
                picture.put(x + d, y, AIRFIELD)
                picture.put(x, y + d, AIRFIELD)

    picture.text(6, HEIGHT - 24, "SAMPLE MIFFLIN - CENTRAL PENNSYLVANIA", LABEL)
    picture.text(6, HEIGHT - 12, "RIVERS GSHHG. RIDGES TOWNS AIRFIELDS GLIDARA LIST", LABEL)

    files = {
        NAME + ".bmp": picture.bmp(),
        NAME + ".ini": ini_lines().encode("ascii"),
        NAME + ".bin": bytes(544),
        NAME + ".dat": dat_lines().encode("ascii"),
    }
    for file_name, content in files.items():
        with open(os.path.join(folder, file_name), "wb") as out:
            out.write(content)
        print(f"{file_name}: {len(content)} bytes")


if __name__ == "__main__":
    main()
