#include "display/DataPlot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TempFolder.h"
#include "common/ScriptedDialogs.h"
#include "display/RecordingCanvas.h"
#include "display/ScaleSchemes.h"
#include "forecast/ForecastDay.h"
#include "maps/GeoTransform.h"
#include "maps/ModelGrid.h"

namespace glidara {
namespace {

using Kind = RecordingCanvas::Kind;
constexpr double kDeg = 3.14159265358979323846 / 180;

// A 3 x 2 region grid at model columns 10..12 and rows 20..21, one degree apart, on a picture of
// 100 pixels per degree whose top-left corner is 42N 80W.
struct DataPlotTest : ::testing::Test {
    DataPlotTest() {
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 2; ++i) {
                grid.at(10 + j, 20 + i, kPlaneLatitude) = static_cast<float>((40 + i) * kDeg);
                grid.at(10 + j, 20 + i, kPlaneLongitude) = static_cast<float>((-79 + j) * kDeg);
            }
        }
        t.lonPerPixel = kDeg / 100;
        t.latPerPixel = -kDeg / 100;
        t.leftLon = t.visibleLeftLon = t.captureLeftLon = -80 * kDeg;
        t.topLat = t.visibleTopLat = t.captureTopLat = 42 * kDeg;
        t.rightLon = t.visibleRightLon = t.captureRightLon = -75 * kDeg;
        t.bottomLat = t.visibleBottomLat = t.captureBottomLat = 38 * kDeg;
        t.circleRadiusUnits = static_cast<float>(0.2 * kDeg);

        day.grid.resize(3, 2);
        day.nx = 3;
        day.ny = 2;
        for (int p : {1, 6, 7, 11}) {
            hold(p, 7);
        }
        dir.write("T.sca", "L\tweak\tgood\tstrong\t\t0B\tLinear\t50G\tLinear\t100R\r\n");
        schemes.loadScaleTable(dir.path(), "T");
        schemes.setParameter(1);

        request.transform = &t;
        request.grid = &grid;
        request.day = &day;
        request.parameter = 1;
        request.slot = 7;
        request.parameterShown = true;
        request.dataFontSize = 10;
    }

    void hold(int parameter, int slot) {
        DownloadRecord& r = day.status.at(parameter, slot);
        r.setResult(FetchResult::Held);
        r.setForecastPeriod(12);
        r.setFirstColumn(10);
        r.setFirstRow(20);
    }
    void set(int parameter, std::initializer_list<int> values) {
        int n = 0;
        for (int v : values) {
            day.grid.at(parameter, 7, n % 3 + 1, n / 3 + 1) = static_cast<std::int16_t>(v);
            ++n;
        }
    }

    test::TempFolder dir;
    ScriptedDialogs dialogs;
    ScaleSchemes schemes{dialogs};
    RecordingCanvas canvas{500, 400};
    DataPlot plot{canvas, schemes};
    ModelGrid grid;
    GeoTransform t;
    ForecastDay day;
    PlotRequest request;
};

TEST_F(DataPlotTest, DrawsACircleAndValuePerPointThenTheMask) {
    set(1, {0, 50, 100, 25, 75, 355});
    EXPECT_EQ(plot.replot(request), "12hr");
    EXPECT_EQ(plot.dataMin(), 0);
    EXPECT_EQ(plot.dataMax(), 355);

    const auto circles = canvas.itemsOf(Kind::Circle);
    ASSERT_EQ(circles.size(), 6u);
    EXPECT_NEAR(circles[0].x1, 100, 1e-2);  // 79W
    EXPECT_NEAR(circles[0].y1, 200, 1e-2);  // 40N
    EXPECT_NEAR(circles[0].x2, 20, 1e-4);   // radius in pixels
    EXPECT_EQ(circles[0].fill, (Rgb{0, 0, 255}));
    EXPECT_EQ(circles[1].fill, (Rgb{0, 255, 0}));
    EXPECT_EQ(circles[2].fill, (Rgb{255, 0, 0}));
    EXPECT_NEAR(circles[3].y1, 100, 1e-2);  // the second row lies north

    const auto texts = canvas.itemsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[5].text, "360");
    EXPECT_TRUE(texts[0].font.bold);
    // One centred line: half a line height above the centre.
    EXPECT_NEAR(texts[0].x1, 100 - 0.5 * 10 * 1 / 2, 1e-2);
    EXPECT_NEAR(texts[0].y1, 200 - 0.5 * 12, 1e-2);

    const auto mask = canvas.itemsOf(Kind::FilledRect);
    ASSERT_EQ(mask.size(), 4u);
    EXPECT_EQ(canvas.items().back().kind, Kind::FilledRect);
}

