/*
 * Tests making a new map from a picture and the pilot's answers. The separate checks on name,
 * corners, coordinates, picture size, circle diameter and region are covered, along with the
 * masking and BMP encoding of the picture. makeNewMap writes the map's .sca, .ini, .bin and .bmp
 * files into a program folder after refusing bad answers with a NewMapItem, copying the folder's
 * default scales, and replacing a map whose names already exist, in any letter case, only when
 * asked. Its writing stages four files, writes a journal, renames the staged files and removes the
 * journal, reporting each step to an optional callback. The tests kill the process at each step in
 * a child and check that finishNewMaps leaves the old map or the new one whole. Reading the files
 * back through readMapDefinition, readPictureSize and setCoordinates shows they describe the same
 * map.
 */
#include "maps/NewMap.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "TempFolder.h"
#include "common/TextFile.h"
#include "maps/GeoTransform.h"
#include "maps/MapCheckStates.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// The one message checkCircleDiameter gives for every diameter it refuses, whether too small, too
// large or negative.
constexpr const char* kMustBe = "Must be from 1 to 28";

// A picture whose every pixel is (x, y, 7), so that any pixel shows where it came from.
RgbPicture patterned(int width, int height) {
    RgbPicture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // x and y are cast to bytes, so every pixel stays distinct only in pictures up to 256
            // pixels a side.
            std::uint8_t* p = picture.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 7;
        }
    }
    return picture;
}

// True only when all three channels are 0xFF, the colour the mask paints outside the corners.
bool white(const RgbPicture& picture, int x, int y) {
    const std::uint8_t* p = picture.pixel(x, y);
    return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;
}

// Answers that pass every check. The top-left corner at pixel (10, 5) lies north and west of the
// bottom-right one at (50, 35), both inside a 60 by 40 picture, and the region is in lowercase.
NewMapAnswers ridgeAnswers() {
    NewMapAnswers answers;
    answers.name = "Ridge";
    answers.topLeft = {10, 5, 40.95, -78.2};
    answers.bottomRight = {50, 35, 40.5, -77.25};
    answers.circleDiameterKm = 8;
    answers.region = "ne";
    return answers;
}

// A program folder with the default scales, as a first start leaves it.
struct NewMapFolder : ::testing::Test {
    // Rows end in CRLF, and a new map's .sca must match these bytes exactly.
    NewMapFolder() { dir.write("default scales.sca", "row 1\r\nrow 2\r\n"); }

    std::vector<std::string> ini(const std::string& name) {
        // A missing or unreadable definition gives an empty list, so a comparison fails instead of
        // the test stopping.
        return readTextLines(dir / (name + ".ini")).value_or(std::vector<std::string>{});
    }

    TempFolder dir;
};

TEST(NewMapChecks, CircleDiameterFrom1To28) {
    // Both ends, 1 and 28, are accepted, while 28.01, just above the top, is refused.
    const struct {
        double km;
        bool accepted;
    } cases[] = {{1, true},   {8, true},      {28, true}, {0.5, false},
                 {30, false}, {28.01, false}, {-4, false}};
    for (const auto& c : cases) {
        const Status status = checkCircleDiameter(c.km);
        EXPECT_EQ(status.ok(), c.accepted) << c.km;
        if (!c.accepted) {
            EXPECT_EQ(status.message(), kMustBe) << c.km;
        }
    }
}

TEST(NewMapChecks, AMapNameIsAPlainFileName) {
    // Names are refused when empty or blank, or when they hold a slash, a backslash or a tab.
    // Names made only of dots and spaces are refused, as are reserved names in any letter case.
    // Dots inside a name, as in "a..b", are allowed.
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"Ridge", true},        {"Ridge East 2", true},
        {"a..b", true},         {"", false},
        {"   ", false},         {"a/b", false},
        {"a\\b", false},        {"..", false},
        {" . ", false},         {"../Ridge", false},
        {"tab\tin", false},     {"program", false},
        {"ruc20", false},       {"Default Scales", false},
        {"default map", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkMapName(c.name).ok(), c.accepted) << '"' << c.name << '"';
    }
}

