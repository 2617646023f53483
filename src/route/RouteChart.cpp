/*
 * Builds the route chart: hours run down and course samples run across, and the file also writes
 * the texts shown above and beside it. routeChartLayout places rows and column edges in pixels.
 * drawRouteChart paints with that layout and returns it, so routeCellAt can map the pointer back
 * to a cell using the same edges. routeValueText and thresholdText set the rounding shared by the
 * verdict line, the row labels and the cell descriptions, so all of them print a value alike.
 */
#include "route/RouteChart.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "display/Canvas.h"
#include "display/ColorScale.h"
#include "display/ScaleEditor.h"
#include "forecast/ForecastTime.h"

namespace glidara {

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGrey{120, 120, 120};
// The fill for a cell where the chosen parameter is out of range, is not held that hour, or has no
// value at that sample.
constexpr Rgb kNoValue{215, 215, 215};
constexpr Rgb kFlyable{0, 150, 60};

// Margins in pixels around the cells. The left holds the local and Zulu hour labels, drawn at x 4
// and 52. The right holds each hour's weakest-thermal text. The top holds the title lines at 4 and
// 22 and the turnpoint names at 38 and 50. The bottom holds the distance axis.
constexpr double kLeft = 96;
constexpr double kRight = 150;
constexpr double kTop = 66;
constexpr double kBottom = 30;

// Whole numbers below 1e15 go through long long, which holds them exactly, and print with no
// decimals: 40.0 gives "40". Anything else gets routeValueText's rounding, so 2.5 gives "2.5".
std::string numberText(double number) {
    if (number == std::floor(number) && std::abs(number) < 1e15) {
        return std::to_string(static_cast<long long>(number));
    }
    return routeValueText(number);
}

// The magnitude to three decimals, with a hemisphere letter in place of the sign: -0.5236 rad
// gives "30.000" followed by the negative letter.
std::string degreesText(double radians, char positive, char negative) {
    char text[32];
    const double degrees = radians * 180 / std::numbers::pi;
    std::snprintf(text, sizeof text, "%.3f%c", std::abs(degrees),
                  degrees < 0 ? negative : positive);
    return text;
}

// A step of the distance axis giving at most about ten marks.
double axisStep(double totalKm) {
    // The first step that leaves ten intervals or fewer is taken. A 130 km course gets 20, because
    // 10 would give 13 intervals. Past 10000 km the step stays at 1000, so more than ten marks can
    // appear.
    for (const double step : {1.0, 2.0, 5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 500.0}) {
        if (totalKm / step <= 10) {
            return step;
        }
    }
    return 1000;
}

// The font is set before every draw because the canvas keeps whichever font was set last, and
// centredText sets its own.
void text(Canvas& canvas, double left, double top, const std::string& s, double size, bool bold,
          Rgb color = kBlack) {
    canvas.setFont(FontSpec{"arial", size, bold});
    canvas.drawText(left, top, s, color);
}

// A text centred on x, kept within 0..width.
void centredText(Canvas& canvas, double x, double top, const std::string& s, double width) {
    // The font is set before measuring so the width matches what is drawn. The clamp keeps the
    // text inside 0..width. A text wider than width starts at 0, because the max keeps the clamp's
    // upper bound from going below its lower bound.
    canvas.setFont(FontSpec{"arial", 8, false});
    const double w = canvas.measureText(s).width;
    canvas.drawText(std::clamp(x - w / 2, 0.0, std::max(0.0, width - w)), top, s, kBlack);
}

// Two nested rectangles, the second one pixel outside the first, make a frame two pixels thick.
void thickOutline(Canvas& canvas, double x1, double y1, double x2, double y2, Rgb color) {
    for (int k = 0; k < 2; ++k) {
        canvas.outlineRect(x1 - k, y1 - k, x2 + k, y2 + k, color);
    }
}

}  // namespace

