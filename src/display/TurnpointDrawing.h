#pragma once

#include <cstdint>
#include <string>

#include "display/Rgb.h"

namespace glidara {

class Canvas;
struct GeoTransform;
struct MapDefinition;
struct Task;
struct Turnpoint;
struct TurnpointTable;

// How a map shows its turnpoints, from its definition.
struct TurnpointLook {
    double diameterMiles = 1.25;   // turnpointDiameter
    double fontSize = 6.5;         // turnpointFontSize, points
    double ringSpacingMiles = 20;  // ringSpacing
    int ringWidth = 1;             // ringLineWidth, pixels
    Rgb startColor{255, 255, 0};   // turnpointStartColor
};

TurnpointLook turnpointLook(const MapDefinition& def);

// A colour stored as red + 256 × green + 65536 × blue.
Rgb unpackColor(std::int32_t packed);

constexpr Rgb kTurnpointColor{255, 255, 254};
constexpr Rgb kGreyTurnpointColor{180, 180, 180};
constexpr Rgb kRingColor{255, 255, 255};
constexpr Rgb kTaskColor{255, 255, 255};
constexpr int kRingCount = 10;
constexpr int kTaskLineWidth = 2;
constexpr const char* kTurnpointFont = "ocr-b mt";

// A turnpoint's colour: the start colour for a start that is no turnpoint ("S" without "T"),
// else grey when its name begins with "Z", otherwise near-white.
Rgb turnpointColor(const Turnpoint& point, Rgb startColor);

// The turnpoint number as printed: "12", "14.5".
std::string turnpointNumberText(double number);

// Pixels of a ground distance along the picture's x axis, as the data circles are sized: the
// distance is turned into a longitude angle at the picture's middle latitude.
double pixelsAcross(const GeoTransform& transform, double miles);

// A range ring's radii in pixels: miles become an angle of 111.195 km per degree, whose east-west
// extent is widened by the cosine of the picture's mean latitude.
struct RingRadii {
    double x = 0;
    double y = 0;
};
RingRadii ringRadii(const GeoTransform& transform, double miles);

// `drawTurnpoints`: ten rings about the home turnpoint, then every turnpoint as a filled circle
// with its number left of it, painted into the picture. Nothing without a turnpoint file.
void drawTurnpoints(Canvas& canvas, const GeoTransform& transform, const TurnpointTable& table,
                    const TurnpointLook& look);

// The task over the picture without being painted into it: a circle of each item's radius
// about its turnpoint and a line along each leg. Replaces the overlay; an invalid task leaves
// none.
void drawTaskOverlay(Canvas& canvas, const GeoTransform& transform, const Task& task);

}  // namespace glidara