TEST(NewMapChecks, CornersMustSpanARectangleTheRightWayUp) {
    const MapCorner topLeft{10, 5, 41, -78};
    // Every inequality is strict: the bottom-right corner must lie right of and below the top-left
    // in pixels, and south and east of it in degrees. Equal columns, rows, latitudes or longitudes
    // are therefore refused.
    const struct {
        const char* what;
        MapCorner bottomRight;
        bool accepted;
    } cases[] = {
        {"below, right, south, east", {50, 35, 40.5, -77}, true},
        {"same column", {10, 35, 40.5, -77}, false},
        {"same row", {50, 5, 40.5, -77}, false},
        {"above", {50, 4, 40.5, -77}, false},
        {"left", {9, 35, 40.5, -77}, false},
        {"same latitude", {50, 35, 41, -77}, false},
        {"same longitude", {50, 35, 40.5, -78}, false},
        {"north", {50, 35, 41.5, -77}, false},
        {"west", {50, 35, 40.5, -79}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkCorners(topLeft, c.bottomRight).ok(), c.accepted) << c.what;
    }
}

TEST(NewMapChecks, CoordinatesAreCheckedAsTypedOnes) {
    // Latitude 60 itself is accepted and 60.0001 refused, and a positive longitude such as 0.5 is
    // refused as a sign mistake. The messages are compared word for word.
    EXPECT_TRUE(checkCornerCoordinates({0, 0, 60, -125}).ok());
    EXPECT_EQ(checkCornerCoordinates({0, 0, 60.0001, -80}).message(),
              "Blipmaps are only available at latitudes less than 60.  Please re-enter.");
    EXPECT_EQ(checkCornerCoordinates({0, 0, 40, 0.5}).message(),
              "Blipmaps are only available for West Longitudes, I think you have the wrong sign "
              "for this number.");
}

TEST(NewMapChecks, PicturesUpTo16384PixelsASideAnd8192Squared) {
    // Each side may be 1 to 16384 pixels, and the area at most 8192 × 8192 = 67108864. 16384 ×
    // 4096 is exactly that area and passes, while 8192 × 8193 is 8192 pixels over.
    EXPECT_TRUE(checkPictureSize(16384, 4096).ok());
    EXPECT_TRUE(checkPictureSize(8192, 8192).ok());
    EXPECT_FALSE(checkPictureSize(8192, 8193).ok());
    EXPECT_NE(checkPictureSize(16384, 16384).message().find("8192 x 8192"), std::string::npos);
    EXPECT_TRUE(checkPictureSize(1, 1).ok());
    EXPECT_FALSE(checkPictureSize(16385, 10).ok());
    EXPECT_FALSE(checkPictureSize(10, 16385).ok());
    EXPECT_FALSE(checkPictureSize(0, 10).ok());
    EXPECT_NE(checkPictureSize(20000, 10).message().find("16384"), std::string::npos);
}

TEST(NewMapChecks, RegionInAnyLetterCase) {
    // Region codes are accepted in any letter case, and the refusal message shows the code in
    // capitals.
    EXPECT_TRUE(checkRegion("ne").ok());
    EXPECT_TRUE(checkRegion("OKTX").ok());
    EXPECT_EQ(checkRegion("xx").message(), "XX is not a valid region");
}

TEST(NewMapPicture, MaskWhitensOutsideTheCornersOnly) {
    RgbPicture picture = patterned(60, 40);
    const MapCorner topLeft{10, 5, 0, 0};
    const MapCorner bottomRight{50, 35, 0, 0};
    // Both corners are inclusive: columns 10 to 50 and rows 5 to 35 keep their bytes, and every
    // other pixel becomes white.
    maskOutside(picture, topLeft, bottomRight);
    const RgbPicture original = patterned(60, 40);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool inside = x >= 10 && x <= 50 && y >= 5 && y <= 35;
            if (inside) {
                ASSERT_EQ(0, std::memcmp(picture.pixel(x, y), original.pixel(x, y), 3))
                    << x << "," << y;
            } else {
                ASSERT_TRUE(white(picture, x, y)) << x << "," << y;
            }
        }
    }
}

