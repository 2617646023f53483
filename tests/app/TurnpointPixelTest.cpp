/*
 * Draws the sample map with the fixture day into a QImageCanvas and checks pixels of the result:
 * turnpoint circles in their colours, rings about home, and a task lying over the picture. The
 * fixture prepares the program folder, writes the fixture day, appends one turnpoint whose name
 * starts with Z and loads the grid. draw() then loads the map, loads the stored day and plots
 * parameter 1 at the fixture slot. Points in degrees become pixels through the scene's
 * GeoTransform, which works in radians.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <fstream>
#include <numbers>

#include "FixtureDay.h"
#include "TempFolder.h"
#include "app/MapScene.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"
#include "display/TurnpointDrawing.h"
#include "display/qt/QImageCanvas.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;
constexpr double kDeg = std::numbers::pi / 180;

Rgb rgbAt(const QImage& image, int x, int y) {
    // qRed, qGreen and qBlue take the channels out of the packed QRgb, leaving alpha aside.
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

// The sample map with the fixture day's thermal strength, drawn as the window draws it; its
// turnpoint file gains a turnpoint whose name begins with "Z".
struct TurnpointPixels : ::testing::Test {
    TurnpointPixels() {
        EXPECT_TRUE(prepareProgramFolder(home, GLIDARA_DATA_DIR).ok());
        EXPECT_TRUE(test::writeFixtureDay(home));
        // Appended with CRLF like the lines before it; 40:45.000N 077:20.000W is 40.75 and -(77 +
        // 20/60) degrees, the point the first test looks up.
        std::ofstream(home / "Sample Mifflin.dat", std::ios::app)
            << "15,40:45.000N,077:20.000W,600F,T,Zigzag Farm\r\n";
        EXPECT_TRUE(scene.loadGrid().ok());
    }

    // Loads the map and plots; false when anything went wrong.
    bool draw() {
        PictureSize picture;
        if (!readPictureSize(home, "Sample Mifflin", picture).ok()) {
            return false;
        }
        WindowGeometry window;
        // The window is given the picture's own size for both its inner and outer extent.
        window.innerWidth = window.outerWidth = picture.width;
        window.innerHeight = window.outerHeight = picture.height;
        // Any failed step makes the result false; plot must also report the 12hr label, and no
        // message may have been shown.
        return scene.loadMap("Sample Mifflin", window, PicturePlacement{}) &&
               scene.loadStoredDay(test::kFixtureYear, test::kFixtureMonth, test::kFixtureDay) &&
               scene.plot(1, test::kFixtureSlot) == "12hr" && dialogs.messages().empty();
    }

    // The picture pixel of a point in degrees.
    QPoint pixelOf(double latDegrees, double lonDegrees) const {
        const GeoTransform& t = scene.transform();
        // column takes a longitude and row a latitude, both in radians; each result is rounded to
        // the nearest pixel.
        return {static_cast<int>(std::lround(t.column(lonDegrees * kDeg))),
                static_cast<int>(std::lround(t.row(latDegrees * kDeg)))};
    }

    test::TempFolder dir;
    fs::path home = dir / "home";
    ScriptedDialogs dialogs;
    QImageCanvas canvas;
    MapScene scene{home, canvas, dialogs};
};

TEST_F(TurnpointPixels, CirclesSitAtTheirTurnpointsInTheirColours) {
    ASSERT_TRUE(draw());
    const QImage image = canvas.image();
    // 40°40.632'N 77°37.584'W in decimal degrees; the same point is the centre of the rings in the
    // next test.
    const QPoint airport = pixelOf(40 + 40.632 / 60, -(77 + 37.584 / 60));
    EXPECT_EQ(rgbAt(image, airport.x(), airport.y()), (Rgb{255, 255, 254}));
    const QPoint zigzag = pixelOf(40.75, -(77 + 20.0 / 60));
    EXPECT_EQ(rgbAt(image, zigzag.x(), zigzag.y()), (Rgb{180, 180, 180}));
    // Every turnpoint of the sample map, in its place.
    for (const Turnpoint& point : scene.turnpoints().points) {
        const QPoint at = pixelOf(*point.lat / kDeg, *point.lon / kDeg);
        // Names starting with Z are drawn grey, all others in the turnpoint colour.
        const Rgb expected = point.name.front() == 'Z' ? kGreyTurnpointColor : kTurnpointColor;
        EXPECT_EQ(rgbAt(image, at.x(), at.y()), expected) << point.name;
    }
}

TEST_F(TurnpointPixels, RingsLieAtTheirRadiusAboutHome) {
    ASSERT_TRUE(draw());
    const QImage withRings = canvas.image();
    // Removing the turnpoint file and saving the definition before replotting gives the same
    // picture without turnpoints or rings, the reference each probe is compared against.
    fs::remove(home / "Sample Mifflin.dat");
    scene.saveDefinition();
    scene.replot();
    const QImage without = canvas.image();

    const GeoTransform& t = scene.transform();
    const double cx = t.column(-(77 + 37.584 / 60) * kDeg);
    const double cy = t.row((40 + 40.632 / 60) * kDeg);
    // The first ring (20 miles) lies on the picture all round; the second reaches past it.
    const RingRadii r = ringRadii(t, 20);
    const struct {
        double x, y;
    } points[] = {{cx - r.x, cy}, {cx + r.x, cy}, {cx, cy - r.y}, {cx, cy + r.y}};
    for (const auto& p : points) {
        int ringPixels = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = static_cast<int>(std::lround(p.x)) + dx;
                const int y = static_cast<int>(std::lround(p.y)) + dy;
                // A ring pixel is white with the rings and not white without them; the 3 by 3
                // neighbourhood absorbs the rounding of the probe's position.
                if (rgbAt(withRings, x, y) == Rgb{255, 255, 255} &&
                    rgbAt(without, x, y) != Rgb{255, 255, 255}) {
                    ++ringPixels;
                }
            }
        }
        EXPECT_GT(ringPixels, 0) << "ring at " << p.x << "," << p.y;
    }
    // Inside the first ring, away from the turnpoints, the picture is as it was.
    for (const double share : {0.5, 0.9}) {
        const int x = static_cast<int>(std::lround(cx - share * r.x));
        const int y = static_cast<int>(std::lround(cy));
        EXPECT_EQ(rgbAt(withRings, x, y), rgbAt(without, x, y)) << share;
    }
    EXPECT_GT(r.x, 250);
    EXPECT_GT(r.y, 250);
}

TEST_F(TurnpointPixels, TheTaskLiesOverThePictureWithoutBeingPaintedIntoIt) {
    ASSERT_TRUE(draw());
    // showTask lays the task over the picture: image() stays the painted picture, while composed()
    // adds the task on top.
    const Task task = evaluateTask("1-5,2-2", scene.turnpoints());
    ASSERT_TRUE(task.valid);
    scene.showTask(task);
    const QImage painted = canvas.image();
    const QImage shown = canvas.composed();
    const GeoTransform& t = scene.transform();
    // The probe sits r pixels right of the first task item, searching one pixel either side to
    // absorb rounding.
    const double r = pixelsAcross(t, 5);
    const double cx = t.column(task.items[0].lon);
    const double cy = t.row(task.items[0].lat);
    bool overlaid = false;
    for (int dx = -1; dx <= 1 && !overlaid; ++dx) {
        const int x = static_cast<int>(std::lround(cx + r)) + dx;
        const int y = static_cast<int>(std::lround(cy));
        const Rgb on = rgbAt(shown, x, y);
        // An overlaid pixel is near white on the composed view and differs from the painted
        // picture at the same place.
        overlaid = on.red >= 250 && on.green >= 250 && on.blue >= 250 && rgbAt(painted, x, y) != on;
    }
    EXPECT_TRUE(overlaid);
}

}  // namespace
}  // namespace glidara
