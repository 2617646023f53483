/*
 * Tests the route chart and its texts on a fixture built before each test. The fixture holds
 * thermal strength at slots 5, 6 and 7 and wind at slot 6 only, forecasts along a short southbound
 * course between two named turnpoints, judges it at 400 fpm and resolves a colour scale over
 * 300..600. The tests then check four things: drawRouteChart's recorded drawing, how routeCellAt
 * maps a point back to a cell, the lines cellDescription returns, and the verdict and value texts
 * in each unit system. judgeRoute must run before any verdict or chart text is read.
 */
#include "route/RouteChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "RouteTestGrid.h"
#include "display/ColorScale.h"
#include "display/RecordingCanvas.h"

namespace glidara {
namespace {

using test::RouteTestGrid;

struct RouteChartTest : ::testing::Test {
    RouteChartTest() {
        // Slot 5 holds 301..305 over region rows i = 1..5, slot 6 holds 401..405 and slot 7 holds
        // 501..505. On the course, row 23 gives i = 4 (404 at slot 6) and row 21 gives i = 2 (402,
        // the weakest).
        for (const int slot : {5, 6, 7}) {
            g.hold(ThermalStrength, slot,
                   [slot](int, int i) { return 300 + 100 * (slot - 5) + i; });
        }
        // Only the middle hour has wind, a steady 10 kt from 90 degrees, across the southbound
        // leg.
        g.hold(WindSpeed, 6, [](int, int) { return 10; });
        g.hold(WindDirection, 6, [](int, int) { return 90; });
        TurnpointTable table;
        // The numbers match the task items 1 and 2 that g.task numbers, so the chart labels them
        // "1 NORTH" and "2 SOUTH".
        for (const auto& [number, name] : {std::pair{1.0, "NORTH"}, std::pair{2.0, "SOUTH"}}) {
            Turnpoint tp;
            tp.number = number;
            tp.name = name;
            table.points.push_back(tp);
        }
        // The course runs from row 23 to row 21, so it heads south. With the -5 offset, slot 5 is
        // 16Z (11:00a local), slot 6 is 17Z (noon) and slot 7 is 18Z.
        forecast = forecastAlongCourse(g.task({{12, 23}, {12, 21}}), table, g.day, g.grid, -5);
        // At 400 the weakest values 302, 402 and 502 pass only at slots 6 and 7, so the window is
        // 17Z-18Z.
        judgeRoute(forecast, 400);
        scale.resolve({{"300B", "400G", "600R"}, {"Linear", "Linear"}, {}}, 300, 600);
    }

    RouteTestGrid g;
    RouteForecast forecast;
    ColorScale scale;
};

TEST_F(RouteChartTest, TheChartShowsEveryCellTheTurnpointsTheWindowAndTheVerdict) {
    RecordingCanvas canvas(800, 300);
    const RouteChartLayout layout =
        drawRouteChart(canvas, forecast, {ThermalStrength, &scale, RouteCell{1, 3}, 6}, 800, 300);
    ASSERT_EQ(layout.rows, 3u);
    const std::size_t n = forecast.course.samples.size();
    // Each sample gets a column, so n samples need n + 1 edges.
    ASSERT_EQ(layout.columnEdges.size(), n + 1);
    // One rectangle per cell in the value's colour, hour by hour.
    const auto rects = canvas.itemsOf(RecordingCanvas::Kind::FilledRect);
    std::vector<RecordingCanvas::Item> cells;
    // Keeps only fill rectangles inside the plot area; the half pixel allows for rounding at the
    // bottom edge. Later indexing relies on cells being drawn hour by hour, sample by sample.
    std::copy_if(rects.begin(), rects.end(), std::back_inserter(cells), [&](const auto& r) {
        return r.x1 >= layout.left && r.x2 <= layout.right && r.y1 >= layout.top &&
               r.y2 <= layout.bottom + 0.5;
    });
    ASSERT_EQ(cells.size(), 3 * n);
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t s = 0; s < n; ++s) {
            const auto& cell = cells[r * n + s];
            const double v = *forecast.hours[r].values[ThermalStrength][s];
            EXPECT_EQ(cell.fill, *scale.colorOf(v)) << r << " " << s;
            // The centre of every drawn cell must map back to that same cell.
            EXPECT_EQ(routeCellAt(layout, (cell.x1 + cell.x2) / 2, (cell.y1 + cell.y2) / 2),
                      (RouteCell{r, s}));
        }
    }
    // Points just left of the plot, or just below it, hit no cell.
    EXPECT_FALSE(routeCellAt(layout, layout.left - 1, layout.top + 1));
    EXPECT_FALSE(routeCellAt(layout, layout.left + 1, layout.bottom + 1));

    std::vector<std::string> texts;
    for (const auto& item : canvas.itemsOf(RecordingCanvas::Kind::Text)) {
        texts.push_back(item.text);
    }
    const auto shown = [&](const std::string& s) {
        return std::find(texts.begin(), texts.end(), s) != texts.end();
    };
    // 400 fpm is reached from 17Z (noon at the map) on.
    EXPECT_TRUE(shown(verdictLine(forecast)));
    // rfind(prefix, 0) == 0 checks only the start of the line; the weak-point detail follows it.
    EXPECT_EQ(verdictLine(forecast).rfind("Flyable Noon to 1:00p (17Z-18Z, 2 held hours)", 0), 0u)
        << verdictLine(forecast);
    EXPECT_TRUE(shown("1 NORTH"));
    EXPECT_TRUE(shown("2 SOUTH"));
    EXPECT_TRUE(shown("11:00a"));
    EXPECT_TRUE(shown("16Z"));
    // The hour the map shows (slot 6, the middle row) is marked at the left edge.
    const auto marks = std::count_if(rects.begin(), rects.end(), [&](const auto& r) {
        return r.x1 == 0 && r.x2 == 2 && r.y1 > layout.top + layout.rowHeight &&
               r.y2 < layout.top + 2 * layout.rowHeight;
    });
    EXPECT_EQ(marks, 1);
    // The flyable hours are framed, and so is the chosen cell.
    EXPECT_GE(canvas.itemsOf(RecordingCanvas::Kind::OutlineRect).size(), 4u);
}

