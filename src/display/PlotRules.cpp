/*
 * Holds the small stateless rules the data plot relies on. They cover how values are rounded for
 * printing, how terrain differences are classed into colours, colour blending and text contrast,
 * thermal list colours, the rectangles of the mask, and two visibility tests for grid points and
 * circles.
 */
#include "display/PlotRules.h"

#include <cmath>
#include <cstdlib>

#include "common/Numbers.h"
#include "forecast/Catalogue.h"

namespace glidara {

std::string valueText(int parameter, double value) {
    switch (parameter) {
        case Parameter::ThermalStrength:
        case Parameter::WindDirection:
            // Rounds to tens: 347 becomes 34.7, which rounds to 35, printed "350".
            return std::to_string(roundToInt32(value / 10) * 10);
        case Parameter::BLTop:
        case Parameter::CriticalHeight:
        case Parameter::HeightVariability:
        case Parameter::CumulusCloudbase:
        case Parameter::BLDepth:
            // Rounds to hundreds: 5449 becomes 54.49, which rounds to 54, printed "5400".
            return std::to_string(roundToInt32(value / 100) * 100);
        default:
            return std::to_string(roundToInt32(value));
    }
}

int terrainDifference(float modelTerrain, float meanElevation) {
    // Subtracts in float, then rounds the hundreds: 1234 - 100 = 1134, which becomes 11.34, then
    // 11, returned as 1100.
    return roundToInt16(static_cast<double>(modelTerrain - meanElevation) / 100) * 100;
}

// Classes by absolute size, so +700 and -700 get the same colour; a size of exactly 1100 falls in
// the third band, green.
Rgb terrainColor(int difference) {
    const int size = std::abs(difference);
    if (size < 600) {
        return {0, 0, 255};
    }
    if (size < 1100) {
        return {0, 255, 255};
    }
    if (size < 1600) {
        return {0, 255, 0};
    }
    if (size < 2100) {
        return {255, 255, 0};
    }
    return {255, 0, 0};
}

Rgb blend(Rgb over, Rgb under, double opacity) {
    auto mix = [opacity](int a, int b) {
        // Opacity 1 gives the over colour and 0 the under colour; a red of 255 over 0 at 0.5 gives
        // 127.5, which lround makes 128.
        return static_cast<int>(std::lround(a * opacity + b * (1 - opacity)));
    };
    return {mix(over.red, under.red), mix(over.green, under.green), mix(over.blue, under.blue)};
}

Rgb contrastingTextColor(Rgb background) {
    // Perceived brightness, weighting green most and blue least.
    const int brightness = 299 * background.red + 587 * background.green + 114 * background.blue;
    // The weights add up to 1000, so 128 * 1000 is the middle of the 0..255 scale: pure blue
    // scores 29070 and gets white text, pure green scores 149685 and gets black.
    return brightness < 128 * 1000 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
}

std::optional<Rgb> thermalColor(float strength) {
    // Exactly 20 is not yellow, but exactly 80 is red.
    if (strength < 20) {
        return Rgb{255, 255, 0};
    }
    if (strength >= 80) {
        return Rgb{255, 0, 0};
    }
    return std::nullopt;
}

std::array<GeoRect, 4> maskRectangles(const PictureEdges& picture, const PictureEdges& capture) {
    // Each rectangle spans from a picture edge to the matching capture edge, in the order below,
    // above, left, right.
    return {{
        {picture.leftLon, picture.bottomLat, picture.rightLon, capture.bottomLat},
        {picture.leftLon, capture.topLat, picture.rightLon, picture.topLat},
        {picture.leftLon, picture.topLat, capture.leftLon, picture.bottomLat},
        {picture.rightLon, picture.topLat, capture.rightLon, picture.bottomLat},
    }};
}

bool withinEdges(double lat, double lon, const PictureEdges& edges, double radius) {
    // With topLat 1.0, bottomLat 0.5 and radius 0.02, latitudes strictly between 0.51 and 1.02
    // pass.
    return lat < edges.topLat + radius && lat > edges.bottomLat + radius / 2 &&
           lon < edges.rightLon + radius && lon > edges.leftLon - radius;
}

bool circleReachesPicture(double column, double row, double radius, double width, double height) {
    // The tests are strict, so a circle that only touches the edge is left out: with radius 10, a
    // centre at column -10 fails, because 0 > 0 is false.
    return column + radius > 0 && column - radius < width && row + radius > 0 &&
           row - radius < height;
}

}  // namespace glidara
