/*
 * Pins the plotting rules with worked numbers. These cover how values are rounded into label text,
 * how terrain height differences are rounded and then coloured, and the thermal colour thresholds.
 * They also cover the strips that mask a picture outside a capture area, the tests for whether a
 * point or a circle lies on the picture, the colour blend, and the choice of black or white text.
 */
#include "display/PlotRules.h"

#include <gtest/gtest.h>

namespace glidara {
namespace {

TEST(PlotRules, ValueTextsAreRoundedForReading) {
    const struct {
        int parameter;
        double value;
        const char* text;
    } cases[] = {
        {1, 355, "360"}, {1, 345, "340"},    {7, 275, "280"},    {2, 250, "200"},
        {2, 350, "400"}, {11, 5449, "5400"}, {13, 5450, "5400"}, {10, 1234, "1234"},
        {6, 12, "12"},   {8, -37, "-37"},    {1, -15, "-20"},
    };
    // Halfway values show which way rounding turns: 5450 for parameter 13 reads 5400, not 5500.
    // Parameters 10, 6 and 8 keep the whole value, sign included.
    for (const auto& c : cases) {
        EXPECT_EQ(valueText(c.parameter, c.value), c.text) << c.parameter << " " << c.value;
    }
}

TEST(PlotRules, TerrainIsClassedAfterRounding) {
    const struct {
        float z3, z4;
        int difference;
        Rgb color;
    } cases[] = {
        {1549, 1000, 500, {0, 0, 255}},    {1551, 1000, 600, {0, 255, 255}},
        {400, 1000, -600, {0, 255, 255}},  {2500, 1000, 1500, {0, 255, 0}},
        {3050, 1000, 2000, {255, 255, 0}}, {3100, 1000, 2100, {255, 0, 0}},
    };
    // 1549 and 1551 lie 549 and 551 above 1000, round to 500 and 600, and so fall into different
    // colour classes. A difference of -600 takes the same colour as +600.
    for (const auto& c : cases) {
        EXPECT_EQ(terrainDifference(c.z3, c.z4), c.difference) << c.z3;
        EXPECT_EQ(terrainColor(c.difference), c.color) << c.z3;
    }
}

TEST(PlotRules, ThermalThresholds) {
    // Below 20 is yellow, from 20 to just under 80 there is no colour, and 80 or more is red.
    EXPECT_EQ(thermalColor(19.9f), (Rgb{255, 255, 0}));
    EXPECT_FALSE(thermalColor(20));
    EXPECT_FALSE(thermalColor(79.9f));
    EXPECT_EQ(thermalColor(80), (Rgb{255, 0, 0}));
}

TEST(PlotRules, MaskCoversThePictureOutsideTheCapture) {
    const PictureEdges picture{10, 0, 0, 20};
    const PictureEdges capture{8, 2, 3, 15};
    // The picture spans 0 to 20 across and 0 to 10 up, and the capture spans 3 to 15 and 2 to 8.
    // That gives two full-width strips, below 2 and above 8, and two full-height strips, left of 3
    // and right of 15, which overlap at the corners.
    const auto rects = maskRectangles(picture, capture);
    EXPECT_EQ(rects[0], (GeoRect{0, 0, 20, 2}));
    EXPECT_EQ(rects[1], (GeoRect{0, 8, 20, 10}));
    EXPECT_EQ(rects[2], (GeoRect{0, 10, 3, 0}));
    EXPECT_EQ(rects[3], (GeoRect{20, 10, 15, 0}));
}

TEST(PlotRules, EdgesLeaveHalfARadiusAtTheBottom) {
    const PictureEdges edges{1.0, 0.5, -1.5, -1.0};
    // With radius 0.1, the first coordinate may come just under 1.0 + 0.1 but must stay above 0.5
    // + 0.05, half a radius. The second must lie strictly between -1.5 - 0.1 and -1.0 + 0.1.
    EXPECT_TRUE(withinEdges(1.09, -1.2, edges, 0.1));
    EXPECT_FALSE(withinEdges(1.1, -1.2, edges, 0.1));
    EXPECT_TRUE(withinEdges(0.551, -1.2, edges, 0.1));
    EXPECT_FALSE(withinEdges(0.55, -1.2, edges, 0.1));
    EXPECT_TRUE(withinEdges(0.7, -1.59, edges, 0.1));
    EXPECT_FALSE(withinEdges(0.7, -0.9, edges, 0.1));
}

TEST(PlotRules, ACircleReachingOntoThePictureIsDrawn) {
    // A 200 x 100 picture and a circle of radius 10, on every side of it.
    struct Case {
        double column, row;
        bool drawn;
    };
    // A circle is drawn while its centre lies less than a radius past an edge: rows 105 and -9 are
    // drawn, rows 110 and -10 are not. The point (207, 107) lies 7 past two edges at once.
    const Case cases[] = {
        {100, 50, true}, {100, 95, true},   {100, 105, true}, {100, 110, false},
        {100, -9, true}, {100, -10, false}, {-9, 50, true},   {-10, 50, false},
        {209, 50, true}, {210, 50, false},  {207, 107, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(circleReachesPicture(c.column, c.row, 10, 200, 100), c.drawn)
            << c.column << "," << c.row;
    }
}

TEST(PlotRules, TranslucentCirclesAndTheTextColourThatStandsOut) {
    // The first colour is weighted by the factor and the second by the rest: 0.2 x 200 + 0.8 x 10
    // = 48, and half of 255 comes out as 128.
    EXPECT_EQ(blend(Rgb{0, 0, 255}, Rgb{255, 255, 255}, 0.5), (Rgb{128, 128, 255}));
    EXPECT_EQ(blend(Rgb{200, 100, 0}, Rgb{0, 0, 0}, 1), (Rgb{200, 100, 0}));
    EXPECT_EQ(blend(Rgb{200, 100, 0}, Rgb{10, 20, 30}, 0.2), (Rgb{48, 36, 24}));
    const struct {
        Rgb background;
        Rgb text;
    } cases[] = {
        {{0, 0, 128}, {255, 255, 255}},  // dark blue
        {{0, 0, 255}, {255, 255, 255}},  // blue
        {{255, 0, 0}, {255, 255, 255}},  // red
        {{0, 255, 0}, {0, 0, 0}},        // green
        {{255, 255, 0}, {0, 0, 0}},      // yellow
        {{128, 128, 128}, {0, 0, 0}},    // middle grey
        {{127, 127, 127}, {255, 255, 255}},
    };
    // Middle grey 128 takes black text and 127 takes white, so the switch lies between the two.
    for (const auto& c : cases) {
        EXPECT_EQ(contrastingTextColor(c.background), c.text)
            << c.background.red << "," << c.background.green << "," << c.background.blue;
    }
}

}  // namespace
}  // namespace glidara
