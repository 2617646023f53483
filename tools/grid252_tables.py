#!/usr/bin/env python3
"""Writes the grid builder's text inputs for the 20 km Lambert-conformal model grid.

The grid is NCEP grid 252: 301 x 225 points, point (1,1) at 16.281 N 126.138 W in the
south-west corner, X west to east and Y south to north, 20.317625 km spacing, orientation
95 W, one tangent standard parallel at 25 N, on a sphere of radius 6371.229 km.

Output, in the folder given (default: the current one):
  RUC20kmlatlon.txt  all latitudes, then all longitudes, degrees east positive
  20kmtopo.txt       model terrain in metres; no terrain is known here, so every value is 0
With --ocean-tiles it also writes four one-sample GTOPO30 tiles of ocean (with .hdr files),
so that the builder makes a table whose elevation planes honestly say "no land known".

Both tables hold 15 values to a line in fields of 8 characters, rows Y = 1..225 outer and
columns X = 1..301 inner, each line ended by one line feed.
"""

import argparse
import math
import os
import struct

NX, NY = 301, 225
LA1, LO1 = 16.281, -126.138
DX_KM = 20.317625
LOV = -95.0
LATIN = 25.0
RADIUS_KM = 6371.229


class Lambert:
    def __init__(self):
        phi1 = math.radians(LATIN)
        self.n = math.sin(phi1)
        self.f = math.cos(phi1) * math.tan(math.pi / 4 + phi1 / 2) ** self.n / self.n
        self.x1, self.y1 = self.forward(LA1, LO1)

    def forward(self, lat, lon):
        rho = RADIUS_KM * self.f / math.tan(math.pi / 4 + math.radians(lat) / 2) ** self.n
        theta = self.n * math.radians(lon - LOV)
        return rho * math.sin(theta), -rho * math.cos(theta)

    def point(self, x, y):
        """Latitude and longitude in degrees of grid point (x, y), counted from 1."""
        px = self.x1 + (x - 1) * DX_KM
        py = self.y1 + (y - 1) * DX_KM
        rho = math.hypot(px, py)
        theta = math.atan2(px, -py)
        lon = LOV + math.degrees(theta / self.n)
        lat = math.degrees(2 * math.atan((RADIUS_KM * self.f / rho) ** (1 / self.n)) - math.pi / 2)
        return lat, lon


def field(value):
    """The value in 8 characters, with as many decimals as fit."""
    for decimals in (4, 3, 2):
        text = f"{value:8.{decimals}f}"
        if len(text) == 8:
            return text
    raise ValueError(value)


def write_table(path, values):
    with open(path, "w", newline="\n") as out:
        for start in range(0, len(values), 15):
            out.write("".join(field(v) for v in values[start:start + 15]) + "\n")


def write_ocean_tiles(folder):
    tiles = {"w140n90": (-139.995833, 89.995833), "w100n90": (-99.995833, 89.995833),
             "w100n40": (-99.995833, 39.995833), "w140n40": (-139.995833, 39.995833)}
    for name, (ulx, uly) in tiles.items():
        sub = os.path.join(folder, name)
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, name + ".dem"), "wb") as out:
            out.write(struct.pack(">h", -9999))
        with open(os.path.join(sub, name + ".hdr"), "w", newline="\n") as out:
            out.write(f"BYTEORDER M\nNROWS 1\nNCOLS 1\nULXMAP {ulx}\nULYMAP {uly}\n"
                      "XDIM 0.00833333333333\nYDIM 0.00833333333333\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default=".")
    parser.add_argument("--ocean-tiles", action="store_true")
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)

    grid = Lambert()
    lats, lons = [], []
    for y in range(1, NY + 1):
        for x in range(1, NX + 1):
            lat, lon = grid.point(x, y)
            lats.append(lat)
            lons.append(lon)
    write_table(os.path.join(args.folder, "RUC20kmlatlon.txt"), lats + lons)
    write_table(os.path.join(args.folder, "20kmtopo.txt"), [0.0] * (NX * NY))
    if args.ocean_tiles:
        write_ocean_tiles(args.folder)
    corner = grid.point(NX, NY)
    print(f"({NX},{NY}) at {corner[0]:.3f} N {-corner[1]:.3f} W")


if __name__ == "__main__":
    main()
