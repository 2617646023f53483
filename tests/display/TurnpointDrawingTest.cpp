/*
 * Checks how turnpoints and a task are drawn on a map, using RecordingCanvas so each shape's kind,
 * place, size and colours can be compared. sampleTransform builds the GeoTransform that maps
 * radians to pixels, look turns MapDefinition settings into a TurnpointLook, and table reads six
 * turnpoint lines. drawTurnpoints draws rings about home first, then a filled circle and a number
 * label for each turnpoint with a position. drawTaskOverlay puts circles and lines on an overlay
 * that survives restorePicture.
 */
#include "display/TurnpointDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "display/RecordingCanvas.h"
#include "display/Task.h"
#include "display/Turnpoints.h"
#include "maps/GeoTransform.h"
#include "maps/MapDefinition.h"

namespace glidara {
namespace {

using Kind = RecordingCanvas::Kind;
constexpr double kRad = std::numbers::pi / 180;

// The sample map's transform: 41 N 78.3 W at the top-left pixel, 40.3 N 77 W at (998, 698).
GeoTransform sampleTransform() {
    GeoTransform t;
    // 1.3 degrees of longitude over the 998 columns between the two known pixels.
    t.lonPerPixel = 1.3 * kRad / 998;
    // Negative because rows grow downward as latitude falls: 0.7 degrees over 698 rows.
    t.latPerPixel = -0.7 * kRad / 698;
    t.topLat = 41 * kRad;
    t.leftLon = -78.3 * kRad;
    // The edges lie at the canvas's full 700 rows and 1000 columns, past the reference pixel at
    // (998, 698).
    t.bottomLat = t.topLat + t.latPerPixel * 700;
    t.rightLon = t.leftLon + t.lonPerPixel * 1000;
    return t;
}

TurnpointLook look() {
    MapDefinition def;
    def.turnpointDiameter = 1.25f;
    def.turnpointFontSize = 6.5f;
    def.ringSpacing = 20;
    def.ringLineWidth = 2;
    def.turnpointStartColor = 65535;  // yellow
    return turnpointLook(def);
}

TurnpointTable table() {
    return turnpointsFromLines({
        "1,40:40.632N,077:37.584W,819F,TSFAH,Mifflin County Airport",
        "2,40:50.964N,077:50.982W,1239F,T,Zion Grove",
        "3,40:35.952N,077:34.284W,500F,S,Start Gate",
        "4,40:29.088N,078:00.618W,630F,SF,Finish",
        "5,,,0,T,Nowhere",
        "6,40:47.604N,077:51.600W,1150F,L,Landing field",
    });
}

TEST(TurnpointDrawing, ColoursByNameAndAttributes) {
    const Rgb start{1, 2, 3};
    // A start colour comes from the caller: "S" and "SF" get it whatever the name, while "TS" and
    // "F" do not; the name ZION turns a non-start point grey, but AZ stays plain.
    const struct {
        const char* attributes;
        const char* name;
        Rgb color;
    } cases[] = {
        {"T", "BASE", kTurnpointColor},
        {"TS", "BASE", kTurnpointColor},
        {"S", "BASE", start},
        {"SF", "BASE", start},
        {"F", "BASE", kTurnpointColor},
        {"T", "ZION", kGreyTurnpointColor},
        {"S", "ZION", start},  // a start shows as one whatever its name
        {"TS", "ZION", kGreyTurnpointColor},
        {"T", "AZ", kTurnpointColor},
    };
    for (const auto& c : cases) {
        Turnpoint point;
        point.attributes = c.attributes;
        point.name = c.name;
        EXPECT_EQ(turnpointColor(point, start), c.color) << c.attributes << " " << c.name;
    }
    // Colours are packed with red in the lowest byte: 0x00102030 gives red 0x30, green 0x20, blue
    // 0x10, and 65535 gives yellow.
    EXPECT_EQ(unpackColor(65535), (Rgb{255, 255, 0}));
    EXPECT_EQ(unpackColor(0x00102030), (Rgb{0x30, 0x20, 0x10}));
    EXPECT_EQ(turnpointNumberText(14), "14");
    // Whole numbers drop their decimals; fractional numbers keep them.
    EXPECT_EQ(turnpointNumberText(14.5), "14.5");
}

TEST(TurnpointDrawing, RingsAboutHomeThenCirclesWithNumbers) {
    const GeoTransform t = sampleTransform();
    RecordingCanvas canvas(1000, 700);
    drawTurnpoints(canvas, t, table(), look());

    // Home is turnpoint 1, the first line of table(), given in degrees and decimal minutes.
    const double homeLat = (40 + 40.632 / 60) * kRad;
    const double homeLon = -(77 + 37.584 / 60) * kRad;
    // Cosine of the latitude halfway down the canvas: 0.35 degrees scaled by 700/698. Horizontal
    // radii are divided by it, as a degree of longitude is shorter there.
    const double middle = std::cos((41 - 0.35 * 700 / 698) * kRad);
    const auto rings = canvas.itemsOf(Kind::OutlineEllipse);
    // Ten rings at the 20-mile ringSpacing.
    ASSERT_EQ(rings.size(), 10u);
    for (int k = 1; k <= 10; ++k) {
        const auto& ring = rings[static_cast<std::size_t>(k - 1)];
        // Ring k's radius in degrees: k × 20 miles × 5280 ft ÷ 3280.8 ft per km ÷ 111.195 km per
        // degree; ring 1 is about 0.2895 degrees.
        const double degrees = k * 20 * 5280 / 3280.8 / 111.195;
        EXPECT_NEAR(ring.x1, t.column(homeLon), 1e-9);
        EXPECT_NEAR(ring.y1, t.row(homeLat), 1e-9);
        // x2 and y2 hold the horizontal and vertical radii in pixels, so the horizontal one is
        // widened by the cosine factor.
        EXPECT_NEAR(ring.x2, degrees / middle / (1.3 / 998), 1e-3) << "ring " << k;
        EXPECT_NEAR(ring.y2, degrees / (0.7 / 698), 1e-3) << "ring " << k;
        EXPECT_EQ(ring.outline, (Rgb{255, 255, 255}));
        EXPECT_EQ(ring.lineWidth, 2);
    }

    // The circles come after the rings, one for every turnpoint with a position.
    const auto& items = canvas.items();
    // Once the first circle appears, no ring may follow it.
    const auto firstCircle = std::find_if(
        items.begin(), items.end(), [](const auto& item) { return item.kind == Kind::Circle; });
    EXPECT_TRUE(std::none_of(firstCircle, items.end(),
                             [](const auto& item) { return item.kind == Kind::OutlineEllipse; }));
    const auto circles = canvas.itemsOf(Kind::Circle);
    ASSERT_EQ(circles.size(), 4u);
    // Every circle has one horizontal radius, from half the 1.25-mile diameter with the same
    // middle-latitude widening as the rings.
    const double radius =
        1.25 / 2 * 5280 / 3280.8 / (20015.1 / std::numbers::pi) / middle / t.lonPerPixel;
    // In table order: plain for point 1, grey for point 2, and the yellow start colour for points
    // 3 ("S") and 4 ("SF").
    const Rgb expected[] = {kTurnpointColor, kGreyTurnpointColor, Rgb{255, 255, 0},
                            Rgb{255, 255, 0}};
    for (std::size_t k = 0; k < circles.size(); ++k) {
        EXPECT_NEAR(circles[k].x2, radius, 1e-9);
        EXPECT_EQ(circles[k].fill, expected[k]) << k;
        EXPECT_EQ(circles[k].outline, expected[k]) << k;
    }
    EXPECT_NEAR(circles[0].x1, t.column(homeLon), 1e-9);
    EXPECT_NEAR(circles[0].y1, t.row(homeLat), 1e-9);

    const auto numbers = canvas.itemsOf(Kind::Text);
    ASSERT_EQ(numbers.size(), 4u);
    EXPECT_EQ(numbers[0].text, "1");
    EXPECT_EQ(numbers[3].text, "4");
    EXPECT_EQ(numbers[0].font.family, "ocr-b mt");
    EXPECT_TRUE(numbers[0].font.bold);
    EXPECT_EQ(numbers[0].font.pointSize, 6.5);
    // Beside the circle, to its left, centred on it.
    EXPECT_NEAR(numbers[0].x1 + 0.5 * 6.5, circles[0].x1 - radius - 1, 1e-9);
    // x1 plus half the point size falls one pixel left of the circle's edge, and y1 plus half of
    // 1.2 × point size falls on its centre row.
    EXPECT_NEAR(numbers[0].y1 + 1.2 * 6.5 / 2, circles[0].y1, 1e-9);
}

TEST(TurnpointDrawing, NothingWithoutAFileAndNoRingsWithoutHome) {
    const GeoTransform t = sampleTransform();
    RecordingCanvas canvas(1000, 700);
    // A table without a file draws nothing at all.
    drawTurnpoints(canvas, t, TurnpointTable(), look());
    EXPECT_TRUE(canvas.items().empty());

    // A table with no H point has no home, so no rings are drawn, but its one turnpoint still gets
    // a circle.
    drawTurnpoints(canvas, t, turnpointsFromLines({"2,40:50.964N,077:50.982W,1239F,T,Zion"}),
                   look());
    EXPECT_TRUE(canvas.itemsOf(Kind::OutlineEllipse).empty());
    EXPECT_EQ(canvas.itemsOf(Kind::Circle).size(), 1u);
}

TEST(TurnpointDrawing, TheTaskLiesOverThePicture) {
    const GeoTransform t = sampleTransform();
    RecordingCanvas canvas(1000, 700);
    const TurnpointTable points = table();
    // The task returns to point 1, so it has three circles and two legs.
    const Task task = evaluateTask("1-5,2-10,1-1", points);
    ASSERT_TRUE(task.valid);
    drawTaskOverlay(canvas, t, task);
    const auto circles = canvas.itemsOf(Kind::OverlayCircle);
    const auto lines = canvas.itemsOf(Kind::OverlayLine);
    ASSERT_EQ(circles.size(), 3u);
    ASSERT_EQ(lines.size(), 2u);
    // Circle radius scales with the item radius: 10 miles is twice 5, and 5 miles is five times
    // the pixels for one mile.
    EXPECT_NEAR(circles[1].x2, 2 * circles[0].x2, 1e-9);
    EXPECT_NEAR(circles[0].x2, 5 * pixelsAcross(t, 1), 1e-9);
    EXPECT_NEAR(circles[1].x1, t.column(*points.points[1].lon), 1e-9);
    // Legs run from one item's centre to the next.
    EXPECT_NEAR(lines[0].x1, circles[0].x1, 1e-9);
    EXPECT_NEAR(lines[0].y2, circles[1].y1, 1e-9);
    EXPECT_EQ(lines[0].outline, (Rgb{255, 255, 255}));

    // Restoring the picture keeps the overlay; a new task replaces it; an invalid one clears it.
    canvas.restorePicture();
    EXPECT_EQ(canvas.itemsOf(Kind::OverlayCircle).size(), 3u);
    drawTaskOverlay(canvas, t, evaluateTask("1-5,3-1", points));
    EXPECT_EQ(canvas.itemsOf(Kind::OverlayCircle).size(), 2u);
    drawTaskOverlay(canvas, t, evaluateTask("1-5", points));
    EXPECT_TRUE(canvas.itemsOf(Kind::OverlayCircle).empty());
    EXPECT_TRUE(canvas.itemsOf(Kind::OverlayLine).empty());
}

}  // namespace
}  // namespace glidara