TEST(NewMapPicture, BmpIsBottomUp24BitWithPaddedRows) {
    RgbPicture picture = patterned(3, 2);
    const std::string bmp = encodeBmp(picture);
    // Rows are padded to a multiple of four bytes after the 54-byte header: three pixels of three
    // bytes make 9, stored as 12. Byte 28 holds the bits per pixel.
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);  // 9 bytes a row padded to 12
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24);
    // The first row stored is the picture's last: pixel (0, 1) as blue, green, red.
    EXPECT_EQ(static_cast<unsigned char>(bmp[54]), 7);
    EXPECT_EQ(static_cast<unsigned char>(bmp[55]), 1);
    EXPECT_EQ(static_cast<unsigned char>(bmp[56]), 0);
    // The second stored row, the picture's row 0, starts at 54 + 12 = 66. Pixel 2 starts 6 bytes
    // in, and its red byte, the third, holds x = 2.
    EXPECT_EQ(static_cast<unsigned char>(bmp[66 + 3 * 2 + 2]), 2);  // pixel (2, 0), red
}

TEST_F(NewMapFolder, WritesTheFourFilesOfTheMap) {
    // Some base settings reach the definition and some do not. turnpointDiameter, secondParameter
    // and shownParameterRows[1] appear as TPdiam, AddedParameter and HSCols1. zuluOffset -5 and
    // pictureX 40 are written as MapZuluOffset = 0 and MapX = 0.
    MapDefinition base = newMapBase();
    base.turnpointDiameter = 2.5f;
    base.secondParameter = 6;
    base.zuluOffset = -5;
    base.pictureX = 40;
    base.shownParameterRows[1] = "000000000000001";
    const NewMapResult made =
        makeNewMap(dir.path(), patterned(60, 40), ridgeAnswers(), base, false);
    ASSERT_TRUE(made.status.ok()) << made.status.message();
    const std::vector<fs::path> files = {dir / "Ridge.sca", dir / "Ridge.ini", dir / "Ridge.bin",
                                         dir / "Ridge.bmp"};
    // The files are listed in the order .sca, .ini, .bin, .bmp.
    EXPECT_EQ(made.files, files);

    // CircleRad is half the 8 km diameter, and the region is written in capitals.
    const std::vector<std::string> expected = {
        "mapTLlat = 40.95",
        "mapTLlon = -78.2",
        "mapBRlat = 40.5",
        "mapBRlon = -77.25",
        "mapTLlatYpos = 5",
        "mapTLlonXpos = 10",
        "mapBRlatYpos = 35",
        "mapBRlonXpos = 50",
        "GetRegion = NE",
        "CircleRad = 4",
        "MapZuluOffset = 0",
        "DataFontsize = 7",
        "AddedParameter = 6",
        "SliderLeft = 1",
        "SliderTop = 30",
        "TPdiam = 2.5",
        "MapX = 0",
        "MapY = 0",
        "HSCols = 111111111111111",
        "HSRows = 1111111111111111",
        "HSCols1 = 000000000000001",
        "HSRows1 = 1111111111111111",
        "HSCols2 = 111111111111111",
        "HSRows2 = 1111111111111111",
        "TPstcol = 65535",
        "TPfsize = 6.5",
        "TPinc = 20",
        "TPdw = 1",
    };
    EXPECT_EQ(ini("Ridge"), expected);
    // The scales are a byte copy of the folder's default scales.
    EXPECT_EQ(dir.read("Ridge.sca"), "row 1\r\nrow 2\r\n");
    const MapCheckStates marks = readCheckStates(dir.path(), "Ridge");
    // The .bin holds the check marks with every cell checked. Index 0 stays 0, while indices from
    // 1 up are set.
    EXPECT_EQ(marks.toBytes(), allCellsChecked().toBytes());
    EXPECT_EQ(marks.state[1][1], 1);
    EXPECT_EQ(marks.state[15][16], 1);
    EXPECT_EQ(marks.state[0][1], 0);

    // The map reads back and places itself through its corners.
    MapDefinition def;
    const Result<Warnings> read = readMapDefinition(dir.path(), "Ridge", def, std::nullopt);
    ASSERT_TRUE(read.ok()) << read.status().message();
    EXPECT_TRUE(read->empty());
    EXPECT_EQ(def.regionIndex, 8);
    PictureSize size;
    ASSERT_TRUE(readPictureSize(dir.path(), "Ridge", size).ok());
    EXPECT_EQ(size.width, 60);
    EXPECT_EQ(size.height, 40);
    GeoTransform t;
    // With the picture's 60 × 40 size, the definition's left longitude maps back to column 10 and
    // its bottom latitude to row 35, the pixel positions the pilot gave.
    ASSERT_TRUE(setCoordinates(def, size, {}, {}, t).ok());
    EXPECT_NEAR(t.column(def.refLeftLon), 10, 1e-6);
    EXPECT_NEAR(t.row(def.refBottomLat), 35, 1e-6);
}