TEST_F(RouteChartTest, ACellDescribesItsPlaceHourValuesAndWindAlongTheLeg) {
    // The middle hour holds an easterly of 10 kt; the leg runs south.
    const auto lines = cellDescription(forecast, RouteCell{1, 0});
    // The lines needed are place, hour, thermal strength, wind speed, then the wind split and the
    // hour's verdict as the last two.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("0 km, leg 1, near 1 NORTH, ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "Noon (17Z)");
    EXPECT_EQ(lines[2], "Thermal Strength: 404 fpm");
    EXPECT_EQ(lines[3], "Wind Speed: 10 kt");
    // An easterly on a southbound leg has no head or tail part, and it blows from the pilot's
    // left.
    EXPECT_EQ(lines[lines.size() - 2], "Headwind 0 kt, crosswind 10 kt from the left");
    // The weak point is the SOUTH turnpoint, 0.4 degrees of latitude (about 44.5 km) from the
    // start.
    EXPECT_EQ(lines.back(), "Weakest thermal 402 fpm at 44.5 km near 2 SOUTH; mean headwind 0 kt");
}

// Every value the chart, its hover text and its verdict show is in the pilot's units, judged at a
// threshold typed in them; as delivered they are the texts above.
TEST_F(RouteChartTest, TheTextsShowValuesInThePilotsUnits) {
    const struct {
        const char* name;
        Units units;
        double threshold;
        const char* verdict;
        std::vector<std::string> cell;  // lines 2 and 3, the wind, the hour's verdict
    } cases[] = {
        {"metric",
         Units::metric(),
         2.0,
         "Flyable Noon to 1:00p (17Z-18Z, 2 held hours): weakest thermal at least 2.0 m/s; weak "
         "point 2.0 m/s at 44.5 km near 2 SOUTH at Noon",
         {"Thermal Strength: 2.1 m/s", "Wind Speed: 19 km/h",
          "Headwind 0 km/h, crosswind 19 km/h from the left",
          "Weakest thermal 2.0 m/s at 44.5 km near 2 SOUTH; mean headwind 0 km/h"}},
        {"metric with knots",
         Units::metricKnots(),
         3.9,
         "Flyable Noon to 1:00p (17Z-18Z, 2 held hours): weakest thermal at least 3.9 kt; weak "
         "point 4.0 kt at 44.5 km near 2 SOUTH at Noon",
         {"Thermal Strength: 4.0 kt", "Wind Speed: 10 kt",
          "Headwind 0 kt, crosswind 10 kt from the left",
          "Weakest thermal 4.0 kt at 44.5 km near 2 SOUTH; mean headwind 0 kt"}},
    };
    for (const auto& c : cases) {
        // Works on a copy so the fixture's forecast stays judged at 400 fpm for each case.
        RouteForecast judged = forecast;
        // heldValue turns the threshold typed in the pilot's units into the held field's own units
        // before judging.
        judgeRoute(judged, heldValue(ThermalStrength, c.threshold, c.units), c.units);
        EXPECT_EQ(verdictLine(judged, c.units), c.verdict) << c.name;
        const auto lines = cellDescription(judged, RouteCell{1, 0}, c.units);
        ASSERT_GE(lines.size(), 5u) << c.name;
        EXPECT_EQ(
            (std::vector<std::string>{lines[2], lines[3], lines[lines.size() - 2], lines.back()}),
            c.cell)
            << c.name;

        // The chart draws that verdict, the parameter's unit and each hour's weakest thermal.
        RecordingCanvas canvas(800, 300);
        // There is no chosen cell and no shown slot here; only the texts are checked.
        drawRouteChart(canvas, judged, {ThermalStrength, &scale, std::nullopt, std::nullopt}, 800,
                       300, c.units);
        std::vector<std::string> texts;
        for (const auto& item : canvas.itemsOf(RecordingCanvas::Kind::Text)) {
            texts.push_back(item.text);
        }
        const std::string unit = unitText(ThermalStrength, c.units);
        for (const std::string& s :
             {std::string(c.verdict),
              "Thermal Strength [" + unit + "] along the course, hour by hour",
              "weakest " + routeValueText(ThermalStrength, 402, c.units) + ", 44.5 km"}) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), s), texts.end()) << c.name << ": " << s;
        }
    }
    // A converted value keeps its sign; an unconverted one reads as it always did.
    EXPECT_EQ(routeValueText(ThermalStrength, -100, Units::metric()), "-0.5 m/s");
    EXPECT_EQ(routeValueText(WindSpeed, 0.1, Units::metric(), false), "0");
    EXPECT_EQ(routeValueText(WindDirection, 350, Units::metric()), "350 degTrue");
}

TEST_F(RouteChartTest, WithoutAWindowTheVerdictSaysWhy) {
    // 900 is above every hour's weakest value (302, 402 and 502), so no run of hours qualifies.
    judgeRoute(forecast, 900);
    EXPECT_EQ(verdictLine(forecast),
              "Not flyable: in every hour the weakest thermal along the course is below 900 fpm");
}

}  // namespace
}  // namespace glidara
