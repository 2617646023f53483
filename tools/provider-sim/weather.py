"""A deterministic synthetic soaring day on the model grid.

Everything follows from the position, the date, the valid hour and the forecast period, so a
grid point has the same values in every region that holds it and every run of the simulator
serves the same numbers. The physics is a caricature on purpose: the sun heats the land, the
boundary layer grows with the heat put into it, thermal strength follows from the convective
velocity scale, cloudbase from the surface dew-point spread, and the wind from a high-pressure
cell placed by the date.

Over the ridge country of central Pennsylvania (the sample map) the day has the texture a pilot
reads a forecast for: the sunlit crests and the dry plateau beyond the Allegheny Front trigger
stronger, higher thermals than the wet valley floors; a band of high cloud spreads over part of
the area in the afternoon and kills the heating under it; a convergence line along the ridges
lifts the boundary layer and lines up the cumulus; and the wind veers and freshens as the
boundary layer grows into the flow above. The sun is never lower than on a mid-April day, so a
demonstration in winter still shows a soaring day.
"""

import functools
import math
import random

import simgrid

FT_PER_M = 3.28084
FPM_PER_MS = 196.85
KT_PER_MS = 1.94384

# Provider codes in catalogue order (index 1..15).
PARAMETERS = [
    ("wfpm", "Thermal Updraft Velocity W* [fpm]"),
    ("hft", "BL Top (TI=0) Height [x1000 ftMSL]"),
    ("hwcritft", "Hcrit Height [x1000 ftMSL]"),
    ("htift", "Thermal Height Variability [x1000 ft]"),
    ("woustar", "Buoyancy/Shear Ratio [B/S]"),
    ("blwindkt", "BL Windspeed [kt]"),
    ("blwinddeg", "BL Wind Direction [degTrue]"),
    ("wblmaxkt", "BL Max. Up/Down Motion [x10`S`-2`N`kt]"),
    ("maxblrh", "BL Max. Relative Humidity [%]"),
    ("zsfclcldifft", "Cumulus Potential [x1000 ft]"),
    ("zsfclclft", "Cumulus Cloudbase [x1000 ftMSL]"),
    ("cape", "CAPE [J/kg]"),
    ("dft", "BL Depth [x1000 ft]"),
    ("qswm2", "Surface Heating [w/m`S`2`N`]"),
    ("zblcldifft", "OverDevelopment Potential [x1000 ft]"),
]
CODES = [code for code, _ in PARAMETERS]
TITLES = dict(PARAMETERS)

# A coarse outline of the continent (longitude, latitude); everything outside is sea.
_LAND = [
    (-124.7, 48.4), (-124.1, 46.0), (-124.5, 42.8), (-123.7, 39.0), (-122.5, 37.5),
    (-120.6, 34.5), (-117.2, 32.6), (-115.8, 30.3), (-114.0, 27.5), (-112.0, 25.0),
    (-109.5, 23.0), (-105.5, 20.5), (-97.0, 16.0), (-94.0, 18.5), (-97.5, 22.0),
    (-97.2, 25.9), (-97.4, 27.8), (-94.7, 29.4), (-90.0, 29.1), (-89.0, 30.3),
    (-85.4, 29.7), (-84.0, 30.0), (-82.7, 28.0), (-81.8, 26.1), (-80.9, 25.1),
    (-80.1, 25.8), (-80.6, 28.5), (-81.4, 30.5), (-80.9, 32.1), (-79.0, 33.5),
    (-75.5, 35.3), (-76.0, 37.0), (-75.0, 38.5), (-74.0, 40.5), (-72.0, 41.0),
    (-70.0, 41.7), (-70.6, 43.1), (-67.0, 44.7), (-64.0, 46.0), (-60.0, 47.0),
    (-55.0, 52.0), (-57.0, 56.5), (-80.0, 62.0), (-135.0, 62.0), (-133.0, 55.0),
    (-130.0, 54.0), (-127.0, 51.0),
]


def is_land(lat, lon):
    inside = False
    n = len(_LAND)
    for a in range(n):
        x1, y1 = _LAND[a]
        x2, y2 = _LAND[(a + 1) % n]
        if (y1 > lat) != (y2 > lat):
            x = x1 + (lat - y1) * (x2 - x1) / (y2 - y1)
            if lon < x:
                inside = not inside
    return inside