TEST_F(DataPlotTest, BelowFullOpacityTheCirclesFormALayerAndTheValuesContrastOverIt) {
    set(1, {0, 50, 100, 25, 75, 355});
    request.opacity = 0.5;
    canvas.setPixel(100, 200, Rgb{0, 0, 0});  // the map is black under the first circle
    plot.replot(request);
    const auto& items = canvas.items();
    // The layer holds the six circles and nothing else; the values come after it.
    ASSERT_GE(items.size(), 8u);
    EXPECT_EQ(items[0].kind, Kind::BeginLayer);
    EXPECT_EQ(items[0].x1, 0.5);
    for (std::size_t n = 1; n <= 6; ++n) {
        EXPECT_EQ(items[n].kind, Kind::Circle) << n;
    }
    EXPECT_EQ(items[7].kind, Kind::EndLayer);
    const auto texts = canvas.itemsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 6u);
    // Blue half over black is dark: white text. Blue half over the white map is light enough
    // for black, as is green.
    EXPECT_EQ(texts[0].text, "0");
    EXPECT_EQ(texts[0].fill, (Rgb{255, 255, 255}));
    EXPECT_EQ(texts[1].fill, (Rgb{0, 0, 0}));
    EXPECT_EQ(texts[3].fill, (Rgb{0, 0, 0}));

    // At full opacity circle and value are drawn point by point, each value in the colour that
    // stands out from its circle: white on the pure blue of 0, black on the lighter colours.
    request.opacity = 1;
    canvas.restorePicture();
    plot.replot(request);
    EXPECT_TRUE(canvas.itemsOf(Kind::BeginLayer).empty());
    const auto full = canvas.itemsOf(Kind::Text);
    ASSERT_EQ(full.size(), 6u);
    EXPECT_EQ(full[0].text, "0");
    EXPECT_EQ(full[0].fill, (Rgb{255, 255, 255}));
    EXPECT_EQ(full[1].fill, (Rgb{0, 0, 0}));
}

TEST_F(DataPlotTest, OnlyPointsOnThePictureAreDrawnAndOnlyThoseInTheWindowCount) {
    set(1, {10, 20, 30, 40, 50, 60});
    t.rightLon = -77.5 * kDeg;      // the eastern column is off the picture
    t.visibleTopLat = 40.5 * kDeg;  // only the southern row is in the window
    plot.replot(request);
    EXPECT_EQ(canvas.itemsOf(Kind::Circle).size(), 4u);
    EXPECT_EQ(plot.dataMin(), 10);
    EXPECT_EQ(plot.dataMax(), 30);  // off the picture but inside the window: it counts

    t.visibleLeftLon = -10 * kDeg;  // panned away: nothing inside the window
    plot.replot(request);
    EXPECT_EQ(plot.dataMin(), 1000000);
    EXPECT_EQ(plot.dataMax(), -100000);
    EXPECT_EQ(canvas.itemsOf(Kind::Circle).size(), 4u);
}

// A big circle at the bottom edge: clipped there, drawn as long as it reaches the picture.
TEST_F(DataPlotTest, ACircleAtThePicturesEdgeIsClippedNotDropped) {
    set(1, {10, 20, 30, 40, 50, 60});
    struct Case {
        double bottomDegrees;
        std::size_t circles;
    };
    // The southern row lies at 40N, its circles 20 pixels (0.2 degrees) in radius.
    for (const Case c : {Case{39.95, 6}, Case{40.05, 6}, Case{40.19, 6}, Case{40.25, 3}}) {
        t.bottomLat = c.bottomDegrees * kDeg;
        plot.replot(request);
        EXPECT_EQ(canvas.itemsOf(Kind::Circle).size(), c.circles) << c.bottomDegrees;
    }
}