// Below 100 in magnitude the value keeps one decimal; otherwise it is whole. A trailing ".0" is
// dropped, so 2.04 gives "2", 2.06 gives "2.1" and 149.6 gives "150". A small negative such as
// -0.04 rounds to "-0" and prints as "0".
std::string routeValueText(double value) {
    // Rounded first as thermalAsShown rounds, so that the verdict judges what it prints.
    const bool tenths = std::abs(value) < 100;
    const double shown = tenths ? std::round(value * 10) / 10 : std::round(value);
    char text[32];
    std::snprintf(text, sizeof text, tenths ? "%.1f" : "%.0f", shown);
    std::string s = text;
    if (s.ends_with(".0")) {
        s.resize(s.size() - 2);
    }
    return s == "-0" ? "0" : s;
}

// Starts from the plain text of the held value. When the units convert this parameter, that text
// is replaced by the converted value, rounded for its quantity, and a minus on a zero is removed.
// The unit, if asked for and not empty, follows after a space.
std::string routeValueText(int parameter, double held, const Units& units, bool withUnit) {
    std::string text = routeValueText(held);
    if (convertsParameter(parameter, units)) {
        const Quantity quantity = quantityOfParameter(parameter);
        text = roundedText(quantity, units.of(quantity), shownValue(parameter, held, units));
        if (text == "-0" || text == "-0.0") {
            text.erase(0, 1);
        }
    }
    const std::string unit = withUnit ? unitText(parameter, units) : std::string();
    return text + (unit.empty() ? "" : " " + unit);
}

// Prints three decimals, then trims trailing zeros down to `least` decimals and drops a bare
// point. So 2.032 stays as it is. 2.000 becomes "2.0" when thermal strength is converted, and
// 400.000 becomes "400" when it is not.
std::string thresholdText(double held, const Units& units, bool withUnit) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", thresholdAsShown(held, units));
    std::string s = text;
    // m/s and kt keep the tenth they are read to; fpm is whole unless given finer.
    const std::size_t least = convertsParameter(ThermalStrength, units) ? 1 : 0;
    while (s.ends_with('0') && s.size() - s.find('.') - 1 > least) {
        s.pop_back();
    }
    if (s.ends_with('.')) {
        s.pop_back();
    }
    if (s == "-0") {
        s = "0";
    }
    const std::string unit = withUnit ? unitText(ThermalStrength, units) : std::string();
    return s + (unit.empty() ? "" : " " + unit);
}

std::string routeHourText(const RouteHour& hour) {
    return localTimeLabel(hour.local) + " (" + std::to_string(hour.zulu) + "Z)";
}

// An empty name leaves just the number.
std::string turnpointText(const RouteTurnpoint& turnpoint) {
    return numberText(turnpoint.number) + (turnpoint.name.empty() ? "" : " " + turnpoint.name);
}

// Linear from left at 0 km to right at totalKm. With left 96, right 850 and a 200 km course, 50 km
// lands at 284.5. A course of zero length puts every km at left, which avoids dividing by zero.
double RouteChartLayout::xOfKm(double km, double totalKm) const {
    return totalKm > 0 ? left + (right - left) * km / totalKm : left;
}

// Right and bottom are kept at least one pixel past left and top, so a canvas smaller than the
// margins still gets positive sizes. Each hour gets a row of equal height. Column edges are
// rounded to whole pixels so neighbouring cells meet without gaps.
RouteChartLayout routeChartLayout(const RouteForecast& f, int width, int height) {
    RouteChartLayout layout;
    layout.left = kLeft;
    layout.top = kTop;
    layout.right = std::max(layout.left + 1, width - kRight);
    layout.bottom = std::max(layout.top + 1, height - kBottom);
    layout.rows = f.hours.size();
    layout.rowHeight = layout.rows > 0 ? (layout.bottom - layout.top) / layout.rows : 0;
    const auto& samples = f.course.samples;
    const std::size_t n = samples.size();
    layout.columnEdges.resize(n + 1);
    for (std::size_t s = 0; s <= n; ++s) {
        double x = 0;
        if (s == 0) {
            x = layout.left;
        } else if (s == n) {
            x = layout.right;
        } else if (f.course.totalKm > 0) {
            // Inner edges lie midway in km between neighbouring samples. For samples at 0, 10 and
            // 20 km they fall at 5 and 15 km, so the two end columns are half as wide as the inner
            // ones.
            x = layout.xOfKm((samples[s - 1].km + samples[s].km) / 2, f.course.totalKm);
        } else {
            // A course of zero length spreads the samples evenly instead, with edge s of n at s/n
            // of the width.
            x = layout.left + (layout.right - layout.left) * static_cast<double>(s) / n;
        }
        layout.columnEdges[s] = std::round(x);
    }
    return layout;
}