TEST_F(NewMapFolder, SavedPictureIsMaskedOutsideTheCorners) {
    ASSERT_TRUE(
        makeNewMap(dir.path(), patterned(60, 40), ridgeAnswers(), newMapBase(), false).status.ok());
    RgbPicture expected = patterned(60, 40);
    maskOutside(expected, ridgeAnswers().topLeft, ridgeAnswers().bottomRight);
    EXPECT_EQ(dir.read("Ridge.bmp"), encodeBmp(expected));
    // Column 9, just left of the top-left corner, is white while column 10 is kept, so the mask
    // stops exactly at the corner.
    EXPECT_TRUE(white(expected, 9, 20));
    EXPECT_FALSE(white(expected, 10, 20));
}

TEST_F(NewMapFolder, AnExistingMapIsReplacedOnlyWhenAsked) {
    // The existing map is spelled in lowercase and "Ridge" matches it regardless of letter case.
    // Without replace the map is refused as Existing and nothing is written, not even the scales.
    dir.write("ridge.bmp", "old picture");
    dir.write("ridge.ini", "old definition");
    const NewMapResult kept =
        makeNewMap(dir.path(), patterned(60, 40), ridgeAnswers(), newMapBase(), false);
    EXPECT_EQ(kept.refused, NewMapItem::Existing);
    EXPECT_EQ(dir.read("ridge.bmp"), "old picture");
    EXPECT_FALSE(fs::exists(dir / "Ridge.sca"));

    const NewMapResult replaced =
        makeNewMap(dir.path(), patterned(60, 40), ridgeAnswers(), newMapBase(), true);
    ASSERT_TRUE(replaced.status.ok()) << replaced.status.message();
    // The files keep the spelling they had: one map, not two.
    EXPECT_EQ(dir.read("ridge.bmp").substr(0, 2), "BM");
    EXPECT_EQ(ini("ridge").front(), "mapTLlat = 40.95");
    EXPECT_FALSE(fs::exists(dir / "Ridge.bmp"));
    EXPECT_FALSE(fs::exists(dir / "Ridge.ini"));
}