TEST_F(DataPlotTest, FieldsWithoutDataOrBeyondTheModelGridDrawNothing) {
    request.slot = 8;
    EXPECT_EQ(plot.replot(request), "0hr");
    EXPECT_TRUE(canvas.itemsOf(Kind::Circle).empty());
    EXPECT_EQ(canvas.itemsOf(Kind::FilledRect).size(), 4u);

    request.slot = 7;
    day.status.at(1, 7).setFirstColumn(300);  // three columns from 300 reach past column 301
    plot.replot(request);
    EXPECT_TRUE(canvas.itemsOf(Kind::Circle).empty());

    request.parameterShown = false;
    EXPECT_EQ(plot.replot(request), "");
}

TEST_F(DataPlotTest, WindSpeedGetsDirectionDotsOnceADirectionWasSeen) {
    set(6, {10, 12, 14, 16, 18, 20});
    set(7, {0, 90, 0, 180, 270, 360});
    request.parameter = 6;
    request.addedParameter = 11;  // never a second line under wind speed
    plot.replot(request);
    const auto circles = canvas.itemsOf(Kind::Circle);
    // Six data circles; dots for every point after the first (direction 0 before any other).
    ASSERT_EQ(circles.size(), 6u + 5 * 2);
    const auto& east = circles[2];  // the dots of the 90 degree cell follow its circle
    EXPECT_NEAR(east.x1, 200 + 0.6 * 20, 1e-3);
    EXPECT_NEAR(east.y1, 200, 1e-3);
    EXPECT_NEAR(east.x2, 2, 1e-4);
    EXPECT_NEAR(circles[3].x1, 200 - 0.6 * 20, 1e-3);
    EXPECT_NEAR(circles[3].x2, 4, 1e-4);
    const auto& north = circles[5];  // the third cell: 0 after a direction was seen
    EXPECT_NEAR(north.y1, 200 - 0.6 * 20, 1e-3);
    for (const auto& text : canvas.itemsOf(Kind::Text)) {
        EXPECT_TRUE(text.font.bold);
    }
    EXPECT_NEAR(canvas.itemsOf(Kind::Text)[0].y1, 200 - 0.5 * 12, 1e-2);
    EXPECT_EQ(canvas.itemsOf(Kind::Text).size(), 6u);
}

TEST_F(DataPlotTest, ASecondLineNeedsDataAndAnotherParameter) {
    set(1, {100, 200, 300, 400, 500, 600});
    set(11, {5449, 0, 0, 0, 0, 0});
    request.addedParameter = 11;
    plot.replot(request);
    auto texts = canvas.itemsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_NEAR(texts[0].y1, 200 - 0.9 * 12, 1e-2);
    EXPECT_EQ(texts[1].text, "5400");
    EXPECT_FALSE(texts[1].font.bold);
    EXPECT_NEAR(texts[1].y1, 200 - 0.1 * 12, 1e-2);

    request.addedParameter = 1;
    plot.replot(request);
    EXPECT_EQ(canvas.itemsOf(Kind::Text).size(), 6u);
    request.addedParameter = 3;  // no data for the slot
    plot.replot(request);
    texts = canvas.itemsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_NEAR(texts[0].y1, 200 - 0.5 * 12, 1e-2);
}

TEST_F(DataPlotTest, TerrainRenderingClassesTheModelHeight) {
    grid.at(10, 20, kPlaneModelTerrain) = 1551;
    grid.at(10, 20, kPlaneMeanElevation) = 1000;
    request.terrain = true;
    plot.replot(request);
    const auto circles = canvas.itemsOf(Kind::Circle);
    ASSERT_EQ(circles.size(), 6u);
    EXPECT_EQ(circles[0].fill, (Rgb{0, 255, 255}));
    EXPECT_EQ(circles[1].fill, (Rgb{0, 0, 255}));
    EXPECT_EQ(canvas.itemsOf(Kind::Text)[1].text, "600");
    EXPECT_EQ(canvas.itemsOf(Kind::OutlineRect).size(), 6u);
}

