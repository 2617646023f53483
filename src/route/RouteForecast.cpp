/*
 * Interpolates a day's gridded forecast at evenly spaced samples of a task's course and judges
 * each hour for flying. forecastAlongCourse samples the course and, slot by slot, lets fillHour
 * find each parameter's region grid, locate every sample in it (cached per grid extent across all
 * hours), interpolate bilinearly and derive head- and crosswind; hours holding nothing are
 * dropped. judgeRoute runs afterwards on that result, filling each hour's weakest thermal, lowest
 * base and mean headwind, the coverage and the longest flyable run. courseRange reads the filled
 * values across all hours.
 */
#include "route/RouteForecast.h"

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "common/Numbers.h"
#include "display/DataPlot.h"
#include "forecast/ForecastDay.h"
#include "forecast/ForecastTime.h"
#include "maps/ModelGrid.h"
#include "route/GridLocator.h"

namespace glidara {

namespace {

constexpr double kRadians = std::numbers::pi / 180;

// fmod keeps the sign of its dividend, so negatives are lifted by one turn: -10 gives 350, and 370
// gives 10.
double wrapDegrees(double degrees) {
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

using GridKey = std::tuple<int, int, int, int>;
using Cells = std::vector<std::optional<GridCell>>;

// Where each sample lies in a region's grid, found once per grid.
const Cells& cellsOf(std::map<GridKey, Cells>& found, const RegionGrid& g, const Course& course,
                     const ModelGrid& grid) {
    // The locator depends only on the model grid and the region's extent, so every parameter and
    // hour with the same x0, y0, nx and ny reuses one list of cells.
    const GridKey key{g.x0, g.y0, g.nx, g.ny};
    auto it = found.find(key);
    if (it != found.end()) {
        return it->second;
    }
    // The bounds are inclusive: x0 10 with nx 5 spans columns 10 to 14.
    GridLocator locator(grid, g.x0, g.y0, g.x0 + g.nx - 1, g.y0 + g.ny - 1);
    Cells cells;
    cells.reserve(course.samples.size());
    for (const CourseSample& s : course.samples) {
        cells.push_back(locator.locate(s.lat, s.lon));
    }
    // The returned reference stays valid while later grids are added, since std::map never moves
    // its elements on insertion.
    return found.emplace(key, std::move(cells)).first->second;
}

// The region grid cell (j, i) of a cell's lower-left corner.
struct Corner {
    int j, i;
};
Corner cornerOf(const GridCell& cell, const RegionGrid& g) {
    // Region indices count from 1: a cell at column x 12 in a region whose x0 is 10 has j 3.
    return {cell.x - g.x0 + 1, cell.y - g.y0 + 1};
}

// The weights sum to one: c[0] sits at u = v = 0, c[1] at u = 1, c[2] at v = 1 and c[3] at both; u
// 0.5 with v 0 gives the mean of c[0] and c[1].
double bilinear(const std::array<double, 4>& c, double u, double v) {
    return (1 - u) * (1 - v) * c[0] + u * (1 - v) * c[1] + (1 - u) * v * c[2] + u * v * c[3];
}

// The order matches bilinear: the step in j goes with u and the step in i with v.
std::array<double, 4> cornerValues(const ForecastDay& day, int parameter, int slot, Corner k) {
    return {static_cast<double>(day.grid.at(parameter, slot, k.j, k.i)),
            static_cast<double>(day.grid.at(parameter, slot, k.j + 1, k.i)),
            static_cast<double>(day.grid.at(parameter, slot, k.j, k.i + 1)),
            static_cast<double>(day.grid.at(parameter, slot, k.j + 1, k.i + 1))};
}

// False when either parameter lacks a grid, so the wind is a vector only when both exist on one
// extent.
bool sameGrid(const std::optional<RegionGrid>& a, const std::optional<RegionGrid>& b) {
    return a && b && a->x0 == b->x0 && a->y0 == b->y0 && a->nx == b->nx && a->ny == b->ny;
}

// The value of parameter `p` at a sample's cell; the wind turns as a vector, never through 0.
double cellValue(const ForecastDay& day, int p, int slot, const GridCell& cell, const RegionGrid& g,
                 bool windVector) {
    const Corner k = cornerOf(cell, g);
    // Speed and direction are interpolated as one vector only when they share a grid; a speed on
    // its own grid falls through to plain bilinear interpolation below.
    if ((p == WindSpeed || p == WindDirection) && windVector) {
        const auto speeds = cornerValues(day, WindSpeed, slot, k);
        const auto directions = cornerValues(day, WindDirection, slot, k);
        std::array<Wind, 4> corners;
        for (std::size_t c = 0; c < 4; ++c) {
            corners[c] = {speeds[c], directions[c]};
        }
        const Wind w = interpolateWind(corners, cell.u, cell.v);
        return p == WindSpeed ? w.speed : w.fromDegrees;
    }
    if (p == WindDirection) {
        // Without speeds the directions still turn as vectors, each of one unit.
        const auto directions = cornerValues(day, WindDirection, slot, k);
        std::array<Wind, 4> corners;
        for (std::size_t c = 0; c < 4; ++c) {
            corners[c] = {1, directions[c]};
        }
        return interpolateWind(corners, cell.u, cell.v).fromDegrees;
    }
    return bilinear(cornerValues(day, p, slot, k), cell.u, cell.v);
}

// The head- and crosswind along the course from the hour's wind.
void fillWindAlong(RouteHour& hour, const Course& course) {
    // Called only when speed and direction share a grid, so both value lists hold one entry per
    // sample. A sample off the grid, or on a leg without a course, keeps no head- or crosswind.
    const std::size_t n = course.samples.size();
    const CourseValues& speed = hour.values[WindSpeed];
    const CourseValues& direction = hour.values[WindDirection];
    hour.headwind.assign(n, std::nullopt);
    hour.crosswind.assign(n, std::nullopt);
    for (std::size_t s = 0; s < n; ++s) {
        const auto& travel = course.samples[s].course;
        if (speed[s] && direction[s] && travel) {
            const WindAlong along = windAlong(*speed[s], *direction[s], *travel);
            hour.headwind[s] = along.headwind;
            hour.crosswind[s] = along.crosswind;
        }
    }
}

void fillHour(RouteHour& hour, const Course& course, const ForecastDay& day, const ModelGrid& grid,
              std::map<GridKey, Cells>& found) {
    const std::size_t n = course.samples.size();
    // Indexed by parameter number from 1; entry 0 stays empty.
    std::array<std::optional<RegionGrid>, kParameterCount + 1> grids;
    for (int p = 1; p <= kParameterCount; ++p) {
        grids[static_cast<std::size_t>(p)] = regionGrid(day, p, hour.slot);
    }
    // Decided once per hour before any parameter is filled, since both wind values and
    // fillWindAlong depend on it.
    const bool windVector = sameGrid(grids[WindSpeed], grids[WindDirection]);
    for (int p = 1; p <= kParameterCount; ++p) {
        const auto& g = grids[static_cast<std::size_t>(p)];
        if (!g) {
            continue;
        }
        const Cells& cells = cellsOf(found, *g, course, grid);
        CourseValues& values = hour.values[static_cast<std::size_t>(p)];
        // Every parameter with a region grid gets one entry per sample even when no sample falls
        // inside, so the hour holds it; samples outside stay empty.
        values.assign(n, std::nullopt);
        for (std::size_t s = 0; s < n; ++s) {
            if (cells[s]) {
                values[s] = cellValue(day, p, hour.slot, *cells[s], *g, windVector);
            }
        }
    }
    if (windVector) {
        fillWindAlong(hour, course);
    }
}

// The lowest value of a parameter along the course, the first of equal ones.
std::optional<CoursePoint> lowestAlong(const RouteForecast& f, const RouteHour& hour,
                                       int parameter) {
    std::optional<CoursePoint> lowest;
    if (!hour.holds(parameter)) {
        return lowest;
    }
    const CourseValues& values = hour.values[static_cast<std::size_t>(parameter)];
    for (std::size_t s = 0; s < values.size(); ++s) {
        // Strict less-than keeps the first of equal values.
        if (values[s] && (!lowest || *values[s] < lowest->value)) {
            const double km = f.course.samples[s].km;
            lowest = CoursePoint{*values[s], s, km, nearestItem(f.course, km), parameter};
        }
    }
    return lowest;
}

}  // namespace

std::vector<int> RouteForecast::heldParameters() const {
    std::vector<int> held;
    for (int p = 1; p <= kParameterCount; ++p) {
        for (const RouteHour& hour : hours) {
            // The break adds each parameter once, on the first hour holding it, so the list
            // follows catalogue order.
            if (hour.holds(p)) {
                held.push_back(p);
                break;
            }
        }
    }
    return held;
}

WindAlong windAlong(double speed, double fromDegrees, double courseDegrees) {
    // Wind from dead ahead gives angle 0, all headwind; from 90 degrees clockwise of the course,
    // sine 1, all crosswind from the right; from behind, cosine -1, a tailwind.
    const double angle = (fromDegrees - courseDegrees) * kRadians;
    return {speed * std::cos(angle), speed * std::sin(angle)};
}

Wind interpolateWind(const std::array<Wind, 4>& corners, double u, double v) {
    std::array<double, 4> east{}, north{};
    for (std::size_t c = 0; c < 4; ++c) {
        // The components point to where the wind comes from; atan2(x, y) below measures clockwise
        // from north and so gives a from-direction back. Equal weights on 350 and 10 degrees
        // cancel the east parts and leave north, 0.
        east[c] = corners[c].speed * std::sin(corners[c].fromDegrees * kRadians);
        north[c] = corners[c].speed * std::cos(corners[c].fromDegrees * kRadians);
    }
    const double x = bilinear(east, u, v);
    const double y = bilinear(north, u, v);
    const double speed = std::hypot(x, y);
    // A calm has no direction of its own: it keeps north.
    const double from = speed < 1e-9 ? 0 : wrapDegrees(std::atan2(x, y) / kRadians);
    // 359.99999 is north too, as the provider writes it.
    return {speed, from > 360 - 1e-9 ? 0 : from};
}

RouteForecast forecastAlongCourse(const Task& task, const TurnpointTable& table,
                                  const ForecastDay& day, const ModelGrid& grid,
                                  int mapZuluOffset) {
    RouteForecast f;
    // An invalid task yields no samples; the early return below then leaves turnpoints but no
    // hours.
    f.course = sampleCourse(task);
    f.mapZuluOffset = mapZuluOffset;
    for (const TaskItem& item : task.items) {
        const Turnpoint* tp = table.find(item.number);
        // A number missing from the table keeps an empty name.
        f.turnpoints.push_back({item.number, tp != nullptr ? tp->name : std::string()});
    }
    if (f.course.samples.empty()) {
        return f;
    }
    // Shared by every slot, so a region grid repeated through the day is located only once.
    std::map<GridKey, Cells> found;
    for (int slot = 1; slot <= kTimeSlots; ++slot) {
        RouteHour hour;
        hour.slot = slot;
        hour.zulu = zuluHourOfSlot(slot).value_or(0);
        hour.local = localHourOf(hour.zulu, mapZuluOffset);
        fillHour(hour, f.course, day, grid, found);
        bool held = false;
        for (int p = 1; p <= kParameterCount; ++p) {
            held = held || hour.holds(p);
        }
        // Hours holding no parameter are left out, so kept hours may skip slots.
        if (held) {
            f.hours.push_back(std::move(hour));
        }
    }
    return f;
}

namespace {

// The samples with a thermal strength in every hour that holds one, and the distance they stand
// for; none when no hour holds thermal strength.
std::optional<RouteCoverage> coverageOf(const RouteForecast& f) {
    const auto& samples = f.course.samples;
    const std::size_t n = samples.size();
    // A sample starts covered and loses it in any hour holding thermal strength where it has no
    // value.
    std::vector<bool> covered(n, true);
    bool held = false;
    for (const RouteHour& hour : f.hours) {
        if (!hour.holds(ThermalStrength)) {
            continue;
        }
        held = true;
        const CourseValues& values = hour.values[ThermalStrength];
        for (std::size_t s = 0; s < n; ++s) {
            covered[s] = covered[s] && values[s].has_value();
        }
    }
    if (!held || n == 0) {
        return std::nullopt;
    }
    // Each sample stands for the span between the midpoints to its neighbours, the first from 0
    // and the last to totalKm: samples at 0, 2 and 4 km of a 4 km course cover 0 to 1, 1 to 3 and
    // 3 to 4.
    const auto from = [&](std::size_t s) {
        return s == 0 ? 0.0 : (samples[s - 1].km + samples[s].km) / 2;
    };
    const auto to = [&](std::size_t s) {
        return s + 1 == n ? f.course.totalKm : (samples[s].km + samples[s + 1].km) / 2;
    };
    RouteCoverage coverage;
    coverage.of = f.course.totalKm;
    for (std::size_t s = 0; s < n; ++s) {
        if (covered[s]) {
            coverage.km += to(s) - from(s);
        } else {
            coverage.complete = false;
        }
    }
    std::size_t first = 0;
    while (first < n && !covered[first]) {
        ++first;
    }
    // The end of the last uncovered leading sample's span; with no sample covered, first is n and
    // this is the whole course.
    coverage.missingAtStartKm = first == 0 ? 0 : to(first - 1);
    std::size_t last = n;
    while (last > 0 && !covered[last - 1]) {
        --last;
    }
    // With no sample covered, last is 0 and the whole course is missing at the end too.
    coverage.missingAtEndKm = last == n ? 0 : f.course.totalKm - from(last);
    if (coverage.complete) {
        // Summed spans may differ from totalKm by rounding, so a complete course reports exactly
        // its length.
        coverage.km = coverage.of;
    }
    return coverage;
}

}  // namespace

double thermalAsShown(double held, const Units& units) {
    if (convertsParameter(ThermalStrength, units)) {
        // Converted values round in the shown unit to one decimal. Held values keep fpm precision:
        // 99.96 rounds to 100.0 and 250.4 to 250.
        return roundToInt32(shownValue(ThermalStrength, held, units) * 10) / 10.0;
    }
    return std::abs(held) < 100 ? std::round(held * 10) / 10 : std::round(held);
}

double thresholdAsShown(double held, const Units& units) {
    return std::round(shownValue(ThermalStrength, held, units) * 1000) / 1000;
}

// An hour without thermal strength has no weakest value and is never flyable; a single sample off
// the grid also makes it unflyable.
bool flyableHour(const RouteForecast& f, const RouteHour& hour) {
    // Both sides are decimals of at most three places: what is left of their difference is
    // the noise of binary fractions.
    return hour.weakest && hour.samplesWithoutThermals == 0 &&
           thermalAsShown(hour.weakest->value, f.units) >=
               thresholdAsShown(f.threshold, f.units) - 1e-9;
}

// Every verdict field is recomputed from the hours' values, so calling again with another
// threshold or units replaces the previous verdict.
void judgeRoute(RouteForecast& f, double threshold, const Units& units) {
    f.threshold = threshold;
    f.units = units;
    f.flyable.reset();
    f.coverage = coverageOf(f);
    std::optional<FlyableWindow> run;
    for (RouteHour& hour : f.hours) {
        hour.weakest = lowestAlong(f, hour, ThermalStrength);
        // Counted only when the hour holds thermal strength; otherwise it stays 0, but weakest is
        // empty, so the hour is still not flyable.
        hour.samplesWithoutThermals = 0;
        if (hour.holds(ThermalStrength)) {
            for (const auto& v : hour.values[ThermalStrength]) {
                hour.samplesWithoutThermals += v ? 0 : 1;
            }
        }
        hour.lowest.reset();
        // Strict less-than keeps cloudbase when it ties with boundary-layer top.
        for (const int p : {CumulusCloudbase, BLTop}) {
            const auto low = lowestAlong(f, hour, p);
            if (low && (!hour.lowest || low->value < hour.lowest->value)) {
                hour.lowest = low;
            }
        }
        double sum = 0;
        int count = 0;
        for (const auto& h : hour.headwind) {
            if (h) {
                sum += *h;
                ++count;
            }
        }
        // Averaged only over samples with a headwind; none when the hour has no wind along the
        // course.
        hour.meanHeadwind = count > 0 ? std::optional(sum / count) : std::nullopt;

        if (!flyableHour(f, hour)) {
            run.reset();
            continue;
        }
        // Held hours follow one another even where the day skips hours (a day held every
        // third hour): the run goes on through them.
        if (run) {
            run->lastSlot = hour.slot;
            ++run->hours;
        } else {
            run = FlyableWindow{hour.slot, hour.slot, 1};
        }
        // Strict greater-than keeps the earliest of equally long runs: flyable slots 3 and 4, an
        // unflyable 5, then flyable 6 to 8 give 3 to 4 with 2 hours, then 6 to 8 with 3.
        if (!f.flyable || run->hours > f.flyable->hours) {
            f.flyable = run;
        }
    }
}

std::optional<std::pair<double, double>> courseRange(const RouteForecast& f, int parameter) {
    std::optional<std::pair<double, double>> range;
    for (const RouteHour& hour : f.hours) {
        if (!hour.holds(parameter)) {
            continue;
        }
        for (const auto& v : hour.values[static_cast<std::size_t>(parameter)]) {
            if (!v) {
                continue;
            }
            if (!range) {
                // The first value seeds both ends; the range spans every hour holding the
                // parameter.
                range = std::make_pair(*v, *v);
            }
            range->first = std::min(range->first, *v);
            range->second = std::max(range->second, *v);
        }
    }
    return range;
}

}  // namespace glidara
