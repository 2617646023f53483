"""The 20 km Lambert-conformal model grid (301 x 225 points) and our region rectangles on it."""

import math

NX = 301
NY = 225
EARTH_RADIUS_KM = 6371.229
SPACING_KM = 20.317625
ORIENTATION_DEG = -95.0
TANGENT_LAT_DEG = 25.0
CORNER_LAT_DEG = 16.281
CORNER_LON_DEG = -126.138

_N = math.sin(math.radians(TANGENT_LAT_DEG))
_F = (math.cos(math.radians(TANGENT_LAT_DEG))
      * math.tan(math.pi / 4 + math.radians(TANGENT_LAT_DEG) / 2) ** _N / _N)


def _project(lat_deg, lon_deg):
    rho = EARTH_RADIUS_KM * _F / math.tan(math.pi / 4 + math.radians(lat_deg) / 2) ** _N
    theta = _N * math.radians(lon_deg - ORIENTATION_DEG)
    return rho * math.sin(theta), -rho * math.cos(theta)


_X0, _Y0 = _project(CORNER_LAT_DEG, CORNER_LON_DEG)


def point_latlon(i, j):
    """Latitude and longitude in degrees of grid point (i, j), both counted from 1."""
    x = _X0 + (i - 1) * SPACING_KM
    y = _Y0 + (j - 1) * SPACING_KM
    rho = math.hypot(x, y)
    theta = math.atan2(x, -y)
    lat = 2 * math.atan((EARTH_RADIUS_KM * _F / rho) ** (1 / _N)) - math.pi / 2
    lon = ORIENTATION_DEG + math.degrees(theta / _N)
    return math.degrees(lat), lon


def point_index(lat_deg, lon_deg):
    """Fractional grid position (i, j) of a latitude and longitude, counted from 1."""
    x, y = _project(lat_deg, lon_deg)
    return (x - _X0) / SPACING_KM + 1, (y - _Y0) / SPACING_KM + 1


class Region:
    """A provider region: a rectangle of the model grid, inclusive on all sides."""

    def __init__(self, code, name, first_col, last_col, first_row, last_row, utc_offset, zone):
        self.code = code
        self.name = name
        self.first_col = first_col
        self.last_col = last_col
        self.first_row = first_row
        self.last_row = last_row
        self.utc_offset = utc_offset
        self.zone = zone

    @property
    def nx(self):
        return self.last_col - self.first_col + 1

    @property
    def ny(self):
        return self.last_row - self.first_row + 1

    def contains(self, lat_deg, lon_deg):
        i, j = point_index(lat_deg, lon_deg)
        return (self.first_col <= i <= self.last_col) and (self.first_row <= j <= self.last_row)


# The rectangles are the grid bounding boxes of these latitude/longitude boxes, rounded
# outwards (see REGION_BOXES): each covers its part of the continent with a margin.
REGION_BOXES = {
    "CANV": ("California and Nevada", 32.0, 42.5, -125.0, -114.0, -8, "PST"),
    "NW": ("Northwest", 41.0, 49.5, -125.0, -110.0, -8, "PST"),
    "SW": ("Southwest", 31.0, 42.0, -118.0, -103.0, -7, "MST"),
    "GP": ("Great Plains", 36.0, 49.0, -110.0, -95.0, -7, "MST"),
    "OKTX": ("Oklahoma and Texas", 25.5, 37.5, -107.0, -93.0, -6, "CST"),
    "NC": ("North Central", 40.0, 49.5, -98.0, -82.0, -6, "CST"),
    "SC": ("South Central", 29.0, 41.0, -98.0, -85.0, -6, "CST"),
    "NE": ("Northeast", 38.0, 47.5, -84.0, -67.0, -5, "EST"),
    "SE": ("Southeast", 24.5, 37.0, -92.0, -75.0, -5, "EST"),
}

REGION_ORDER = ["CANV", "NW", "SW", "GP", "OKTX", "NC", "SC", "NE", "SE"]

# Computed once from REGION_BOXES by bounding_rectangle(); kept literal so that the
# rectangles, and with them every store's grid size, never drift.
_RECTANGLES = {
    "CANV": (25, 85, 74, 142),
    "NW": (36, 107, 122, 182),
    "SW": (57, 131, 63, 133),
    "GP": (97, 166, 90, 169),
    "OKTX": (105, 175, 32, 102),
    "NC": (151, 222, 113, 172),
    "SC": (150, 213, 51, 121),
    "NE": (209, 289, 103, 169),
    "SE": (178, 265, 27, 103),
}


def bounding_rectangle(lat_min, lat_max, lon_min, lon_max):
    """The smallest grid rectangle holding every point of a latitude/longitude box."""
    cols, rows = [], []
    steps = 40
    for a in range(steps + 1):
        for b in range(steps + 1):
            lat = lat_min + (lat_max - lat_min) * a / steps
            lon = lon_min + (lon_max - lon_min) * b / steps
            i, j = point_index(lat, lon)
            cols.append(i)
            rows.append(j)
    clamp = lambda v, hi: max(1, min(hi, v))
    return (clamp(math.floor(min(cols)), NX), clamp(math.ceil(max(cols)), NX),
            clamp(math.floor(min(rows)), NY), clamp(math.ceil(max(rows)), NY))


REGIONS = {}
for _code in REGION_ORDER:
    _name, _, _, _, _, _offset, _zone = REGION_BOXES[_code]
    REGIONS[_code] = Region(_code, _name, *_RECTANGLES[_code], _offset, _zone)