// The margins plus 26 pixels per hour, with at least four rows' worth. For example, 3 hours gives
// 66 + 30 + 104 = 200.
int preferredChartHeight(std::size_t hours) {
    return static_cast<int>(kTop + kBottom + 26 * std::max<std::size_t>(hours, 4));
}

std::optional<RouteCell> routeCellAt(const RouteChartLayout& layout, double x, double y) {
    // Points outside the cells' rectangle, and layouts with no rows or fewer than two edges, are
    // rejected before anything divides by rowHeight.
    if (layout.rows == 0 || layout.columnEdges.size() < 2 || y < layout.top || y >= layout.bottom ||
        x < layout.columnEdges.front() || x >= layout.columnEdges.back()) {
        return std::nullopt;
    }
    const auto row = static_cast<std::size_t>((y - layout.top) / layout.rowHeight);
    // The first edge beyond x closes the column x lies in.
    const auto beyond = std::upper_bound(layout.columnEdges.begin(), layout.columnEdges.end(), x);
    // Rounding can give equal edges, such as 0, 5, 5 and 10. upper_bound passes all equal edges,
    // so x = 5 lands in column 2 (5..10), the column that has width.
    const auto column = static_cast<std::size_t>(beyond - layout.columnEdges.begin()) - 1;
    // The mins keep a quotient that floating division pushes up to the count inside the last row
    // or column.
    return RouteCell{std::min(row, layout.rows - 1),
                     std::min(column, layout.columnEdges.size() - 2)};
}

namespace {

// Rounds to the nearest km and shows a negative result as 0 km.
std::string wholeKm(double km) {
    return std::to_string(std::max(0L, std::lround(km))) + " km";
}

// Where the course leaves the forecast: "the last 58 km", "the first 12 km", "30 km".
std::string uncoveredText(const RouteCoverage& c) {
    const double missing = c.of - c.km;
    // The end is named only when its missing stretch accounts for the whole gap, within 1e-6 km;
    // the start is tried next, then the plain total. A 300 km course with 242 km covered and 58 km
    // missing at the end gives "the last 58 km".
    if (c.missingAtEndKm > 0 && c.missingAtEndKm >= missing - 1e-6) {
        return "the last " + wholeKm(c.missingAtEndKm);
    }
    if (c.missingAtStartKm > 0 && c.missingAtStartKm >= missing - 1e-6) {
        return "the first " + wholeKm(c.missingAtStartKm);
    }
    return wholeKm(missing);
}

}  // namespace

// The cases are tried in order: no hour with any weakest thermal, then coverage that is not
// complete, then no flyable window. Only after those is the window itself described.
std::string verdictLine(const RouteForecast& f, const Units& units) {
    const std::string threshold = thresholdText(f.threshold, units);
    bool thermals = false;
    for (const RouteHour& hour : f.hours) {
        thermals = thermals || hour.weakest.has_value();
    }
    if (!thermals) {
        return "No thermal strength is held along the course";
    }
    if (!f.flyable && f.coverage && !f.coverage->complete) {
        return "Not flyable: no forecast for " + uncoveredText(*f.coverage) + " of the " +
               wholeKm(f.coverage->of) + " course";
    }
    if (!f.flyable) {
        return "Not flyable: in every hour the weakest thermal along the course is below " +
               threshold;
    }
    const RouteHour* first = nullptr;
    const RouteHour* last = nullptr;
    const RouteHour* weakestHour = nullptr;
    for (const RouteHour& hour : f.hours) {
        // Only hours whose slot lies inside the flyable slot range count towards the first, last
        // and weakest hour.
        if (hour.slot < f.flyable->firstSlot || hour.slot > f.flyable->lastSlot) {
            continue;
        }
        first = first != nullptr ? first : &hour;
        last = &hour;
        // A later hour replaces the weakest only when it is strictly weaker, so a tie keeps the
        // earliest hour.
        if (weakestHour == nullptr || hour.weakest->value < weakestHour->weakest->value) {
            weakestHour = &hour;
        }
    }
    const CoursePoint& weak = *weakestHour->weakest;
    std::string line = "Flyable " + localTimeLabel(first->local) + " to " +
                       localTimeLabel(last->local) + " (" + std::to_string(first->zulu) + "Z-" +
                       std::to_string(last->zulu) + "Z, " + std::to_string(f.flyable->hours) +
                       (f.flyable->hours == 1 ? " held hour" : " held hours") +
                       "): weakest thermal at least " + threshold + "; weak point " +
                       routeValueText(ThermalStrength, weak.value, units) + " at " +
                       routeValueText(weak.km) + " km";
    // nearItem indexes the turnpoints; a value at or beyond their count adds no turnpoint name.
    if (weak.nearItem < f.turnpoints.size()) {
        line += " near " + turnpointText(f.turnpoints[weak.nearItem]);
    }
    return line + " at " + localTimeLabel(weakestHour->local);
}