def _ridge(lat, lon, axis, height_ft, width_deg):
    """A mountain chain along a polyline of (lon, lat) points."""
    best = float("inf")
    for (x1, y1), (x2, y2) in zip(axis, axis[1:]):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((lon - x1) * dx + (lat - y1) * dy) / (dx * dx + dy * dy)))
        px, py = x1 + t * dx, y1 + t * dy
        d = math.hypot((lon - px) * math.cos(math.radians(lat)), lat - py)
        best = min(best, d)
    return height_ft * math.exp(-(best / width_deg) ** 2)


_ROCKIES = [(-114.0, 49.0), (-110.5, 44.5), (-106.5, 40.0), (-105.8, 36.0), (-105.5, 32.5)]
_SIERRA = [(-121.5, 48.5), (-121.8, 42.0), (-119.5, 38.0), (-118.2, 35.5)]
_APPALACHIANS = [(-84.5, 34.5), (-80.5, 37.5), (-77.8, 40.5), (-74.5, 42.2), (-71.5, 44.3)]


# Crest lines of the ridges the sample map draws, south-west to north-east, (lat, lon).
_CRESTS = [
    [(40.60, -78.36), (40.68, -78.28), (40.75, -78.18), (40.81, -78.08), (40.87, -78.01),
     (40.94, -77.92), (41.01, -77.83)],
    [(40.62, -78.26), (40.70, -78.15), (40.78, -78.03), (40.85, -77.93), (40.92, -77.82),
     (40.97, -77.73), (41.03, -77.62)],
    [(40.45, -78.22), (40.55, -78.07), (40.64, -77.97), (40.71, -77.88), (40.75, -77.78),
     (40.79, -77.67), (40.83, -77.55), (40.88, -77.40), (40.92, -77.25)],
    [(40.52, -78.00), (40.58, -77.88), (40.63, -77.79), (40.67, -77.72), (40.72, -77.63)],
    [(40.38, -77.90), (40.45, -77.80), (40.52, -77.70), (40.58, -77.62), (40.63, -77.55),
     (40.68, -77.45), (40.74, -77.32), (40.80, -77.18), (40.86, -77.02)],
    [(40.55, -77.52), (40.59, -77.44), (40.63, -77.35), (40.67, -77.25), (40.71, -77.12),
     (40.74, -77.00)],
    [(40.30, -77.72), (40.36, -77.60), (40.42, -77.48), (40.47, -77.37), (40.52, -77.24),
     (40.57, -77.10)],
]
# The Allegheny Front, a point and its heading: the plateau lies to the north-west of it.
_FRONT = (40.80, -78.10, 45.0)
# Where the ridges of the list lie; elsewhere along the chain generic folds stand in for them.
_CRESTS_BOX = (40.25, 41.10, -78.45, -76.95)
# Reference point of the features placed by the date: the middle of the sample map.
_HOME = (40.65, -77.65)
# Ridges and valleys of the chain run towards 57 degrees east of north.
_FOLD_AXIS_DEG = 57.0


def _local_km(lat, lon, lat0, lon0):
    """East and north distance in km of (lat, lon) from (lat0, lon0), flat-earth."""
    return (lon - lon0) * 111.32 * math.cos(math.radians(lat0)), (lat - lat0) * 110.57


def _km_to_polyline(lat, lon, points):
    best = float("inf")
    for (lat1, lon1), (lat2, lon2) in zip(points, points[1:]):
        ax, ay = _local_km(lat1, lon1, lat, lon)
        bx, by = _local_km(lat2, lon2, lat, lon)
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, -(ax * dx + ay * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(ax + t * dx, ay + t * dy))
    return best


def _across_km(lat, lon, lat0, lon0, axis_deg=_FOLD_AXIS_DEG):
    """Signed distance in km from the line through (lat0, lon0) running towards axis_deg east of
    north, positive to its right (south-east for the ridges)."""
    x, y = _local_km(lat, lon, lat0, lon0)
    a = math.radians(axis_deg)
    return x * math.cos(a) - y * math.sin(a)