TEST(NewMapWrite, AWriteKilledAtAnyStepLeavesTheOldMapOrTheNewOneWhole) {
    const std::vector<std::string> endings = {".sca", ".ini", ".bin", ".bmp"};
    // Fills a folder with the default scales and an old Ridge map whose four files each hold their
    // own ending, so every file can be told apart.
    const auto oldMap = [&](const TempFolder& dir) {
        dir.write("default scales.sca", "row 1\r\nrow 2\r\n");
        for (const std::string& ending : endings) {
            dir.write("Ridge" + ending, "old" + ending);
        }
    };
    const auto files = [&](const TempFolder& dir) {
        std::vector<std::string> bytes;
        for (const std::string& ending : endings) {
            bytes.push_back(dir.read("Ridge" + ending));
        }
        return bytes;
    };
    // The new map as a writing that is never stopped leaves it, and how many steps it takes.
    TempFolder whole;
    oldMap(whole);
    // The callback is called once for each step, with the path that step wrote.
    int steps = 0;
    ASSERT_TRUE(makeNewMap(whole.path(), patterned(60, 40), ridgeAnswers(), newMapBase(), true,
                           [&](const fs::path&) { ++steps; })
                    .status.ok());
    const std::vector<std::string> newFiles = files(whole);
    TempFolder untouched;
    oldMap(untouched);
    const std::vector<std::string> oldFiles = files(untouched);
    ASSERT_EQ(steps, 10);  // four staged, the journal, four renames, the journal removed

    // Each run kills the writing after a different step, from the first to the tenth.
    for (int killedAfter = 1; killedAfter <= steps; ++killedAfter) {
        SCOPED_TRACE(killedAfter);
        TempFolder dir;
        oldMap(dir);
        int step = 0;
        // EXPECT_EXIT runs makeNewMap in a child process, and _exit(9) ends it at once without
        // destructors or any cleanup. The folder outlives the child for the parent to inspect.
        EXPECT_EXIT(static_cast<void>(makeNewMap(dir.path(), patterned(60, 40), ridgeAnswers(),
                                                 newMapBase(), true,
                                                 [&](const fs::path&) {
                                                     if (++step == killedAfter) {
                                                         ::_exit(9);
                                                     }
                                                 })),
                    ::testing::ExitedWithCode(9), "");
        finishNewMaps(dir.path());  // as the next start does
        const std::vector<std::string> found = files(dir);
        // A kill after steps 1 to 4 must leave the old map after recovery; a kill from step 5 on
        // must leave the new one.
        EXPECT_TRUE(found == oldFiles || found == newFiles);
        // Once the journal is written the new map is what the pilot asked for.
        EXPECT_EQ(found == newFiles, killedAfter >= 5);
        // Whichever step was last, no staged file or journal may remain after recovery.
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".staged"), std::string::npos) << name;
            EXPECT_EQ(name.find(".new-map"), std::string::npos) << name;
        }
    }
}

// A writing that fails while it stages (the disk full, a name taken by a folder) is refused
// there and then: the files it staged go at once, and the old map stays whole.
TEST(NewMapWrite, AStagingThatFailsPartWayLeavesNoStagedFileAndTheOldMapWhole) {
    const std::vector<std::string> endings = {".sca", ".ini", ".bin", ".bmp"};
    TempFolder dir;
    dir.write("default scales.sca", "row 1\r\nrow 2\r\n");
    for (const std::string& ending : endings) {
        dir.write("Ridge" + ending, "old" + ending);
    }
    int step = 0;
    const NewMapResult failed =
        makeNewMap(dir.path(), patterned(60, 40), ridgeAnswers(), newMapBase(), true,
                   [&](const fs::path& written) {
                       // Once the scales are staged, the definition's staged name is taken by a
                       // folder.
                       if (++step == 1) {
                           ASSERT_EQ(written.filename(), "Ridge.sca.staged");
                           fs::create_directory(dir / "Ridge.ini.staged");
                       }
                   });
    // Staging the definition fails on the folder in the way, so the refusal is Files. step stays
    // 1: no further step is reported once staging fails.
    EXPECT_EQ(failed.refused, NewMapItem::Files);
    EXPECT_FALSE(failed.status.ok());
    EXPECT_EQ(step, 1);
    for (const std::string& ending : endings) {
        EXPECT_EQ(dir.read("Ridge" + ending), "old" + ending);
    }
    // The folder in the way is the test's own; what the writing staged must be gone.
    EXPECT_TRUE(fs::is_directory(dir / "Ridge.ini.staged"));
    fs::remove(dir / "Ridge.ini.staged");
    // Apart from the test's own folder, no staged file, journal or temporary ".tmp-" name remains.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".staged"), std::string::npos) << name;
        EXPECT_EQ(name.find(".new-map"), std::string::npos) << name;
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
}

