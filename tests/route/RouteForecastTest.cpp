#include "route/RouteForecast.h"

#include <gtest/gtest.h>

#include <cmath>

#include "RouteTestGrid.h"
#include "display/ScaleTable.h"
#include "route/RouteScale.h"

namespace glidara {
namespace {

using test::RouteTestGrid;

constexpr double kExact = 1e-6;

// Values on a leg running north along column 12.5, halfway between two grid columns, from row
// 20.5 to 23.5 of the 20..24 grid, and on one that leaves the grid to the north.
TEST(RouteForecast, ValuesAreBilinearBetweenTheFourSurroundingGridPoints) {
    RouteTestGrid g;
    g.hold(ThermalStrength, 1, [](int, int) { return 300; });
    g.hold(BLTop, 1, [](int j, int) { return 1000 + 100 * j; });
    g.hold(CumulusCloudbase, 1, [](int, int i) { return 2000 + 50 * i; });
    const Task task = g.task({{12.5, 20.5}, {12.5, 23.5}});
    const RouteForecast f = forecastAlongCourse(task, {}, g.day, g.grid, -5);
    ASSERT_EQ(f.hours.size(), 1u);
    const RouteHour& hour = f.hours[0];
    EXPECT_EQ(hour.zulu, 12);
    EXPECT_EQ(hour.local, 7);
    EXPECT_FALSE(hour.holds(WindSpeed));
    ASSERT_GT(f.course.samples.size(), 30u);
    for (std::size_t s = 0; s < f.course.samples.size(); ++s) {
        const double lat = f.course.samples[s].lat;
        // The region row of the sample's latitude, as a fraction between the table's rows.
        int below = RouteTestGrid::kY0;
        while (g.lat(below + 1) < lat) {
            ++below;
        }
        const double i = below - RouteTestGrid::kY0 + 1 +
                         (lat - g.lat(below)) / (g.lat(below + 1) - g.lat(below));
        ASSERT_TRUE(hour.values[ThermalStrength][s]) << s;
        EXPECT_NEAR(*hour.values[ThermalStrength][s], 300, kExact) << s;
        EXPECT_NEAR(*hour.values[BLTop][s], 1000 + 100 * 3.5, kExact) << s;
        EXPECT_NEAR(*hour.values[CumulusCloudbase][s], 2000 + 50 * i, kExact) << s;
    }
    // The first and last samples are the turnpoints, exactly between rows.
    EXPECT_NEAR(*hour.values[CumulusCloudbase].front(), 2000 + 50 * 1.5, kExact);
    EXPECT_NEAR(*hour.values[CumulusCloudbase].back(), 2000 + 50 * 4.5, kExact);

    // North of row 24 the course has left the grid: no value there, never 0.
    const RouteForecast out =
        forecastAlongCourse(g.task({{12.5, 23}, {12.5, 26}}), {}, g.day, g.grid, -5);
    const CourseValues& thermals = out.hours[0].values[ThermalStrength];
    std::size_t inside = 0;
    for (std::size_t s = 0; s < thermals.size(); ++s) {
        const bool north = out.course.samples[s].lat > g.lat(24) + 1e-9;
        EXPECT_EQ(thermals[s].has_value(), !north) << s;
        inside += thermals[s] ? 1 : 0;
    }
    EXPECT_GT(inside, 0u);
    EXPECT_LT(inside, thermals.size());
    // A point west of the grid, and a course wholly outside it.
    const RouteForecast away =
        forecastAlongCourse(g.task({{5, 21}, {5, 22}}), {}, g.day, g.grid, -5);
    for (const auto& v : away.hours[0].values[ThermalStrength]) {
        EXPECT_FALSE(v.has_value());
    }
}

TEST(RouteForecast, WindTurnsAsAVectorAndIsSplitAlongTheLeg) {
    // Interpolated between neighbours of 350 and 10 degrees, the wind comes from the north.
    const Wind between =
        interpolateWind({Wind{10, 350}, Wind{10, 10}, Wind{10, 350}, Wind{10, 10}}, 0.5, 0.5);
    EXPECT_NEAR(between.fromDegrees, 0, kExact);
    EXPECT_NEAR(between.speed, 10 * std::cos(10 * test::kDeg), kExact);

    RouteTestGrid g;
    // West of column 12.5 from 350 degrees, east of it from 10; 20 kt everywhere.
    g.hold(WindSpeed, 2, [](int, int) { return 20; });
    g.hold(WindDirection, 2, [](int j, int) { return j <= 3 ? 350 : 10; });
    const RouteForecast f =
        forecastAlongCourse(g.task({{12.5, 23.5}, {12.5, 20.5}}), {}, g.day, g.grid, -5);
    ASSERT_EQ(f.hours.size(), 1u);
    const RouteHour& hour = f.hours[0];
    ASSERT_FALSE(hour.headwind.empty());
    for (std::size_t s = 0; s < f.course.samples.size(); ++s) {
        const double from = *hour.values[WindDirection][s];
        EXPECT_NEAR(std::min(from, 360 - from), 0, kExact) << s;
        EXPECT_NEAR(*hour.values[WindSpeed][s], 20 * std::cos(10 * test::kDeg), kExact) << s;
    }

    // Northerly wind of 20 kt on legs of every direction.
    const struct {
        double from, course, headwind, crosswind;
    } cases[] = {
        {0, 180, -20, 0},  // southbound: all tailwind
        {0, 0, 20, 0},     // northbound: all headwind
        {90, 0, 0, 20},    // from the east, flying north: from the right
        {270, 0, 0, -20},  // from the west: from the left
        {45, 90, 20 * std::sqrt(0.5), -20 * std::sqrt(0.5)},
    };
    for (const auto& row : cases) {
        const WindAlong along = windAlong(20, row.from, row.course);
        EXPECT_NEAR(along.headwind, row.headwind, kExact) << row.from << " " << row.course;
        EXPECT_NEAR(along.crosswind, row.crosswind, kExact) << row.from << " " << row.course;
    }
    // Through the grid: a 20 kt northerly on a southbound leg.
    RouteTestGrid north;
    north.hold(WindSpeed, 3, [](int, int) { return 20; });
    north.hold(WindDirection, 3, [](int, int) { return 0; });
    RouteForecast south =
        forecastAlongCourse(north.task({{12, 23.5}, {12, 20.5}}), {}, north.day, north.grid, -5);
    judgeRoute(south, 0);
    for (std::size_t s = 0; s < south.course.samples.size(); ++s) {
        EXPECT_NEAR(*south.hours[0].headwind[s], -20, kExact) << s;
        EXPECT_NEAR(*south.hours[0].crosswind[s], 0, kExact) << s;
    }
    EXPECT_NEAR(*south.hours[0].meanHeadwind, -20, kExact);
}

TEST(RouteForecast, TheFlyableWindowIsTheLongestRunWhileTheWeakPointMoves) {
    RouteTestGrid g;
    // Thermals of 500 fpm but along one row; that row's strength and place change by the hour.
    // Slot 7 is not held: slots 6 and 8 are consecutive held hours.
    const struct {
        int slot, weakRow, weakValue;
    } hours[] = {{1, 20, 300}, {2, 21, 450}, {3, 22, 420}, {4, 23, 410},
                 {5, 24, 350}, {6, 21, 480}, {8, 22, 470}};
    for (const auto& h : hours) {
        g.hold(ThermalStrength, h.slot, [&](int, int i) {
            return i == h.weakRow - RouteTestGrid::kY0 + 1 ? h.weakValue : 500;
        });
    }
    // Turnpoints on every row, so that the weak row is sampled exactly.
    RouteForecast f =
        forecastAlongCourse(g.task({{12.5, 20}, {12.5, 21}, {12.5, 22}, {12.5, 23}, {12.5, 24}}),
                            {}, g.day, g.grid, -5);
    ASSERT_EQ(f.hours.size(), 7u);
    judgeRoute(f, 400);
    EXPECT_DOUBLE_EQ(f.threshold, 400);
    ASSERT_TRUE(f.flyable);
    EXPECT_EQ(f.flyable->firstSlot, 2);
    EXPECT_EQ(f.flyable->lastSlot, 4);
    EXPECT_EQ(f.flyable->hours, 3);
    for (std::size_t h = 0; h < f.hours.size(); ++h) {
        const RouteHour& hour = f.hours[h];
        ASSERT_TRUE(hour.weakest) << h;
        EXPECT_NEAR(hour.weakest->value, hours[h].weakValue, kExact) << h;
        // The weak point lies on its row's turnpoint, and moves with it.
        const std::size_t item = static_cast<std::size_t>(hours[h].weakRow - 20);
        EXPECT_NEAR(hour.weakest->km, f.course.itemKm[item], 1e-9) << h;
        EXPECT_EQ(hour.weakest->nearItem, item) << h;
    }
    // A higher bar leaves no window or the run across the hour not held; a lower one takes
    // the whole day. At 415 two runs of two hours qualify (slots 2-3 and 6-8): the earlier one
    // is the window.
    const struct {
        double threshold;
        std::optional<FlyableWindow> window;
    } bars[] = {{600, std::nullopt},
                {460, FlyableWindow{6, 8, 2}},
                {415, FlyableWindow{2, 3, 2}},
                {300, FlyableWindow{1, 8, 7}}};
    for (const auto& bar : bars) {
        judgeRoute(f, bar.threshold);
        ASSERT_EQ(f.flyable.has_value(), bar.window.has_value()) << bar.threshold;
        if (bar.window) {
            EXPECT_EQ(f.flyable->firstSlot, bar.window->firstSlot) << bar.threshold;
            EXPECT_EQ(f.flyable->lastSlot, bar.window->lastSlot) << bar.threshold;
            EXPECT_EQ(f.flyable->hours, bar.window->hours) << bar.threshold;
        }
    }
}

TEST(RouteForecast, TheLowestCeilingIsTheLowerOfCloudbaseAndBoundaryLayerTop) {
    RouteTestGrid g;
    g.hold(BLTop, 1, [](int, int i) { return 6000 - 100 * i; });
    g.hold(CumulusCloudbase, 1, [](int, int i) { return 5000 + 100 * i; });
    RouteForecast f = forecastAlongCourse(g.task({{12, 20}, {12, 24}}), {}, g.day, g.grid, -5);
    judgeRoute(f, 400);
    ASSERT_TRUE(f.hours[0].lowest);
    EXPECT_EQ(f.hours[0].lowest->parameter, CumulusCloudbase);
    EXPECT_NEAR(f.hours[0].lowest->value, 5100, kExact);
    EXPECT_NEAR(f.hours[0].lowest->km, 0, 1e-9);
    EXPECT_FALSE(f.hours[0].weakest);
    EXPECT_FALSE(f.flyable);
}

TEST(RouteScale, TheDefaultThresholdIsTheLowerEndOfTheUpperThirdOfTheScale) {
    ScaleTable::Row row{};
    row[ScaleTable::DefaultPointer1] = "150B";
    row[ScaleTable::DefaultGradient12] = "CW";
    row[ScaleTable::DefaultPointer2] = "400G";
    row[ScaleTable::DefaultGradient23] = "CW";
    row[ScaleTable::DefaultPointer3] = "700R";
    ScaleTable::Row user = row;
    user[ScaleTable::UserPointer1] = "0B";
    user[ScaleTable::UserGradient12] = "CW";
    user[ScaleTable::UserPointer2] = "300G";
    user[ScaleTable::UserGradient23] = "CW";
    user[ScaleTable::UserPointer3] = "900R";
    const ScaleTable::Row blank{};
    const struct {
        const char* name;
        ScaleTable::Row row;
        const char* saved;
        double threshold;
    } cases[] = {
        {"default", row, "", 517},
        {"user scheme saved for use", user, "User Defined", 600},
        {"user scheme kept but default in use", user, "Dr Tarvels Default", 517},
        {"blank row takes the delivered defaults", blank, "", 517},
    };
    for (auto c : cases) {
        c.row[ScaleTable::SavedScheme] = c.saved;
        ColorScale scale;
        scale.resolve(schemeInUse(c.row, row), 0, 1000);
        EXPECT_DOUBLE_EQ(defaultThreshold(scale), c.threshold) << c.name;
    }
}

}  // namespace
}  // namespace glidara