// Joins the parts the hour holds with semicolons and capitalises the first letter. An hour holding
// none of the parts gives an empty string, and cellDescription then leaves the line out.
std::string hourVerdict(const RouteForecast& f, const RouteHour& hour, const Units& units) {
    std::vector<std::string> parts;
    const auto at = [&](const CoursePoint& p) {
        std::string where = " at " + routeValueText(p.km) + " km";
        if (p.nearItem < f.turnpoints.size()) {
            where += " near " + turnpointText(f.turnpoints[p.nearItem]);
        }
        return where;
    };
    if (hour.weakest) {
        parts.push_back("weakest thermal " +
                        routeValueText(ThermalStrength, hour.weakest->value, units) +
                        at(*hour.weakest));
    }
    if (hour.lowest) {
        parts.push_back(
            "lowest " +
            std::string(kParameters[static_cast<std::size_t>(hour.lowest->parameter)].name) + " " +
            routeValueText(hour.lowest->parameter, hour.lowest->value, units) + at(*hour.lowest));
    }
    if (hour.meanHeadwind) {
        // Zero or positive reads as headwind and negative as tailwind; either way the magnitude is
        // printed.
        parts.push_back(std::string(*hour.meanHeadwind >= 0 ? "mean headwind " : "mean tailwind ") +
                        routeValueText(WindSpeed, std::abs(*hour.meanHeadwind), units));
    }
    std::string line;
    for (const std::string& part : parts) {
        line += (line.empty() ? "" : "; ") + part;
    }
    if (!line.empty()) {
        // The char is cast to unsigned char first, because std::toupper is undefined for negative
        // values other than EOF.
        line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    }
    return line;
}

std::vector<std::string> cellDescription(const RouteForecast& f, const RouteCell& cell,
                                         const Units& units) {
    std::vector<std::string> lines;
    // A cell beyond this forecast's hours or samples gives no lines at all.
    if (cell.hour >= f.hours.size() || cell.sample >= f.course.samples.size()) {
        return lines;
    }
    const RouteHour& hour = f.hours[cell.hour];
    const CourseSample& s = f.course.samples[cell.sample];
    std::string where = routeValueText(s.km) + " km, leg " + std::to_string(s.leg);
    // Names the turnpoint whose km along the course is closest to this sample's km.
    const auto near = nearestItem(f.course, s.km);
    if (near < f.turnpoints.size()) {
        where += ", near " + turnpointText(f.turnpoints[near]);
    }
    lines.push_back(where + ", " + degreesText(s.lat, 'N', 'S') + " " +
                    degreesText(s.lon, 'E', 'W'));
    lines.push_back(routeHourText(hour));
    bool any = false;
    // Parameters are numbered 1..kParameterCount, and only those the hour holds get a line. A held
    // parameter with no value at this sample says so instead of giving a number.
    for (int p = 1; p <= kParameterCount; ++p) {
        if (!hour.holds(p)) {
            continue;
        }
        any = true;
        const auto& v = hour.values[static_cast<std::size_t>(p)][cell.sample];
        const std::string name(kParameters[static_cast<std::size_t>(p)].name);
        lines.push_back(name + ": " +
                        (v ? routeValueText(p, *v, units) : "outside the forecast grid"));
    }
    if (!any) {
        lines.push_back("Nothing held at this hour");
    }
    if (!hour.headwind.empty() && hour.headwind[cell.sample]) {
        const double head = *hour.headwind[cell.sample];
        const double cross = *hour.crosswind[cell.sample];
        // The crosswind's sign picks the side: positive is from the right, negative from the left,
        // and zero names no side.
        lines.push_back((head >= 0 ? "Headwind " : "Tailwind ") +
                        routeValueText(WindSpeed, std::abs(head), units) + ", crosswind " +
                        routeValueText(WindSpeed, std::abs(cross), units) +
                        (cross > 0   ? " from the right"
                         : cross < 0 ? " from the left"
                                     : ""));
    }
    if (const std::string verdict = hourVerdict(f, hour, units); !verdict.empty()) {
        lines.push_back(verdict);
    }
    return lines;
}