def relief(lat, lon):
    """(ridge, plateau, valley), each 0..1: how much a point is crest, dry upland or valley floor."""
    if not is_land(lat, lon):
        return 0.0, 0.0, 0.0
    chain = _ridge(lat, lon, _APPALACHIANS, 1.0, 1.3)
    lat_lo, lat_hi, lon_lo, lon_hi = _CRESTS_BOX
    outside = max(lat_lo - lat, lat - lat_hi, (lon_lo - lon) * 0.76, (lon - lon_hi) * 0.76, 0.0)
    known = math.exp(-(outside / 0.3) ** 2)
    crest = 0.0
    if known > 0.01:
        km = min(_km_to_polyline(lat, lon, c) for c in _CRESTS)
        crest = known * math.exp(-(km / 4.0) ** 2)
    fold = 0.5 + 0.5 * math.cos(2.0 * math.pi * _across_km(lat, lon, *_HOME) / 55.0)
    ridge = max(crest, 0.8 * chain * (1.0 - known) * fold ** 2)
    beyond = -_across_km(lat, lon, *_FRONT)
    plateau = chain * (1.0 - ridge) / (1.0 + math.exp(-beyond / 6.0))
    presence = max(chain, known)
    valley = presence * (1.0 - ridge) * (1.0 - plateau)
    return ridge, plateau, valley


def terrain_ft(lat, lon):
    if not is_land(lat, lon):
        return 0.0
    plains = 500.0 + max(0.0, min(1.0, (-lon - 95.0) / 10.0)) * 4500.0
    basin = 4500.0 * math.exp(-(((lon + 115.5) / 4.5) ** 2 + ((lat - 39.5) / 4.0) ** 2))
    h = max(plains, basin)
    h += _ridge(lat, lon, _ROCKIES, 5000.0, 2.0)
    h += _ridge(lat, lon, _SIERRA, 5500.0, 0.9)
    app = _ridge(lat, lon, _APPALACHIANS, 1800.0, 1.3)
    # Ridge-and-valley folds running along the Appalachian chain.
    h += app * (1.0 + 0.25 * math.sin(math.radians(lat * 90.0 + lon * 70.0)))
    if lon > -95.0:
        h = max(0.0, h - (lon + 95.0) * 15.0)
    return max(0.0, h)


def _declination(day_of_year):
    decl = math.radians(23.44) * math.sin(2 * math.pi * (284 + day_of_year) / 365.0)
    # Never a winter sun: the demonstration should show a soaring day whatever the date.
    return max(decl, math.radians(10.0))


def _sun_sine(lat, lon, decl, zulu_hour):
    solar = zulu_hour + lon / 15.0
    angle = math.radians(15.0 * (solar - 12.0))
    phi = math.radians(lat)
    return math.sin(phi) * math.sin(decl) + math.cos(phi) * math.cos(decl) * math.cos(angle)


def _ramp(x, start, end):
    return max(0.0, min(1.0, (x - start) / (end - start)))


class Day:
    """The synoptic situation of one date: where the high sits and how moist the air is."""

    def __init__(self, date):
        rng = random.Random(date.toordinal() * 7919)
        self.date = date
        self.day_of_year = date.timetuple().tm_yday
        self.declination = _declination(self.day_of_year)
        self.high_lat = 37.0 + rng.uniform(-4.0, 6.0)
        self.high_lon = -92.0 + rng.uniform(-16.0, 14.0)
        self.moisture = rng.uniform(0.8, 1.2)
        self.cloud_lat = 30.0 + rng.uniform(0.0, 18.0)
        self.cloud_lon = -120.0 + rng.uniform(0.0, 45.0)
        self.phase = rng.uniform(0.0, 2 * math.pi)
        # Features of the ridge country, placed across the ridges from the sample map's middle.
        self.band_km = rng.uniform(-35.0, 35.0)
        self.band_heading = rng.uniform(75.0, 105.0)
        self.line_km = rng.uniform(-25.0, 25.0)


def _band_place(day, lat, lon):
    """(across, reach) of a point and the band of high cloud: its distance in km from the band's
    axis and how far along the band it lies (1 in the middle, 0 far beyond its ends)."""
    across = _across_km(lat, lon, *_HOME, day.band_heading) - day.band_km
    along = _across_km(lat, lon, *_HOME, day.band_heading + 90.0)
    return across, math.exp(-(along / 400.0) ** 2)


def _band_cover(place, solar_hour):
    """Cover 0..1 of the band of high cloud, which spreads over the ridges in the afternoon."""
    across, reach = place
    if solar_hour < 11.0 or reach < 1e-3:
        return 0.0
    half_width = 8.0 + 9.0 * (solar_hour - 11.0)
    return 0.85 * _ramp(solar_hour, 11.0, 14.0) * reach * math.exp(-(across / half_width) ** 2)


