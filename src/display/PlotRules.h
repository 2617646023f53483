#pragma once

#include <array>
#include <optional>
#include <string>

#include "display/Rgb.h"

namespace glidara {

// The text printed in a data circle: the value rounded for reading, to tens for thermal
// strength and wind direction, to hundreds for heights, unrounded otherwise (halves to even).
std::string valueText(int parameter, double value);

// Terrain rendering: the model's terrain (z3) less the mean elevation (z4), rounded to the
// nearest 100 ft, and the colour its size is classed into.
int terrainDifference(float modelTerrain, float meanElevation);
Rgb terrainColor(int difference);

// A colour laid over another at `opacity` (0..1), as the translucent circles show it.
Rgb blend(Rgb over, Rgb under, double opacity);

// The colour of a value printed over a circle of `background`: white on dark colours, black on
// light ones.
Rgb contrastingTextColor(Rgb background);

// A thermal list entry is drawn yellow below 20 and red from 80; nothing in between.
std::optional<Rgb> thermalColor(float strength);

// A rectangle in the map's drawing coordinates (x = longitude, y = latitude, radians).
struct GeoRect {
    double x1, y1, x2, y2;
    friend bool operator==(const GeoRect&, const GeoRect&) = default;
};

struct PictureEdges {
    double topLat, bottomLat, leftLon, rightLon;
};

// The four white rectangles that cover the picture outside the rectangle the map was captured
// from: below, above, left of and right of it.
std::array<GeoRect, 4> maskRectangles(const PictureEdges& picture, const PictureEdges& capture);

// Whether a grid point lies within a circle radius of the given edges (half a radius at the
// bottom), the test that skips everything off the picture or outside the window.
bool withinEdges(double lat, double lon, const PictureEdges& edges, double radius);

// Whether a circle of `radius` pixels centred at (column, row) reaches onto a picture of
// `width` x `height` pixels. Such a circle is drawn and the picture's edge clips it; a big
// circle near the edge is never left out.
bool circleReachesPicture(double column, double row, double radius, double width, double height);

}  // namespace glidara
