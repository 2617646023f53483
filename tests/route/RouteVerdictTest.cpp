/*
 * Tests judgeRoute and the verdict text built from it. The first test checks how a threshold given
 * in one unit preset is compared with the weakest held thermal strength along a course, and how it
 * is printed back. The second checks that a course running past the forecast grid is never flyable
 * and reports how many kilometres have no forecast. Each case builds a RouteForecast on a fresh
 * RouteTestGrid with forecastAlongCourse, calls judgeRoute, and only then reads flyable or
 * coverage and calls verdictLine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RouteTestGrid.h"
#include "route/RouteChart.h"
#include "route/RouteForecast.h"

namespace glidara {
namespace {

using test::RouteTestGrid;

// A course northwards along column 12.5 with one held hour of thermal strength `value` at every
// sample, as the interpolation gives it (a value as held, fpm).
RouteForecast evenForecast(const RouteTestGrid& g, double value) {
    // The course runs three rows, from 20.5 to 23.5, along column 12.5.
    RouteForecast f =
        forecastAlongCourse(g.task({{12.5, 20.5}, {12.5, 23.5}}), {}, g.day, g.grid, -5);
    // at(0) throws when the course got no hour. The interpolated samples are overwritten
    // afterwards so that a case can set exact values such as 400 - 1e-9, which the interpolation
    // alone would not give.
    for (auto& v : f.hours.at(0).values[ThermalStrength]) {
        v = value;
    }
    return f;
}

TEST(RouteVerdict, AWeakestValueShownAsTheThresholdReachesItInEveryUnit) {
    RouteTestGrid g;
    // The held slot only gives the course one hour to forecast; evenForecast replaces its values
    // in each case.
    g.hold(ThermalStrength, 8, [](int, int) { return 400; });
    // A weakest value counts as reaching the threshold when it reaches it as shown. For example,
    // 399.6 fpm shows as 400 and passes a 400 threshold, while 399.4 fails.
    const struct {
        UnitsPreset preset;
        double weakest;    // as held, fpm
        double threshold;  // as given, in the preset's unit
        bool flyable;
        const char* printed;
    } cases[] = {
        // The interpolation's noise below 400 is still "400 fpm".
        {UnitsPreset::AsDelivered, 400 - 1e-9, 400, true, "400 fpm"},
        {UnitsPreset::AsDelivered, 399.6, 400, true, "400 fpm"},
        {UnitsPreset::AsDelivered, 399.4, 400, false, "400 fpm"},
        // 393 fpm is 1.996 m/s, shown as 2.0; 2.0 m/s is 393.7 fpm.
        {UnitsPreset::Metric, 393, 2.0, true, "2.0 m/s"},
        {UnitsPreset::Metric, 380, 2.0, false, "2.0 m/s"},
        // The threshold as given: 400 fpm shown as 2.0 m/s stays below 2.032 m/s.
        {UnitsPreset::Metric, 400 - 1e-9, 2.032, false, "2.032 m/s"},
        {UnitsPreset::Metric, 420, 2.032, true, "2.032 m/s"},
        // 202 fpm is 1.9955 kt, shown as 2.0.
        {UnitsPreset::MetricKnots, 202, 2.0, true, "2.0 kt"},
        {UnitsPreset::MetricKnots, 190, 2.0, false, "2.0 kt"},
        {UnitsPreset::MetricKnots, 400 - 1e-9, 3.9, true, "3.9 kt"},
    };
    for (const auto& c : cases) {
        const Units units = unitsOf(c.preset);
        // The preset and both numbers label any failing case.
        const std::string name = std::string(presetOptionName(c.preset)) + " " +
                                 std::to_string(c.weakest) + " " + std::to_string(c.threshold);
        RouteForecast f = evenForecast(g, c.weakest);
        // heldValue turns the threshold from the preset's unit into a held value, and the same
        // units go to judgeRoute.
        judgeRoute(f, heldValue(ThermalStrength, c.threshold, units), units);
        EXPECT_EQ(f.flyable.has_value(), c.flyable) << name;
        EXPECT_EQ(thresholdText(f.threshold, units), c.printed) << name;
        const std::string verdict = verdictLine(f, units);
        if (c.flyable) {
            EXPECT_TRUE(verdict.starts_with("Flyable ")) << verdict;
            // A flyable verdict quotes the threshold exactly as thresholdText prints it, followed
            // by a semicolon.
            EXPECT_NE(verdict.find("at least " + std::string(c.printed) + ";"), std::string::npos)
                << verdict;
        } else {
            EXPECT_EQ(verdict,
                      "Not flyable: in every hour the weakest thermal along the course "
                      "is below " +
                          std::string(c.printed))
                << name;
        }
    }
}

TEST(RouteVerdict, ATaskPartlyOffTheForecastIsNeverFlyableAndSaysHowMuchIsMissing) {
    RouteTestGrid g;
    // Slots 6 and 7 at 800 everywhere are why the wholly covered course below is flyable for two
    // hours.
    for (const int slot : {6, 7}) {
        g.hold(ThermalStrength, slot, [](int, int) { return 800; });
    }
    // From row 21 to row 27: the grid ends at row 24, 0.6 degrees (66.7 km) before the goal.
    const double missing = 0.6 * 111.2;
    // Coverage does not depend on units, so every preset must give the same figures.
    for (const UnitsPreset preset : kUnitsPresets) {
        const Units units = unitsOf(preset);
        RouteForecast f =
            forecastAlongCourse(g.task({{12.5, 21}, {12.5, 27}}), {}, g.day, g.grid, -5);
        // With 800 everywhere, the covered part would pass a threshold of 400. Only the missing
        // coverage makes the course not flyable.
        judgeRoute(f, 400, units);
        const std::string name(presetOptionName(preset));
        EXPECT_FALSE(f.flyable) << name;
        ASSERT_TRUE(f.coverage) << name;
        EXPECT_FALSE(f.coverage->complete);
        EXPECT_NEAR(f.coverage->of, f.course.totalKm, 1e-9);
        EXPECT_NEAR(f.coverage->missingAtEndKm, missing, 2.5) << name;
        EXPECT_EQ(f.coverage->missingAtStartKm, 0) << name;
        // Nothing is missing at the start, so the covered km and the km missing at the end add up
        // to the whole course.
        EXPECT_NEAR(f.coverage->km + f.coverage->missingAtEndKm, f.coverage->of, 1e-6);
        for (const RouteHour& hour : f.hours) {
            // Every hour has samples off the grid, and that alone keeps each hour from being
            // flyable.
            EXPECT_GT(hour.samplesWithoutThermals, 0u);
            EXPECT_FALSE(flyableHour(f, hour));
        }
        const std::string verdict = verdictLine(f, units);
        // The verdict rounds kilometres with lround: about 66.7 km prints as 67.
        const long last = std::lround(f.coverage->missingAtEndKm);
        EXPECT_EQ(verdict, "Not flyable: no forecast for the last " + std::to_string(last) +
                               " km of the " + std::to_string(std::lround(f.course.totalKm)) +
                               " km course")
            << name;
    }

    // Off the grid at the start, and on both sides.
    RouteForecast south =
        forecastAlongCourse(g.task({{12.5, 17}, {12.5, 23}}), {}, g.day, g.grid, -5);
    // This call omits the units argument, so judgeRoute uses its default.
    judgeRoute(south, 400);
    ASSERT_TRUE(south.coverage);
    EXPECT_NEAR(south.coverage->missingAtStartKm, missing, 2.5);
    EXPECT_NE(verdictLine(south).find("no forecast for the first "), std::string::npos);
    // Rows 18 to 26 leave the grid at both ends, leaving only 0.8 degrees (about 89 km) covered.
    // The verdict then names the total missing km, of minus km.
    RouteForecast across =
        forecastAlongCourse(g.task({{12.5, 18}, {12.5, 26}}), {}, g.day, g.grid, -5);
    judgeRoute(across, 400);
    EXPECT_NEAR(across.coverage->km, 0.8 * 111.2, 2.5);
    EXPECT_NE(
        verdictLine(across).find(
            "Not flyable: no forecast for " +
            std::to_string(std::lround(across.coverage->of - across.coverage->km)) + " km of the "),
        std::string::npos)
        << verdictLine(across);

    // Wholly on the grid: covered from end to end.
    RouteForecast inside =
        forecastAlongCourse(g.task({{12.5, 21}, {12.5, 24}}), {}, g.day, g.grid, -5);
    judgeRoute(inside, 400);
    ASSERT_TRUE(inside.coverage);
    EXPECT_TRUE(inside.coverage->complete);
    // The equality is exact here, not approximate, when the course is wholly covered.
    EXPECT_EQ(inside.coverage->km, inside.coverage->of);
    ASSERT_TRUE(inside.flyable);
    EXPECT_EQ(inside.flyable->hours, 2);
}

}  // namespace
}  // namespace glidara
