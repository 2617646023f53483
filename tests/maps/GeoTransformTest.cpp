/*
 * Tests GeoTransform, which maps radians of longitude and latitude to picture columns and rows.
 * setCoordinates derives the per-pixel steps, the picture edges and the visible bounds from a
 * MapDefinition's two reference points, the picture size, the picture's place in the window and
 * the window geometry. A refused call keeps lonPerPixel as it was. setVisibleWindow then moves
 * only the visible bounds. Other helpers place the picture, size the circle radius and read a
 * bitmap's width and height, and a sample map ties them all to the turnpoints in its data file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TempFolder.h"
#include "common/TextFile.h"
#include "maps/CoordinateText.h"
#include "maps/GeoTransform.h"

namespace glidara {
namespace {

constexpr double kRad = std::numbers::pi / 180;

// Reference points at (10, 20) and (910, 620) pixels, 41 N 78 W and 40 N 77 W.
MapDefinition referencedMap() {
    // The reference points span 900 columns for one degree of longitude and 600 rows for one
    // degree of latitude. So lonPerPixel is 1/900 degree, and latPerPixel is -1/600 degree,
    // negative because rows grow southward.
    MapDefinition def;
    def.refTopLat = 41 * kRad;
    def.refLeftLon = -78 * kRad;
    def.refBottomLat = 40 * kRad;
    def.refRightLon = -77 * kRad;
    def.leftLongitudeColumn = 10;
    def.topLatitudeRow = 20;
    def.rightLongitudeColumn = 910;
    def.bottomLatitudeRow = 620;
    def.circleRadiusKm = 4;
    return def;
}

// As the tests below use it: 4 and 30 are added to a centred picture's left and top, 1200 x 800 is
// the area it is centred in, and 1210 x 860 pixels is the span the visible bounds cover.
const WindowGeometry kWindow{4, 30, 1200, 800, 1210, 860};

TEST(GeoTransform, ReferencePointsFallOnTheirPixels) {
    const MapDefinition def = referencedMap();
    GeoTransform t;
    // The picture is 1002 x 702 pixels with its border, placed at offset 0, 0 in the window.
    ASSERT_TRUE(setCoordinates(def, {1002, 702}, {0, 0}, kWindow, t).ok());
    EXPECT_NEAR(t.lonPerPixel, 1.0 / 900 * kRad, 1e-15);
    EXPECT_NEAR(t.latPerPixel, -1.0 / 600 * kRad, 1e-15);
    EXPECT_NEAR(t.column(def.refLeftLon), 10, 1e-9);
    EXPECT_NEAR(t.column(def.refRightLon), 910, 1e-9);
    EXPECT_NEAR(t.row(def.refTopLat), 20, 1e-9);
    EXPECT_NEAR(t.row(def.refBottomLat), 620, 1e-9);
    // The drawable area is the picture less its one-pixel border: 1000 x 700.
    EXPECT_NEAR(t.column(t.rightLon), 1000, 1e-9);
    EXPECT_NEAR(t.row(t.bottomLat), 700, 1e-9);
    // The left edge lies 10 columns west of the left reference, at -78 - 10/900 degrees, and the
    // top lies 20 rows north of the top reference, at 41 + 20/600 degrees.
    EXPECT_NEAR(t.leftLon, (-78 - 10.0 / 900) * kRad, 1e-12);
    EXPECT_NEAR(t.topLat, (41 + 20.0 / 600) * kRad, 1e-12);
    // The capture bounds are the reference coordinates themselves, not the extended picture edges.
    EXPECT_EQ(t.captureTopLat, def.refTopLat);
    EXPECT_EQ(t.captureRightLon, def.refRightLon);
    // setCoordinates also sizes the circle from circleRadiusKm.
    EXPECT_GT(t.circleRadiusUnits, 0);
}

TEST(GeoTransform, VisibleWindowFollowsThePicturePlace) {
    const MapDefinition def = referencedMap();
    GeoTransform t;
    ASSERT_TRUE(setCoordinates(def, {1002, 702}, {100, 50}, kWindow, t).ok());
    // The window starts 100 pixels left of and 50 above the picture.
    EXPECT_NEAR(t.visibleLeftLon, t.leftLon - 100 * t.lonPerPixel, 1e-12);
    EXPECT_NEAR(t.visibleTopLat, t.topLat - 50 * t.latPerPixel, 1e-12);
    // The visible span is the whole 1210 x 860 pixels at the picture's scale; the latitude
    // difference is negative, as latPerPixel is.
    EXPECT_NEAR(t.visibleRightLon - t.visibleLeftLon, 1210 * t.lonPerPixel, 1e-12);
    EXPECT_NEAR(t.visibleBottomLat - t.visibleTopLat, 860 * t.latPerPixel, 1e-12);

    // Only the new offset counts: -20 columns moves the visible left edge 20 pixels east of
    // leftLon, and a zero row offset puts the visible top back on topLat.
    setVisibleWindow(t, {-20, 0}, kWindow);
    EXPECT_NEAR(t.visibleLeftLon, t.leftLon + 20 * t.lonPerPixel, 1e-12);
    EXPECT_NEAR(t.visibleTopLat, t.topLat, 1e-12);
}

TEST(GeoTransform, DegenerateReferencePointsAreRefused) {
    const struct {
        const char* name;
        void (*spoil)(MapDefinition&);
    } cases[] = {
        {"same column", [](MapDefinition& d) { d.rightLongitudeColumn = d.leftLongitudeColumn; }},
        {"same row", [](MapDefinition& d) { d.bottomLatitudeRow = d.topLatitudeRow; }},
        {"same longitude", [](MapDefinition& d) { d.refRightLon = d.refLeftLon; }},
        {"same latitude", [](MapDefinition& d) { d.refBottomLat = d.refTopLat; }},
    };
    for (const auto& c : cases) {
        MapDefinition def = referencedMap();
        c.spoil(def);
        GeoTransform t;
        // Seeded with 5 so each case can see that a refused call leaves it unchanged.
        t.lonPerPixel = 5;
        const Status status = setCoordinates(def, {1002, 702}, {0, 0}, kWindow, t);
        EXPECT_EQ(status.kind(), StatusKind::Invalid) << c.name;
        EXPECT_EQ(t.lonPerPixel, 5) << c.name;
        // Whichever pair coincides, the message speaks of the reference points.
        EXPECT_NE(status.message().find("reference points"), std::string::npos);
    }
}

TEST(GeoTransform, CircleRadiusInLongitudeRadians) {
    GeoTransform t;
    t.topLat = 41 * kRad;
    t.bottomLat = 39 * kRad;
    // Worked through: 4 km / (20015.1/pi km per radian) gives radians of arc, and dividing by cos
    // 40 degrees, the middle of 41 and 39 N, widens it into longitude, about 0.000820.
    setCircleWidth(t, 4);
    EXPECT_NEAR(t.circleRadiusUnits, 0.000820, 0.0000005);
    EXPECT_NEAR(t.circleRadiusUnits, 4 / (20015.1 / std::numbers::pi) / std::cos(40 * kRad), 1e-9);
    EXPECT_NEAR(t.circleDiameterUnits, 2 * t.circleRadiusUnits, 1e-9);
}

TEST(GeoTransform, PicturePlacement) {
    MapDefinition def;
    // A default MapDefinition gets a centred picture; once pictureX and pictureY are set, they are
    // used as given, even when negative.
    const PicturePlacement centred = placePicture(def, {1000, 700}, kWindow);
    EXPECT_DOUBLE_EQ(centred.left, (1200 - 1000) / 2.0 + 4);
    EXPECT_DOUBLE_EQ(centred.top, (800 - 700) / 2.0 + 30 + 28);
    def.pictureX = 0;
    def.pictureY = -40;
    const PicturePlacement placed = placePicture(def, {1000, 700}, kWindow);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, -40);
}

TEST(GeoTransform, PictureSizeFromTheBitmapHeader) {
    test::TempFolder folder;
    // A 54-byte header built by hand, with little-endian width and height fields at bytes 18 and
    // 22.
    std::string header(54, '\0');
    header[0] = 'B';
    header[1] = 'M';
    header[14] = 40;
    header[18] = static_cast<char>(0xe8);  // 1000
    header[19] = 0x03;
    header[22] = static_cast<char>(0x44);  // -700: rows stored top-down
    header[23] = static_cast<char>(0xfd);
    header[24] = static_cast<char>(0xff);
    header[25] = static_cast<char>(0xff);
    folder.write("Ridges.bmp", header);
    PictureSize size;
    // The name is given in lower case while the file is Ridges.bmp, and the file must still be
    // found.
    ASSERT_TRUE(readPictureSize(folder.path(), "ridges", size).ok());
    EXPECT_EQ(size.width, 1000);
    EXPECT_EQ(size.height, 700);

    folder.write("Broken.bmp", "GIF89a");
    // A file that is not a bitmap and a missing file both fail with the file name in the message,
    // and size keeps what the earlier call set.
    for (const char* name : {"Broken", "Missing"}) {
        const Status status = readPictureSize(folder.path(), name, size);
        EXPECT_FALSE(status.ok());
        EXPECT_NE(status.message().find(std::string(name) + ".bmp"), std::string::npos);
    }
    EXPECT_EQ(size.width, 1000);

    PictureSize delivered;
    // The delivered sample picture is read straight from the data folder.
    ASSERT_TRUE(readPictureSize(GLIDARA_DATA_DIR, "Sample Mifflin", delivered).ok());
    EXPECT_GT(delivered.width, 900);
    EXPECT_GT(delivered.height, 600);
}

TEST(GeoTransform, SampleMapPlacesItsTurnpointsOnThePicture) {
    test::TempFolder folder;
    for (const char* ext : {".ini", ".bmp", ".dat", ".bin"}) {
        const std::string name = std::string("Sample Mifflin") + ext;
        std::filesystem::copy_file(std::filesystem::path(GLIDARA_DATA_DIR) / name, folder / name);
    }
    MapDefinition def;
    const Result<Warnings> read =
        readMapDefinition(folder.path(), "Sample Mifflin", def, std::nullopt);
    ASSERT_TRUE(read.ok());
    // Reading a definition that needs no repair must leave the copied .ini byte for byte as
    // delivered.
    EXPECT_EQ(folder.read("Sample Mifflin.ini"),
              readWholeFile(std::filesystem::path(GLIDARA_DATA_DIR) / "Sample Mifflin.ini"));
    EXPECT_EQ(def.regionIndex, 8);
    PictureSize size;
    ASSERT_TRUE(readPictureSize(folder.path(), "Sample Mifflin", size).ok());
    EXPECT_EQ(size.width, 1000);
    EXPECT_EQ(size.height, 700);
    GeoTransform t;
    ASSERT_TRUE(setCoordinates(def, size, {0, 0}, kWindow, t).ok());
    // The map's right and bottom reference lines, 77 W and 40.3 N, fall on column 998 and row 698.
    EXPECT_NEAR(t.column(-77 * kRad), 998, 0.01);
    EXPECT_NEAR(t.row(40.3 * kRad), 698, 0.01);

    const auto lines = readTextLines(folder / "Sample Mifflin.dat");
    ASSERT_TRUE(lines.has_value());
    ASSERT_FALSE(lines->empty());
    // Latitude and longitude are the second and third comma-separated fields; every turnpoint must
    // fall strictly inside the reference rectangle.
    for (const std::string& line : *lines) {
        const std::size_t a = line.find(',');
        const std::size_t b = line.find(',', a + 1);
        const std::size_t c = line.find(',', b + 1);
        const auto lat = parseLatitudeText(line.substr(a + 1, b - a - 1));
        const auto lon = parseLongitudeText(line.substr(b + 1, c - b - 1));
        ASSERT_TRUE(lat && lon) << line;
        EXPECT_GT(t.column(*lon), 0) << line;
        EXPECT_LT(t.column(*lon), 998) << line;
        EXPECT_GT(t.row(*lat), 0) << line;
        EXPECT_LT(t.row(*lat), 698) << line;
    }
    // The sample map reads without warnings.
    EXPECT_TRUE(read->empty());
}

}  // namespace
}  // namespace glidara
