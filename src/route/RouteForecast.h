#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "display/Turnpoints.h"
#include "display/Units.h"
#include "forecast/Catalogue.h"
#include "route/RouteCourse.h"

namespace glidara {

class ModelGrid;
struct ForecastDay;

// Values along the course have no value where the course leaves the held grid.
using CourseValues = std::vector<std::optional<double>>;

// A value found along the course and where: its sample, its distance from the start and the
// task item whose turnpoint lies nearest along the course.
struct CoursePoint {
    double value = 0;
    std::size_t sample = 0;
    double km = 0;
    std::size_t nearItem = 0;
    int parameter = 0;
};

// One held hour along the course.
struct RouteHour {
    int slot = 0;   // 1..16
    int zulu = 0;   // hour
    int local = 0;  // hour at the map
    // Per parameter (1..15) one value per sample; empty when the hour does not hold it. Wind
    // speed and direction are interpolated together, as one vector.
    std::array<CourseValues, kParameterCount + 1> values;
    // The wind along the direction of travel, in the wind's unit: headwind positive, tailwind
    // negative; crosswind positive from the right. Empty when the hour holds no wind.
    CourseValues headwind;
    CourseValues crosswind;

    // The verdict of the hour: the weakest thermal strength along the course, the lowest
    // cloudbase or boundary-layer top, and the mean headwind.
    std::optional<CoursePoint> weakest;
    std::optional<CoursePoint> lowest;
    std::optional<double> meanHeadwind;
    // Samples of the course without a thermal strength at this hour (off the forecast grid).
    std::size_t samplesWithoutThermals = 0;

    bool holds(int parameter) const { return !values[static_cast<std::size_t>(parameter)].empty(); }
};

// The longest run of consecutive flyable held hours (the earliest of equally long ones); `hours`
// counts the held hours in it. An hour is flyable when every sample of the course has a thermal
// strength and the weakest, as the verdict shows it, reaches the threshold.
struct FlyableWindow {
    int firstSlot = 0;
    int lastSlot = 0;
    int hours = 0;
};

// How much of the course the forecast covers: the distance whose samples hold a thermal strength
// in every hour that holds one, of the course's whole length, and the uncovered distance at its
// start and at its end (each sample stands for the course halfway to its neighbours).
struct RouteCoverage {
    double km = 0;
    double of = 0;
    double missingAtStartKm = 0;
    double missingAtEndKm = 0;
    bool complete = true;
};

struct RouteTurnpoint {
    double number = 0;
    std::string name;
};

// The forecast along a task: the course, every held hour's values and the verdict.
struct RouteForecast {
    Course course;
    std::vector<RouteTurnpoint> turnpoints;  // per task item
    std::vector<RouteHour> hours;            // in slot order
    int mapZuluOffset = 0;
    double threshold = 0;  // as held (fpm)
    Units units;           // the units the verdict is given in
    std::optional<FlyableWindow> flyable;
    // None when no hour holds thermal strength.
    std::optional<RouteCoverage> coverage;

    // The parameters some hour holds, in catalogue order.
    std::vector<int> heldParameters() const;
};

// Headwind (positive) or tailwind (negative) and crosswind (positive from the right) of a wind
// of `speed` blowing from `fromDegrees`, for travel towards `courseDegrees` (true).
struct WindAlong {
    double headwind = 0;
    double crosswind = 0;
};
WindAlong windAlong(double speed, double fromDegrees, double courseDegrees);

// Speed and direction at the corners of a cell interpolated as one vector with bilinear
// weights: 350 and 10 degrees give 0, not 180.
struct Wind {
    double speed = 0;
    double fromDegrees = 0;
};
Wind interpolateWind(const std::array<Wind, 4>& corners, double u, double v);

// Every held hour's values along the course, bilinear from the four surrounding grid points.
// Turnpoint names come from the table; the verdict is made by judgeRoute.
RouteForecast forecastAlongCourse(const Task& task, const TurnpointTable& table,
                                  const ForecastDay& day, const ModelGrid& grid, int mapZuluOffset);

// The verdict of every hour, the coverage and the flyable window at a thermal strength threshold
// (as held), judged as the verdict shows it in `units`.
void judgeRoute(RouteForecast& forecast, double threshold, const Units& units = {});

// A thermal strength as held, at the precision the verdict shows it in the units: m/s and kt to
// one decimal; fpm as held to one decimal below 100, whole from 100.
double thermalAsShown(double held, const Units& units);
// A threshold as held, in the units to at most three decimals: the value it is judged by and
// printed as, so that a threshold given as 2.032 m/s is neither judged nor printed as 2.03.
double thresholdAsShown(double held, const Units& units);
// Whether an hour is flyable in the forecast's verdict.
bool flyableHour(const RouteForecast& forecast, const RouteHour& hour);

// The lowest and highest value of a parameter along the course over all hours; none when the
// course holds none.
std::optional<std::pair<double, double>> courseRange(const RouteForecast& forecast, int parameter);

}  // namespace glidara