TEST_F(DataPlotTest, ThermalListIsDrawnFromTheLastRowUp) {
    dir.write("thermals.txt",
              "strength\ta\tb\tlat\tlon\r\n"
              "19.9\t0\t0\t40\t-79\r\n"
              "80\t0\t0\t40\t-79\r\n"
              "20\t0\t0\t41\t-78\r\n"
              "79.9\t0\t0\t41\t-78\r\n"
              "5\t0\t0\t41\t-77\r\n");
    canvas.setPixel(100, 200, Rgb{255, 0, 0});
    ASSERT_TRUE(plot.plotThermals(request, dir / "thermals.txt").ok());
    EXPECT_EQ(plot.thermals().size(), 5u);
    const auto circles = canvas.itemsOf(Kind::Circle);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_EQ(circles[0].fill, (Rgb{255, 255, 0}));  // row 5 first
    EXPECT_EQ(circles[1].fill, (Rgb{255, 0, 0}));
    EXPECT_EQ(circles[2].fill, (Rgb{0, 0, 0}));  // yellow over red turns black
    EXPECT_FALSE(plot.plotThermals(request, dir / "missing.txt").ok());
}

TEST_F(DataPlotTest, TheDotsAndTheThermalListStayUnderEveryReplotUntilTheDrawingIsCleared) {
    dir.write("thermals.txt", "heading\r\n5\t0\t0\t39\t-76\r\n");
    const auto dotLines = [&] {
        std::size_t n = 0;
        for (const auto& text : canvas.itemsOf(Kind::Text)) {
            n += text.text.find(" local") != std::string::npos ? 1 : 0;
        }
        return n;
    };
    const auto thermalCircles = [&] {
        std::size_t n = 0;
        for (const auto& circle : canvas.itemsOf(Kind::Circle)) {
            n += std::abs(circle.x1 - 400) < 1e-6 && std::abs(circle.y1 - 300) < 1e-6 ? 1 : 0;
        }
        return n;
    };
    // The dots leave bold type bold.
    canvas.setFont(FontSpec{"arial", 10, true});
    plot.plotDots(request);
    ASSERT_EQ(dotLines(), 6u);
    for (const auto& text : canvas.itemsOf(Kind::Text)) {
        EXPECT_TRUE(text.font.bold) << text.text;
    }
    ASSERT_TRUE(plot.plotThermals(request, dir / "thermals.txt").ok());
    ASSERT_EQ(thermalCircles(), 1u);

    plot.replot(request);
    EXPECT_EQ(dotLines(), 6u);
    EXPECT_EQ(thermalCircles(), 1u);
    // The plot lies over them: its circles come last.
    EXPECT_EQ(canvas.itemsOf(Kind::Circle).back().fill, *schemes.colorOf(0));

    plot.clearDrawing();
    plot.replot(request);
    EXPECT_EQ(dotLines(), 0u);
    EXPECT_EQ(thermalCircles(), 0u);
}

TEST_F(DataPlotTest, TheMaskCoversWhatLiesOutsideTheCapture) {
    t.captureTopLat = 41.5 * kDeg;
    t.captureBottomLat = 39 * kDeg;
    t.captureLeftLon = -79.5 * kDeg;
    t.captureRightLon = -76 * kDeg;
    plot.mask(t);
    const auto rects = canvas.itemsOf(Kind::FilledRect);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_NEAR(rects[0].y2, 300, 1e-6);  // below the capture: down from 39N
    EXPECT_NEAR(rects[1].y1, 50, 1e-6);   // above it: up from 41.5N
    EXPECT_NEAR(rects[2].x2, 50, 1e-6);   // left of 79.5W
    EXPECT_NEAR(rects[3].x2, 400, 1e-6);  // right of 76W
    EXPECT_EQ(rects[0].fill, (Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace glidara
