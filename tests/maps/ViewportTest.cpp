/*
 * Tests the placement arithmetic of the map view and the settings file kept beside each map.
 * zoomedPlacement, keptInView, centredPlacement and fitZoom take the picture's left and top in the
 * window, a zoom and a window area. They return a new placement or zoom, so they can be checked
 * with plain numbers. readMapViewSettings and writeMapViewSettings keep opacity, route threshold
 * and home turnpoint in a "<map>.view" text file. Values that are absent, unreadable or out of
 * range are read back as defaults, clamped or left empty.
 */
#include "maps/Viewport.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "maps/MapViewSettings.h"

namespace glidara {
namespace {

// Window areas here have equal inner and outer sizes.
WindowGeometry area(double width, double height) {
    WindowGeometry a;
    a.innerWidth = a.outerWidth = width;
    a.innerHeight = a.outerHeight = height;
    return a;
}

TEST(Viewport, ZoomKeepsThePicturePointUnderThePointer) {
    const struct {
        double from, to, x, y;
    } cases[] = {{1, 2, 300, 200}, {2, 0.5, 10, 700}, {1, 4, 0, 0}, {0.25, 1, 555, 123}};
    const PicturePlacement at{40, -60};
    for (const auto& c : cases) {
        // With left at 40, zooming from 1 to 2 under x = 300 puts picture pixel (300 − 40) / 1 =
        // 260 under the pointer. The new left must then be 300 − 260 × 2 = −220.
        const PicturePlacement zoomed = zoomedPlacement(at, c.from, c.to, c.x, c.y);
        // The picture pixel under (x, y) before and after.
        EXPECT_NEAR((c.x - at.left) / c.from, (c.x - zoomed.left) / c.to, 1e-9) << c.to;
        EXPECT_NEAR((c.y - at.top) / c.from, (c.y - zoomed.top) / c.to, 1e-9) << c.to;
    }
    // A zoom outside kMinZoom to kMaxZoom is clamped, and 1.5, inside that range, is unchanged.
    EXPECT_EQ(clampZoom(10), kMaxZoom);
    EXPECT_EQ(clampZoom(0.1), kMinZoom);
    EXPECT_EQ(clampZoom(1.5), 1.5);
}

TEST(Viewport, AQuarterOfThePictureStaysInView) {
    const PictureSize picture{800, 600};
    const struct {
        PicturePlacement at;
        double zoom;
        PicturePlacement kept;
    } cases[] = {
        {{100, 50}, 1, {100, 50}},           // well inside: left as it is
        {{-5000, 50}, 1, {-600, 50}},        // dragged far left: a quarter of its width shows
        {{5000, 5000}, 1, {800, 850}},       // far right and down
        {{-5000, -5000}, 2, {-1200, -900}},  // zoomed: a quarter of the shown size
        {{500, 500}, 4, {200, 400}},         // zoomed in: still a quarter of the shown size
    };
    // For the 800 × 600 picture at zoom 1 in a 1000 × 1000 area, a quarter is 200 × 150. Left may
    // not drop below 200 − 800 = −600 nor rise above 1000 − 200 = 800, and top may not rise above
    // 1000 − 150 = 850. At zoom 4 the shown quarter is 800 × 600, so (500, 500) becomes (200,
    // 400).
    for (const auto& c : cases) {
        const PicturePlacement kept = keptInView(c.at, picture, c.zoom, area(1000, 1000));
        EXPECT_DOUBLE_EQ(kept.left, c.kept.left) << c.at.left << " at " << c.zoom;
        EXPECT_DOUBLE_EQ(kept.top, c.kept.top) << c.at.top << " at " << c.zoom;
    }
    // A quarter larger than the area: the whole area stays covered.
    const PicturePlacement covered = keptInView({500, 500}, picture, 4, area(500, 500));
    EXPECT_DOUBLE_EQ(covered.left, 0);
    EXPECT_DOUBLE_EQ(covered.top, 0);
}

TEST(Viewport, CentreAndFit) {
    const PictureSize picture{800, 600};
    // Centring splits the spare room: (1000 − 800) / 2 = 100 and (700 − 600) / 2 = 50. At zoom 2
    // the picture is 1600 wide, giving (1000 − 1600) / 2 = −300.
    const PicturePlacement centred = centredPlacement(picture, 1, area(1000, 700));
    EXPECT_DOUBLE_EQ(centred.left, 100);
    EXPECT_DOUBLE_EQ(centred.top, 50);
    EXPECT_DOUBLE_EQ(centredPlacement(picture, 2, area(1000, 700)).left, -300);
    // The smaller of the width and height ratios is taken, then clamped: 400 / 800 = 0.5 against
    // 600 / 600 = 1 gives 0.5.
    EXPECT_DOUBLE_EQ(fitZoom(picture, area(400, 600)), 0.5);
    EXPECT_DOUBLE_EQ(fitZoom(picture, area(1600, 2400)), 2);
    EXPECT_DOUBLE_EQ(fitZoom(picture, area(10000, 10000)), kMaxZoom);
    EXPECT_DOUBLE_EQ(fitZoom(picture, area(100, 100)), kMinZoom);
}

TEST(MapViewSettings, OpacityIsKeptBesideTheMapWithinItsRange) {
    test::TempFolder dir;
    // Without a file the opacity is 100.
    EXPECT_EQ(readMapViewSettings(dir.path(), "Mifflin").opacityPercent, 100);
    ASSERT_TRUE(writeMapViewSettings(dir.path(), "Mifflin", {60, std::nullopt, std::nullopt}).ok());
    // The file starts with a comment line beginning with an apostrophe and uses CRLF line ends;
    // reading matches the map name in any letter case.
    EXPECT_EQ(dir.read("Mifflin.view"),
              "' How this map is looked at in Glidara\r\nOpacity = 60\r\n");
    EXPECT_EQ(readMapViewSettings(dir.path(), "mifflin").opacityPercent, 60);
    // Opacity is clamped to 20 to 100, and 70.5 reads as 70. An unreadable value gives 20, while a
    // key in another letter case is not recognised and leaves the default 100. Text after an
    // apostrophe is ignored, and lines ending in a bare LF are read too.
    const struct {
        const char* text;
        int opacity;
    } cases[] = {{"Opacity = 5", 20},   {"Opacity=250", 100},   {"Opacity = 45 ' half", 45},
                 {"opacity = 45", 100}, {"Opacity = much", 20}, {"Other = 3\nOpacity = 70.5", 70}};
    for (const auto& c : cases) {
        dir.write("Mifflin.view", c.text);
        EXPECT_EQ(readMapViewSettings(dir.path(), "Mifflin").opacityPercent, c.opacity) << c.text;
    }
}

TEST(MapViewSettings, TheRouteThresholdIsKeptOnlyWhenThePilotSetOne) {
    test::TempFolder dir;
    EXPECT_FALSE(readMapViewSettings(dir.path(), "Mifflin").routeThreshold);
    ASSERT_TRUE(writeMapViewSettings(dir.path(), "Mifflin", {70, 450.5, std::nullopt}).ok());
    EXPECT_EQ(dir.read("Mifflin.view"),
              "' How this map is looked at in Glidara\r\nOpacity = 70\r\nRouteThreshold = "
              "450.5\r\n");
    const MapViewSettings read = readMapViewSettings(dir.path(), "Mifflin");
    EXPECT_EQ(read.opacityPercent, 70);
    EXPECT_EQ(read.routeThreshold, 450.5);
    // A route threshold is kept even when negative, left empty when missing or unreadable, and
    // capped at kMaxRouteThreshold.
    const struct {
        const char* text;
        std::optional<double> threshold;
    } cases[] = {{"RouteThreshold = 300 ' fpm", 300},
                 {"RouteThreshold = -20", -20},
                 {"RouteThreshold = much", std::nullopt},
                 {"RouteThreshold =", std::nullopt},
                 {"RouteThreshold = 1e9", MapViewSettings::kMaxRouteThreshold}};
    for (const auto& c : cases) {
        dir.write("Mifflin.view", c.text);
        EXPECT_EQ(readMapViewSettings(dir.path(), "Mifflin").routeThreshold, c.threshold) << c.text;
    }
}

TEST(MapViewSettings, TheHomeTurnpointIsKeptOnlyWhenThePilotChoseOne) {
    test::TempFolder dir;
    EXPECT_FALSE(readMapViewSettings(dir.path(), "Mifflin").homeTurnpoint);
    ASSERT_TRUE(writeMapViewSettings(dir.path(), "Mifflin", {100, std::nullopt, 12}).ok());
    EXPECT_EQ(dir.read("Mifflin.view"),
              "' How this map is looked at in Glidara\r\nOpacity = 100\r\nHomeTurnpoint = "
              "12\r\n");
    EXPECT_EQ(readMapViewSettings(dir.path(), "Mifflin").homeTurnpoint, 12);
    // Zero, negatives, words and 1e99 all read as no home turnpoint, while 3 followed by a comment
    // is kept.
    const struct {
        const char* text;
        std::optional<double> number;
    } cases[] = {{"HomeTurnpoint = 3 ' the club", 3},
                 {"HomeTurnpoint = 0", std::nullopt},
                 {"HomeTurnpoint = -2", std::nullopt},
                 {"HomeTurnpoint = three", std::nullopt},
                 {"HomeTurnpoint = 1e99", std::nullopt}};
    for (const auto& c : cases) {
        dir.write("Mifflin.view", c.text);
        EXPECT_EQ(readMapViewSettings(dir.path(), "Mifflin").homeTurnpoint, c.number) << c.text;
    }
}

}  // namespace
}  // namespace glidara