def _line_strength(day, lat, lon, solar_hour):
    """(on, beside): how much a point lies on the convergence line, and in the sinking air
    beside it; the line forms late in the morning and drifts slowly south-east."""
    grown = _ramp(solar_hour, 10.0, 14.0)
    if grown <= 0.0:
        return 0.0, 0.0
    across = _across_km(lat, lon, *_HOME) - day.line_km - 2.0 * max(0.0, solar_hour - 14.0)
    along = _across_km(lat, lon, *_HOME, _FOLD_AXIS_DEG + 90.0)
    reach = math.exp(-(along / 250.0) ** 2)
    on = grown * reach * math.exp(-(across / 10.0) ** 2)
    beside = grown * reach * math.exp(-((abs(across) - 28.0) / 10.0) ** 2)
    return on, beside


def point_values(day, lat, lon, zulu_hour, period, land=None, terrain=None, shape=None):
    """All 15 values of one grid point, in catalogue order, as whole numbers."""
    if land is None:
        land = is_land(lat, lon)
    if terrain is None:
        terrain = terrain_ft(lat, lon)
    ridge, plateau, valley = relief(lat, lon) if shape is None else shape
    # Longer forecasts drift a little from the shortest one, as successive runs do.
    drift = 1.0 + 0.04 * (period - 6) / 18.0 * math.sin(lat * 0.7 + lon * 0.5 + day.phase)
    solar_now = (zulu_hour + lon / 15.0) % 24.0

    # Dry west, moist south-east; wet valley floors, dry crests and plateau.
    humid = max(0.0, min(1.0, (lon + 105.0) / 25.0)) * max(0.3, min(1.0, (48.0 - lat) / 15.0))
    humid *= day.moisture
    humid = max(0.0, humid + 0.35 * valley - 0.25 * ridge - 0.2 * plateau)
    blob = 0.6 * math.exp(-(((lat - day.cloud_lat) / 3.0) ** 2 + ((lon - day.cloud_lon) / 5.0) ** 2))

    band_place = _band_place(day, lat, lon)

    def cloud(hour):
        band = _band_cover(band_place, (hour + lon / 15.0) % 24.0)
        return 1.0 - (1.0 - blob) * (1.0 - band)

    def heating(hour):
        s = _sun_sine(lat, lon, day.declination, hour)
        if not land or s <= 0.0:
            return 0.0
        bowen = 480.0 - 200.0 * min(1.0, humid)
        # Sunlit slopes take more of the sun than flat wet ground.
        return bowen * s ** 1.3 * (1.0 - cloud(hour)) * (1.0 + 0.2 * ridge - 0.25 * valley)

    hourly = [heating(zulu_hour - back) for back in range(15)]
    q_now = hourly[0] * drift
    # Heat put into the boundary layer since sunrise, in hourly steps.
    stored = sum(0.5 * (a + b) * 3600.0 for a, b in zip(hourly, hourly[1:]))
    lapse = 0.0045 - 0.0015 * (1.0 - min(1.0, humid))
    on_line, beside_line = _line_strength(day, lat, lon, solar_now)
    if land and q_now > 15.0:
        depth_m = math.sqrt(2.0 * stored / (1.2 * 1005.0 * lapse)) * drift
        depth_m *= 1.0 + 0.25 * ridge + 0.15 * plateau - 0.1 * valley + 0.2 * on_line
        depth_m = max(150.0, min(4200.0, depth_m))
        wstar = (9.81 / 300.0 * depth_m * q_now / (1.2 * 1005.0)) ** (1.0 / 3.0)
        # Crests and the plateau edge set thermals off in the same place all afternoon, and the
        # line gathers them; the sinking air beside it weakens them.
        wstar *= 1.0 + 0.55 * ridge + 0.3 * plateau - 0.2 * valley + 0.3 * on_line - 0.1 * beside_line
        wstar = min(wstar, 5.8)
    else:
        depth_m = 120.0 if land else 250.0
        wstar = 0.0
    depth = depth_m * FT_PER_M
    wfpm = wstar * FPM_PER_MS

    # Wind: clockwise round the high, a westerly growing northwards.
    dx = (lon - day.high_lon) * math.cos(math.radians(lat)) * 111.0
    dy = (lat - day.high_lat) * 111.0
    dist = math.hypot(dx, dy) + 1.0
    ring = 6.0 * (1.0 - math.exp(-dist / 700.0))
    u = ring * dy / dist + 0.25 * max(0.0, lat - 30.0)
    v = -ring * dx / dist
    # The deeper the boundary layer, the more of the stronger, veered flow above it mixes down.
    reach = min(1.0, depth_m / 3000.0)
    veer = math.radians(40.0) * reach
    u, v = u * math.cos(veer) + v * math.sin(veer), -u * math.sin(veer) + v * math.cos(veer)
    gain = (0.75 + 0.75 * reach) * drift
    u, v = u * gain, v * gain
    # Air flows in towards the convergence line from both sides.
    if on_line > 0.0 or beside_line > 0.0:
        side = 1.0 if _across_km(lat, lon, *_HOME) - day.line_km > 0.0 else -1.0
        inflow = -side * 1.5 * max(on_line, beside_line)
        a = math.radians(_FOLD_AXIS_DEG)
        u, v = u + inflow * math.cos(a), v - inflow * math.sin(a)
    speed_ms = math.hypot(u, v)
    direction = math.degrees(math.atan2(-u, -v)) % 360.0

    # Cloudbase from the dew-point spread, which widens as the ground warms; the line brings
    # moist air up and lowers it.
    warmed = min(1.0, stored / 1.2e7)
    spread_c = (2.5 + 13.0 * (1.0 - min(1.0, humid))) + 9.0 * warmed - 3.0 * on_line
    lcl = spread_c * 410.0
    cu_potential = depth - lcl
    rh = 100.0 if cu_potential >= 0 else max(8.0, 100.0 - 0.012 * (lcl - depth))
    rh = min(100.0, rh * (0.85 + 0.15 * min(1.0, humid)))
    cape = 0.0
    if land:
        cape = 2600.0 * min(1.0, humid) ** 2 * warmed * (1.0 - cloud(zulu_hour)) * drift
    od_potential = cu_potential + cape * 1.5 - 4500.0

    hcrit_agl = depth * max(0.0, 1.0 - (225.0 / wfpm) ** 1.5) if wfpm > 225.0 else 0.0
    variability = 0.12 * depth + 0.08 * terrain * (0.5 + 0.5 * math.sin(lat * 3.1 + lon * 2.3))
    ustar = 0.035 * speed_ms + 0.05
    bs_ratio = min(99.0, wstar / ustar)
    # Convergence lines across the flow, strongest where thermals are.
    lines = math.sin(math.radians((lat * 1.7 - lon * 1.1) * 60.0) + day.phase)
    updraft = 100.0 * wstar * (0.15 + 0.45 * max(-0.4, lines))
    updraft += 100.0 * wstar * (0.9 * on_line - 0.35 * beside_line)

    values = [
        wfpm,
        terrain + depth,
        terrain + hcrit_agl,
        variability,
        bs_ratio,
        speed_ms * KT_PER_MS,
        direction,
        updraft,
        rh,
        cu_potential,
        terrain + lcl,
        cape,
        depth,
        q_now,
        od_potential,
    ]
    out = [int(round(x)) for x in values]
    if out[6] == 0:
        out[6] = 360
    return out


@functools.lru_cache(maxsize=16)
def _region_points(code):
    region = simgrid.REGIONS[code]
    points = []
    for j in range(region.first_row, region.last_row + 1):
        for i in range(region.first_col, region.last_col + 1):
            lat, lon = simgrid.point_latlon(i, j)
            points.append((lat, lon, is_land(lat, lon), terrain_ft(lat, lon), relief(lat, lon)))
    return points


@functools.lru_cache(maxsize=64)
def _region_planes(date, code, zulu_hour, period):
    day = Day(date)
    planes = [[] for _ in CODES]
    for lat, lon, land, terrain, shape in _region_points(code):
        values = point_values(day, lat, lon, zulu_hour, period, land, terrain, shape)
        for plane, value in zip(planes, values):
            plane.append(value)
    return planes


def region_field(date, region, code, zulu_hour, period):
    """Rows of values (south row first) of one parameter over a region's rectangle."""
    plane = _region_planes(date, region.code, zulu_hour, period)[CODES.index(code)]
    nx = region.nx
    return [plane[row * nx:(row + 1) * nx] for row in range(region.ny)]
