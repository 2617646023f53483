/*
 * Draws a map's turnpoints and its task. turnpointLook copies the map definition's settings and
 * unpacks the stored start colour. drawTurnpoints paints range rings about the home turnpoint and
 * then each turnpoint that has a position as a coloured disc with its number. drawTaskOverlay puts
 * the task's cylinders and legs on a separate overlay instead. Both turn miles into pixels through
 * the transform's angle per pixel at the picture's middle latitude.
 */
#include "display/TurnpointDrawing.h"

#include <cmath>
#include <numbers>

#include "display/Canvas.h"
#include "display/Task.h"
#include "display/Turnpoints.h"
#include "maps/GeoTransform.h"
#include "maps/GreatCircle.h"
#include "maps/MapDefinition.h"

namespace glidara {

namespace {

constexpr double kKmPerDegree = 111.195;
constexpr double kKmPerRadian = 20015.1 / std::numbers::pi;
constexpr Rgb kNumberColor{0, 0, 0};

double middleLatitude(const GeoTransform& t) {
    return t.topLat + (t.bottomLat - t.topLat) / 2;
}

}  // namespace

TurnpointLook turnpointLook(const MapDefinition& def) {
    TurnpointLook look;
    look.diameterMiles = def.turnpointDiameter;
    look.fontSize = def.turnpointFontSize;
    look.ringSpacingMiles = def.ringSpacing;
    look.ringWidth = def.ringLineWidth;
    look.startColor = unpackColor(def.turnpointStartColor);
    return look;
}

Rgb unpackColor(std::int32_t packed) {
    const auto bits = static_cast<std::uint32_t>(packed);
    // Red sits in the low byte, so 65535 unpacks to red 255, green 255 and blue 0.
    return {static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
            static_cast<int>((bits >> 16) & 0xFF)};
}

Rgb turnpointColor(const Turnpoint& point, Rgb startColor) {
    const bool start = point.attributes.find('S') != std::string::npos;
    const bool turn = point.attributes.find('T') != std::string::npos;
    // A point marked with both "S" and "T" takes the ordinary colours.
    if (start && !turn) {
        return startColor;
    }
    if (!point.name.empty() && point.name.front() == 'Z') {
        return kGreyTurnpointColor;
    }
    return kTurnpointColor;
}

std::string turnpointNumberText(double number) {
    return formatCoordinateText(number);
}

double pixelsAcross(const GeoTransform& t, double miles) {
    return kmFromMiles(miles) / kKmPerRadian / std::cos(middleLatitude(t)) / t.lonPerPixel;
}

RingRadii ringRadii(const GeoTransform& t, double miles) {
    // 20 miles is about 32.19 km, 0.2895 degrees or 0.00505 radians. Meridians draw together away
    // from the equator, so the x radius is divided by the cosine of the middle latitude.
    const double angle = kmFromMiles(miles) / kKmPerDegree * std::numbers::pi / 180;
    return {angle / std::cos(middleLatitude(t)) / std::abs(t.lonPerPixel),
            angle / std::abs(t.latPerPixel)};
}

void drawTurnpoints(Canvas& canvas, const GeoTransform& t, const TurnpointTable& table,
                    const TurnpointLook& look) {
    // A zero scale would divide by zero in the size conversions, so nothing is drawn.
    if (!table.filePresent || t.lonPerPixel == 0 || t.latPerPixel == 0) {
        return;
    }
    if (table.home && table.points[*table.home].hasPosition()) {
        const Turnpoint& home = table.points[*table.home];
        // Rings come first so the turnpoint discs are painted over them; ring k lies k spacings
        // out, from 20 to 200 miles with the default spacing.
        for (int k = 1; k <= kRingCount; ++k) {
            const RingRadii r = ringRadii(t, k * look.ringSpacingMiles);
            canvas.outlineEllipse(t.column(*home.lon), t.row(*home.lat), r.x, r.y, kRingColor,
                                  look.ringWidth);
        }
    }
    // Every turnpoint gets the same disc size, taken at the middle latitude, and the font is set
    // once for all the labels.
    const double radius = pixelsAcross(t, look.diameterMiles) / 2;
    canvas.setFont(FontSpec{kTurnpointFont, look.fontSize, true});
    for (const Turnpoint& point : table.points) {
        if (!point.hasPosition()) {
            continue;
        }
        const double x = t.column(*point.lon);
        const double y = t.row(*point.lat);
        const Rgb color = turnpointColor(point, look.startColor);
        canvas.fillCircle(x, y, radius, color, color);
        const std::string number = turnpointNumberText(point.number);
        const TextExtent size = canvas.measureText(number);
        // Left of the circle: maps label their places on the right.
        canvas.drawText(x - radius - 1 - size.width, y - size.height / 2, number, kNumberColor);
    }
}

void drawTaskOverlay(Canvas& canvas, const GeoTransform& t, const Task& task) {
    // Cleared first, so an invalid task or a zero scale leaves no earlier task showing.
    canvas.clearOverlay();
    if (!task.valid || t.lonPerPixel == 0 || t.latPerPixel == 0) {
        return;
    }
    for (const TaskItem& item : task.items) {
        canvas.overlayCircle(t.column(item.lon), t.row(item.lat), pixelsAcross(t, item.radius),
                             kTaskColor, kTaskLineWidth);
    }
    for (std::size_t k = 1; k < task.items.size(); ++k) {
        const TaskItem& from = task.items[k - 1];
        const TaskItem& to = task.items[k];
        canvas.overlayLine(t.column(from.lon), t.row(from.lat), t.column(to.lon), t.row(to.lat),
                           kTaskColor, kTaskLineWidth);
    }
}

}  // namespace glidara