TEST_F(NewMapFolder, AHalfMadeMapIsReplacedWhenAsked) {
    // What a writing killed before its picture left, as older versions could: a name taken by
    // files without a picture.
    dir.write("Ridge.sca", "scales");
    dir.write("Ridge.ini", "definition");
    // A name whose files lack a picture is refused as Name rather than Existing when replacing was
    // not asked, but replace overwrites it.
    EXPECT_EQ(
        makeNewMap(dir.path(), patterned(60, 40), ridgeAnswers(), newMapBase(), false).refused,
        NewMapItem::Name);
    const NewMapResult replaced =
        makeNewMap(dir.path(), patterned(60, 40), ridgeAnswers(), newMapBase(), true);
    ASSERT_TRUE(replaced.status.ok()) << replaced.status.message();
    EXPECT_EQ(dir.read("Ridge.bmp").substr(0, 2), "BM");
    EXPECT_EQ(ini("Ridge").front(), "mapTLlat = 40.95");
}

TEST_F(NewMapFolder, RefusalsWriteNothing) {
    // Stray.ini holds the name "stray" in another letter case, with a file that is no map.
    dir.write("Stray.ini", "not a map");
    const struct {
        const char* what;
        NewMapAnswers answers;
        RgbPicture picture;
        NewMapItem refused;
    } cases[] = {
        {"name with a folder",
         [] {
             auto a = ridgeAnswers();
             a.name = "../Ridge";
             return a;
         }(),
         patterned(60, 40), NewMapItem::Name},
        {"name taken by another file",
         [] {
             auto a = ridgeAnswers();
             a.name = "stray";
             return a;
         }(),
         patterned(60, 40), NewMapItem::Name},
        {"latitude north of 60",
         [] {
             auto a = ridgeAnswers();
             a.topLeft.lat = 61;
             return a;
         }(),
         patterned(60, 40), NewMapItem::TopLeft},
        {"corners on one row",
         [] {
             auto a = ridgeAnswers();
             a.bottomRight.y = a.topLeft.y;
             return a;
         }(),
         patterned(60, 40), NewMapItem::Corners},
        {"corner outside the picture",
         [] {
             auto a = ridgeAnswers();
             // Columns run from 0 to 59, so 60 lies outside the picture.
             a.bottomRight.x = 60;
             return a;
         }(),
         patterned(60, 40), NewMapItem::BottomRight},
        {"circle of 30 km",
         [] {
             auto a = ridgeAnswers();
             a.circleDiameterKm = 30;
             return a;
         }(),
         patterned(60, 40), NewMapItem::Circle},
        {"unknown region",
         [] {
             auto a = ridgeAnswers();
             a.region = "XX";
             return a;
         }(),
         patterned(60, 40), NewMapItem::Region},
        {"empty picture", ridgeAnswers(), RgbPicture(), NewMapItem::Picture},
    };
    // Each case must be refused with its own NewMapItem, and it must list no files.
    for (const auto& c : cases) {
        const NewMapResult r = makeNewMap(dir.path(), c.picture, c.answers, newMapBase(), false);
        EXPECT_EQ(r.refused, c.refused) << c.what;
        EXPECT_FALSE(r.status.ok()) << c.what;
        EXPECT_TRUE(r.files.empty()) << c.what;
    }
    // Only default scales.sca and Stray.ini remain, so no refusal left anything behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST_F(NewMapFolder, MissingDefaultScalesWriteNothing) {
    // Without the default scales there is nothing to copy into the .sca. The refusal is Files and
    // the folder stays empty.
    fs::remove(dir / "default scales.sca");
    const NewMapResult r =
        makeNewMap(dir.path(), patterned(60, 40), ridgeAnswers(), newMapBase(), false);
    EXPECT_EQ(r.refused, NewMapItem::Files);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace glidara
