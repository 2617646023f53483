#pragma once

#include <optional>
#include <string>
#include <vector>

#include "display/Units.h"
#include "route/RouteForecast.h"

namespace glidara {

class Canvas;
class ColorScale;

// One cell of the chart: an hour (index into the forecast's hours) and a sample of the course.
struct RouteCell {
    std::size_t hour = 0;
    std::size_t sample = 0;
    friend bool operator==(const RouteCell&, const RouteCell&) = default;
};

// Where the chart's cells lie in its picture (pixels): distance along the course across, the
// held hours down, one row each.
struct RouteChartLayout {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double rowHeight = 0;
    std::vector<double> columnEdges;  // sample s spans columnEdges[s] .. columnEdges[s + 1]
    std::size_t rows = 0;

    double xOfKm(double km, double totalKm) const;
};

RouteChartLayout routeChartLayout(const RouteForecast& forecast, int width, int height);

// A height that gives every held hour a row of a comfortable size, and the width a chart
// drawn as a picture file has.
int preferredChartHeight(std::size_t hours);
inline constexpr int kRouteChartWidth = 1000;

// The cell under a point of the chart; none off the cells.
std::optional<RouteCell> routeCellAt(const RouteChartLayout& layout, double x, double y);

struct RouteChartOptions {
    int parameter = ThermalStrength;  // the one the cells are coloured by
    const ColorScale* scale = nullptr;
    std::optional<RouteCell> selected;  // outlined
    std::optional<int> shownSlot;       // the hour the map shows, marked beside its row
};

// Draws the chart on `canvas` within width x height pixels from its top-left corner: the
// verdict line, the parameter and unit, the turnpoints marked and named over the cells, the
// cells in the scale's colours (grey where the course leaves the held grid), the hours with the
// flyable window marked beside them, each hour's weakest thermal strength, and the distance
// along the course, every value in `units`. Returns the layout, for finding the cell under the
// pointer.
RouteChartLayout drawRouteChart(Canvas& canvas, const RouteForecast& forecast,
                                const RouteChartOptions& options, int width, int height,
                                const Units& units = {});

// The verdict above the chart: the flyable window with its weakest point, or why there is none.
std::string verdictLine(const RouteForecast& forecast, const Units& units = {});

// The verdict of one hour: the weakest thermal along the course and where, the lowest cloudbase
// or boundary-layer top and where, and the mean headwind (or tailwind).
std::string hourVerdict(const RouteForecast& forecast, const RouteHour& hour,
                        const Units& units = {});

// What the pointer shows over a cell: where and when, every parameter the hour holds there
// with its unit, the wind along the course, and the hour's verdict, in the pilot's units.
std::vector<std::string> cellDescription(const RouteForecast& forecast, const RouteCell& cell,
                                         const Units& units = {});

// A value as the chart's texts show it: whole numbers, one decimal below 100.
std::string routeValueText(double value);
// A parameter's value as held, as the chart's texts show it in the pilot's units: in the
// delivered unit as routeValueText gives it, else converted and rounded as the circles are
// (m/s to one decimal, metres to tens or hundreds, km/h whole). `withUnit` adds the unit.
std::string routeValueText(int parameter, double held, const Units& units, bool withUnit = true);

// A threshold as held, as the verdict prints it in the units: to at most three decimals, as given
// ("2.032 m/s", "2.0 m/s", "400 fpm"). `withUnit` adds the unit.
std::string thresholdText(double held, const Units& units, bool withUnit = true);

// "1:00p (18Z)".
std::string routeHourText(const RouteHour& hour);

// A turnpoint as the chart names it: its number and name ("3 MID-STATE AIRPORT").
std::string turnpointText(const RouteTurnpoint& turnpoint);

}  // namespace glidara