namespace {

void drawTitle(Canvas& canvas, const RouteForecast& f, int parameter, const Units& units) {
    // The verdict is in bold, green when there is a flyable window.
    text(canvas, 6, 4, verdictLine(f, units), 9, true, f.flyable ? kFlyable : kBlack);
    const std::string unit = unitText(parameter, units);
    // The parameter is clamped to 0..kParameterCount before it indexes kParameters, so any option
    // value names some entry.
    text(
        canvas, 6, 22,
        std::string(
            kParameters[static_cast<std::size_t>(std::clamp(parameter, 0, kParameterCount))].name) +
            (unit.empty() ? "" : " [" + unit + "]") + " along the course, hour by hour",
        8, false);
}

// One hour's cells, its local and Zulu hour at the left and its weakest thermal at the right.
void drawHourRow(Canvas& canvas, const RouteForecast& f, const RouteChartOptions& options,
                 const RouteChartLayout& layout, std::size_t r, const Units& units) {
    const int p = options.parameter;
    const RouteHour& hour = f.hours[r];
    // Both edges of row r come from the same rounded formula as row r+1's, so the rows abut. With
    // rowHeight 50.4, the second row spans 116 to 167.
    const double y1 = std::round(layout.top + r * layout.rowHeight);
    const double y2 = std::round(layout.top + (r + 1) * layout.rowHeight);
    const bool held = p >= 1 && p <= kParameterCount && hour.holds(p);
    for (std::size_t s = 0; s < f.course.samples.size(); ++s) {
        // A cell with a value takes the scale's colour, black where the scale gives none, or grey
        // when there is no scale at all.
        Rgb color = kNoValue;
        if (held) {
            if (const auto& v = hour.values[static_cast<std::size_t>(p)][s]) {
                color =
                    options.scale != nullptr ? options.scale->colorOf(*v).value_or(kBlack) : kGrey;
            }
        }
        canvas.fillRect(layout.columnEdges[s], y1, layout.columnEdges[s + 1], y2, color);
    }
    const bool flyable =
        f.flyable && hour.slot >= f.flyable->firstSlot && hour.slot <= f.flyable->lastSlot;
    // The hour the map shows gets a two-pixel bar at the left edge of its row.
    if (options.shownSlot == hour.slot) {
        canvas.fillRect(0, y1 + 2, 2, y2 - 2, kBlack);
    }
    // The local hour is bold when the hour lies inside the flyable slot range.
    text(canvas, 4, (y1 + y2) / 2 - 7, localTimeLabel(hour.local), 8, flyable);
    text(canvas, 52, (y1 + y2) / 2 - 7, std::to_string(hour.zulu) + "Z", 8, false, kGrey);
    if (hour.weakest) {
        text(canvas, layout.right + 8, (y1 + y2) / 2 - 7,
             "weakest " + routeValueText(ThermalStrength, hour.weakest->value, units) + ", " +
                 routeValueText(hour.weakest->km) + " km",
             8, false, flyableHour(f, hour) ? kFlyable : kBlack);
    }
}

// The turnpoints: a line down through the hours and the name above.
void drawTurnpoints(Canvas& canvas, const RouteForecast& f, const RouteChartLayout& layout) {
    // Runs only as far as both itemKm and turnpoints reach. Each line is one pixel wide and starts
    // 6 pixels above the cells.
    for (std::size_t i = 0; i < f.course.itemKm.size() && i < f.turnpoints.size(); ++i) {
        const double x = std::round(layout.xOfKm(f.course.itemKm[i], f.course.totalKm));
        canvas.fillRect(x - 0.5, layout.top - 6, x + 0.5, layout.bottom, kBlack);
        // Names alternate between two lines so that turnpoints close together stay readable.
        centredText(canvas, x, i % 2 == 0 ? 38 : 50, turnpointText(f.turnpoints[i]),
                    layout.right + kRight / 2);
    }
}

// The flyable window: a frame around its hours and a bar beside them.
void drawFlyableWindow(Canvas& canvas, const RouteForecast& f, const RouteChartLayout& layout) {
    if (!f.flyable) {
        return;
    }
    std::optional<double> y1, y2;
    for (std::size_t r = 0; r < layout.rows; ++r) {
        if (f.hours[r].slot >= f.flyable->firstSlot && f.hours[r].slot <= f.flyable->lastSlot) {
            // y1 keeps the top of the first row in the window and y2 takes the bottom of the last.
            // The frame spans from one to the other whatever rows lie between.
            y1 = y1.value_or(std::round(layout.top + r * layout.rowHeight));
            y2 = std::round(layout.top + (r + 1) * layout.rowHeight);
        }
    }
    if (y1 && y2) {
        thickOutline(canvas, layout.left, *y1, layout.right - 1, *y2 - 1, kBlack);
        canvas.fillRect(layout.left - 8, *y1, layout.left - 3, *y2, kFlyable);
    }
}

void drawSelectedCell(Canvas& canvas, const RouteForecast& f, const RouteChartOptions& options,
                      const RouteChartLayout& layout) {
    // Nothing is drawn when there is no selection, or when it lies beyond these hours or samples.
    if (!options.selected || options.selected->hour >= layout.rows ||
        options.selected->sample >= f.course.samples.size()) {
        return;
    }
    const double y1 = std::round(layout.top + options.selected->hour * layout.rowHeight);
    const double y2 = std::round(layout.top + (options.selected->hour + 1) * layout.rowHeight);
    const double x1 = layout.columnEdges[options.selected->sample];
    // At least two pixels wide, so a column rounded to zero width still shows its outline.
    const double x2 = std::max(x1 + 2, layout.columnEdges[options.selected->sample + 1]);
    thickOutline(canvas, x1, y1, x2 - 1, y2 - 1, kBlack);
}

// The distance along the course.
void drawDistanceAxis(Canvas& canvas, const RouteForecast& f, const RouteChartLayout& layout) {
    const double step = axisStep(f.course.totalKm);
    // The 1e-9 lets a total reached by repeated adding of the step still get its mark. A course of
    // zero length gets a single mark at 0.
    for (double km = 0; km <= f.course.totalKm + 1e-9; km += step) {
        const double x = std::round(layout.xOfKm(km, f.course.totalKm));
        canvas.fillRect(x - 0.5, layout.bottom, x + 0.5, layout.bottom + 4, kBlack);
        centredText(canvas, x, layout.bottom + 6, numberText(km), layout.right + 40);
    }
    text(canvas, layout.right + 8, layout.bottom + 6, "km", 8, false);
}

}  // namespace

// The order of the calls sets the stacking: background first, then cells, then turnpoint lines and
// names over them, then the window frame and the selection outline, then the axis.
RouteChartLayout drawRouteChart(Canvas& canvas, const RouteForecast& f,
                                const RouteChartOptions& options, int width, int height,
                                const Units& units) {
    const RouteChartLayout layout = routeChartLayout(f, width, height);
    canvas.fillRect(0, 0, width, height, kWhite);
    drawTitle(canvas, f, options.parameter, units);
    for (std::size_t r = 0; r < layout.rows; ++r) {
        drawHourRow(canvas, f, options, layout, r, units);
    }
    drawTurnpoints(canvas, f, layout);
    drawFlyableWindow(canvas, f, layout);
    drawSelectedCell(canvas, f, options, layout);
    drawDistanceAxis(canvas, f, layout);
    return layout;
}

}  // namespace glidara
