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
        for (const int slot : {5, 6, 7}) {
            g.hold(ThermalStrength, slot,
                   [slot](int, int i) { return 300 + 100 * (slot - 5) + i; });
        }
        g.hold(WindSpeed, 6, [](int, int) { return 10; });
        g.hold(WindDirection, 6, [](int, int) { return 90; });
        TurnpointTable table;
        for (const auto& [number, name] : {std::pair{1.0, "NORTH"}, std::pair{2.0, "SOUTH"}}) {
            Turnpoint tp;
            tp.number = number;
            tp.name = name;
            table.points.push_back(tp);
        }
        forecast = forecastAlongCourse(g.task({{12, 23}, {12, 21}}), table, g.day, g.grid, -5);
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
    ASSERT_EQ(layout.columnEdges.size(), n + 1);
    // One rectangle per cell in the value's colour, hour by hour.
    const auto rects = canvas.itemsOf(RecordingCanvas::Kind::FilledRect);
    std::vector<RecordingCanvas::Item> cells;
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
            EXPECT_EQ(routeCellAt(layout, (cell.x1 + cell.x2) / 2, (cell.y1 + cell.y2) / 2),
                      (RouteCell{r, s}));
        }
    }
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
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("0 km, leg 1, near 1 NORTH, ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "Noon (17Z)");
    EXPECT_EQ(lines[2], "Thermal Strength: 404 fpm");
    EXPECT_EQ(lines[3], "Wind Speed: 10 kt");
    EXPECT_EQ(lines[lines.size() - 2], "Headwind 0 kt, crosswind 10 kt from the left");
    EXPECT_EQ(lines.back(), "Weakest thermal 402 fpm at 44.5 km near 2 SOUTH; mean headwind 0 kt");
}

TEST_F(RouteChartTest, WithoutAWindowTheVerdictSaysWhy) {
    judgeRoute(forecast, 900);
    EXPECT_EQ(verdictLine(forecast),
              "Not flyable: in every hour the weakest thermal along the course is below 900 fpm");
}

}  // namespace
}  // namespace glidara
