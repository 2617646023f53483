/*
 * Tests reading and writing a map definition .ini and the map's check-state .bin.
 * writeMapDefinition writes each field as a "key = value" line with CRLF endings.
 * readMapDefinition reads a file back leniently: it finds the file whatever the case of its name,
 * drops trailing ' comments and unknown lines, brings every number into its range, fills missing
 * values, reads Unicode files that carry a byte-order mark, and returns warnings for refused
 * region codes. Reading never writes; repairs reach the file only when the definition is written
 * again. A missing file, or one that is no definition, is reported and leaves the caller's
 * definition as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TempFolder.h"
#include "common/TextFile.h"
#include "maps/MapCheckStates.h"
#include "maps/MapDefinition.h"

namespace glidara {
namespace {

MapDefinition sampleDefinition() {
    // A definition mixing text coordinates, float positions and flag strings. The last entry of
    // each string array is empty, so that reading it back shows how blanks are filled.
    MapDefinition def;
    def.topLatitudeText = "40.9500";
    def.leftLongitudeText = "-78.30";
    def.bottomLatitudeText = "40.3000";
    def.rightLongitude = -77.1f;
    def.topLatitudeRow = 12;
    def.leftLongitudeColumn = 10.5f;
    def.bottomLatitudeRow = 690;
    def.rightLongitudeColumn = 990;
    def.regionList = "NE";
    def.circleRadiusKm = 4;
    def.zuluOffset = -5;
    def.dataFontSize = 7.5f;
    def.secondParameter = 3;
    def.colorPanelLeft = 1;
    def.colorPanelTop = 30;
    def.turnpointDiameter = 1.25f;
    def.pictureX = 0;
    def.pictureY = 0;
    def.shownParameterRows = {"111111111111111", "110111111111111", "111111111111110", ""};
    def.shownTimeColumns = {"1111111111111111", "0111111111111111", "1111111111111100", ""};
    def.turnpointStartColor = 65535;
    def.turnpointFontSize = 6.5f;
    def.ringSpacing = 20;
    def.ringLineWidth = 2;
    return def;
}

TEST(MapDefinition, NumbersAreWrittenInTheirShortestForm) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{8, "8"},
                 {-5, "-5"},
                 {65535, "65535"},
                 {0, "0"},
                 {-0.0f, "0"},
                 {0.1f, "0.1"},
                 {-77.86f, "-77.86"},
                 {1234567, "1234567"},
                 {0.00001f, "0.00001"},
                 {1.0f / 3, "0.3333333"},
                 {123456789.0f, "123456800"},
                 {6.5f, "6.5"}};
    // Floats are printed with at most seven significant digits and no trailing zeros: 1/3 gives
    // 0.3333333, 123456789 gives 123456800, and -0 gives 0.
    for (const auto& c : cases) {
        EXPECT_EQ(formatMapNumber(c.value), c.text) << c.text;
    }
    EXPECT_EQ(formatCoordinateText(40.85), "40.85");
    // Coordinate text keeps the double's digits, here fifteen significant ones.
    EXPECT_EQ(formatCoordinateText(-77.123456789012), "-77.123456789012");
}

TEST(MapDefinition, WriteAndReadBackKeepsEveryField) {
    test::TempFolder folder;
    const MapDefinition def = sampleDefinition();
    ASSERT_TRUE(writeMapDefinition(folder.path(), "Ridges", def).ok());
    const std::string written = folder.read("Ridges.ini");
    // Text coordinates are written as typed, with their trailing zeros, while the float right
    // longitude is formatted; the file has 28 lines in all.
    EXPECT_TRUE(
        written.starts_with("mapTLlat = 40.9500\r\nmapTLlon = -78.30\r\nmapBRlat = "
                            "40.3000\r\nmapBRlon = -77.1\r\nmapTLlatYpos = 12\r\n"));
    EXPECT_NE(written.find("\r\nMapZuluOffset = -5\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\nmapTLlonXpos = 10.5\r\n"), std::string::npos);
    EXPECT_TRUE(
        written.ends_with("TPstcol = 65535\r\nTPfsize = 6.5\r\nTPinc = 20\r\nTPdw = 2\r\n"));
    EXPECT_EQ(splitLines(written).size(), 28u);

    MapDefinition read;
    const Result<Warnings> readBack =
        readMapDefinition(folder.path(), "ridges", read, std::nullopt);
    ASSERT_TRUE(readBack.ok());
    EXPECT_TRUE(readBack->empty());
    // Comparing the ini lines of both definitions checks every written field at once.
    EXPECT_EQ(mapIniLines(read), mapIniLines(def));
    EXPECT_EQ(folder.read("Ridges.ini"), written);  // nothing to repair, nothing rewritten
    EXPECT_EQ(read.topLatitudeText, "40.9500");
    EXPECT_NEAR(read.refTopLat, 40.95 * std::numbers::pi / 180, 1e-6);
    EXPECT_NEAR(read.refLeftLon, -78.3 * std::numbers::pi / 180, 1e-6);
    EXPECT_NEAR(read.refRightLon, -77.1 * std::numbers::pi / 180, 1e-6);
    EXPECT_EQ(read.regionIndex, 8);
    // The region list is split into codes.
    EXPECT_EQ(read.regions.codes[0], "NE");
    EXPECT_EQ(read.shownParameterRows[3], std::string(15, '1'));
    EXPECT_EQ(read.shownTimeColumns[3], std::string(16, '1'));
    // 0.65 degrees over 678 rows: 351 ft and 0.00096 degrees per pixel.
    EXPECT_EQ(read.resolutionText, "350 0.00096");
}

TEST(MapDefinition, ReadingIsLenient) {
    test::TempFolder folder;
    folder.write("M.ini",
                 "CircleRad = 4 ' km\r\ncirclerad = 9\r\nno equals sign\r\nMapZuluOffset= -4.5\n"
                 "  GetRegion =  NE   ' region\r\nTPdw = 2.5\r\nUnknown = 3\r\nTPstcol = 255.5\r\n"
                 "HSCols1 = 101 ' kept\r\nTPfsize = 6.5\r\nTPinc = 20\r\n");
    MapDefinition def;
    def.pictureX = 33;  // absent from the file: nothing is carried over from the map before
    def.turnpointDiameter = 5;
    ASSERT_TRUE(readMapDefinition(folder.path(), "M", def, std::nullopt).ok());
    // CircleRad keeps 4 despite the later circlerad = 9 line, and the trailing ' comment is
    // dropped.
    EXPECT_EQ(def.circleRadiusKm, 4);
    // Halfway values round to the even neighbour: -4.5 gives -4, 2.5 gives 2 and 255.5 gives 256.
    EXPECT_EQ(def.zuluOffset, -4);
    EXPECT_EQ(def.regionList, "NE");
    EXPECT_EQ(def.ringLineWidth, 2);
    EXPECT_EQ(def.turnpointStartColor, 256);
    EXPECT_EQ(def.shownParameterRows[1], "101");
    // Absent keys get defaults rather than what def held: 0 for the picture place and the
    // turnpoint diameter, and 7 for the data font size.
    EXPECT_EQ(def.pictureX, 0);
    EXPECT_EQ(def.turnpointDiameter, 0);
    EXPECT_EQ(def.dataFontSize, 7);
}

TEST(MapDefinition, EveryNumberIsBroughtIntoItsRange) {
    test::TempFolder folder;
    folder.write("X.ini",
                 "mapTLlat = 1e300\r\nmapTLlon = -1e12\r\nmapBRlat = -400\r\nmapBRlon = 1e39\r\n"
                 "mapTLlatYpos = -1e30\r\nmapTLlonXpos = nan\r\nmapBRlatYpos = 1e30\r\n"
                 "mapBRlonXpos = 5\r\nCircleRad = -4\r\nMapZuluOffset = -2147483648\r\n"
                 "DataFontsize = 1e20\r\nAddedParameter = 40\r\nSliderLeft = 1e12\r\n"
                 "TPdiam = 1e9\r\nMapX = -1e9\r\nTPstcol = -1\r\nTPfsize = 1e9\r\n"
                 "TPinc = -3\r\nTPdw = 40000\r\n");
    MapDefinition def;
    ASSERT_TRUE(readMapDefinition(folder.path(), "X", def, std::nullopt).ok());
    constexpr double kDegree = std::numbers::pi / 180;
    // Latitudes are clamped to 90 degrees either way and longitudes to 180; even 1e39, beyond
    // float range, gives 180.
    EXPECT_DOUBLE_EQ(def.refTopLat, 90 * kDegree);
    EXPECT_DOUBLE_EQ(def.refLeftLon, -180 * kDegree);
    EXPECT_DOUBLE_EQ(def.refBottomLat, -90 * kDegree);
    EXPECT_EQ(def.rightLongitude, 180);
    EXPECT_DOUBLE_EQ(def.refRightLon, 180 * kDegree);
    // Pixel positions are clamped to 1e6 either way, and nan becomes 0.
    EXPECT_EQ(def.topLatitudeRow, -1e6f);
    EXPECT_EQ(def.leftLongitudeColumn, 0);
    EXPECT_EQ(def.bottomLatitudeRow, 1e6f);
    // The radius is held at 0 or above, the zulu offset at -12 or above, font sizes and the
    // diameter at 1000 or below, the added parameter at 15 and the ring width at 100.
    EXPECT_EQ(def.circleRadiusKm, 0);
    EXPECT_EQ(def.zuluOffset, -12);
    EXPECT_EQ(def.dataFontSize, 1000);
    EXPECT_EQ(def.secondParameter, 15);
    EXPECT_EQ(def.colorPanelLeft, 1e6f);
    EXPECT_EQ(def.turnpointDiameter, 1000);
    EXPECT_EQ(def.pictureX, -1e6f);
    EXPECT_EQ(def.turnpointFontSize, 1000);
    EXPECT_EQ(def.ringLineWidth, 100);
    // Out of range low, these are repaired as missing values are.
    EXPECT_EQ(def.turnpointStartColor, 65535);
    EXPECT_EQ(def.ringSpacing, 20);
}

TEST(MapDefinition, RepairsStayInMemoryUntilTheMapIsChanged) {
    test::TempFolder folder;
    const std::string original =
        "mapTLlat = 41.0\r\nTPdiam = 2\r\nHSCols = 111111111111111\r\n"
        "HSRows = 1111111111111111\r\nSliderLeft = 900\r\nSliderTop = 500\r\n";
    folder.write("Old.ini", original);
    MapDefinition def;
    // SliderLeft 900 and SliderTop 500 are judged against these bounds and put back to 1 and 30.
    const SliderBounds slider{800, 600, 100, 300};
    const Result<Warnings> first = readMapDefinition(folder.path(), "Old", def, slider);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(def.turnpointFontSize, 6.5f);
    EXPECT_EQ(def.ringLineWidth, 1);
    EXPECT_EQ(def.turnpointStartColor, 65535);
    EXPECT_EQ(def.ringSpacing, 20);
    // The diameter of this file is scaled by 3280/5280, so 2 becomes 1.242424, the form it is
    // written in below.
    EXPECT_FLOAT_EQ(def.turnpointDiameter, 2 * 3280.0f / 5280.0f);
    EXPECT_EQ(def.colorPanelLeft, 1);
    EXPECT_EQ(def.colorPanelTop, 30);
    EXPECT_EQ(def.shownParameterRows[1], "111111111111111");
    EXPECT_EQ(def.shownTimeColumns[2], "1111111111111111");
    // Reading never writes.
    EXPECT_EQ(folder.read("Old.ini"), original);

    // A change of the map writes the repairs with it.
    ASSERT_TRUE(writeMapDefinition(folder.path(), "Old", def).ok());
    const std::string rewritten = folder.read("Old.ini");
    EXPECT_NE(rewritten.find("\r\nTPdiam = 1.242424\r\n"), std::string::npos) << rewritten;
    EXPECT_NE(rewritten.find("\r\nHSRows2 = 1111111111111111\r\n"), std::string::npos);
    EXPECT_NE(rewritten.find("\r\nTPfsize = 6.5\r\n"), std::string::npos);

    // A second read finds nothing to repair: the diameter is scaled once only.
    MapDefinition again;
    const Result<Warnings> second = readMapDefinition(folder.path(), "Old", again, slider);
    ASSERT_TRUE(second.ok());
    EXPECT_FLOAT_EQ(again.turnpointDiameter, def.turnpointDiameter);
    // Reading the rewritten file leaves it byte for byte as it was.
    EXPECT_EQ(folder.read("Old.ini"), rewritten);
    // Neither read gives a warning for what it repaired.
    EXPECT_TRUE(first->empty());
    EXPECT_TRUE(second->empty());
}

TEST(MapDefinition, AFileThatIsNoDefinitionIsReportedAndLeftExactlyAsItWas) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"binary", std::string("BM\x36\x00\x00\x00\x00\x00mapTLlat = 3\r\n\xff\xfe", 24)},
        {"other text", "Hello\r\nsome = thing\r\n"},
        {"blank lines", "\r\n\r\n   \r\n"},
    };
    // Each case starts from the sample definition, and the result must be Corrupt with every field
    // and every file byte unchanged. The binary case is refused even though it holds a mapTLlat
    // line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        folder.write("Bad.ini", c.bytes);
        MapDefinition def = sampleDefinition();
        const Result<Warnings> read = readMapDefinition(folder.path(), "Bad", def, SliderBounds{});
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.status().kind(), StatusKind::Corrupt);
        EXPECT_NE(read.status().message().find("\"Bad.ini\""), std::string::npos);
        EXPECT_EQ(mapIniLines(def), mapIniLines(sampleDefinition()));
        EXPECT_EQ(folder.read("Bad.ini"), c.bytes);
    }
}

TEST(MapDefinition, UnicodeFilesFromOtherEditorsAreReadAsText) {
    const std::string text = "CircleRad = 4\r\nGetRegion = NE\r\nTPdw = 2\r\n";
    std::string le = "\xff\xfe", be = "\xfe\xff";
    // Each character is paired with a zero byte after it for little-endian and before it for
    // big-endian, after the matching byte-order mark.
    for (const char c : text) {
        le += c;
        le += '\0';
        be += '\0';
        be += c;
    }
    for (const std::string& bytes : {"\xef\xbb\xbf" + text, le, be}) {
        test::TempFolder folder;
        folder.write("U.ini", bytes);
        MapDefinition def;
        const Result<Warnings> read = readMapDefinition(folder.path(), "U", def, std::nullopt);
        ASSERT_TRUE(read.ok()) << read.status().message();
        EXPECT_EQ(def.circleRadiusKm, 4);
        EXPECT_EQ(def.regionList, "NE");
        EXPECT_EQ(def.regionIndex, 8);
        EXPECT_EQ(def.ringLineWidth, 2);
        // The Unicode file is read but never converted on disk.
        EXPECT_EQ(folder.read("U.ini"), bytes);
    }
}

TEST(MapDefinition, FontSizeSevenIsShownButNotWrittenByTheTurnpointRepairs) {
    test::TempFolder folder;
    // A data font size of 0 is read as 7.
    folder.write("F.ini", "DataFontsize = 0\r\nHSCols1 = 1\r\n");
    MapDefinition def;
    ASSERT_TRUE(readMapDefinition(folder.path(), "F", def, std::nullopt).ok());
    EXPECT_EQ(def.dataFontSize, 7);
    // The file keeps its 0: reading writes nothing, whatever it repaired.
    EXPECT_EQ(folder.read("F.ini"), "DataFontsize = 0\r\nHSCols1 = 1\r\n");
}

TEST(MapDefinition, MissingFileKeepsTheMapBeforeAndNamesTheFile) {
    test::TempFolder folder;
    MapDefinition def = sampleDefinition();
    const Result<Warnings> read = readMapDefinition(folder.path(), "Gone", def, std::nullopt);
    ASSERT_FALSE(read.ok());
    // A missing file is NotFound rather than Corrupt, and reading does not create it.
    EXPECT_EQ(read.status().kind(), StatusKind::NotFound);
    EXPECT_EQ(mapIniLines(def), mapIniLines(sampleDefinition()));
    EXPECT_NE(read.status().message().find("\"Gone.ini\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "Gone.ini"));
}

TEST(MapDefinition, ARefusedRegionListIsToldAndTheFileKept) {
    test::TempFolder folder;
    const std::string original = "GetRegion = NE,XX\r\nCircleRad = 4\r\n";
    folder.write("R.ini", original);
    MapDefinition def;
    const Result<Warnings> read = readMapDefinition(folder.path(), "R", def, std::nullopt);
    ASSERT_TRUE(read.ok());
    // One bad code in the region list gives one Invalid warning naming it. The rest of the file is
    // still read, with defaults filled, such as ring width 1, and the file is kept.
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].message(), "XX is not a valid region");
    EXPECT_EQ((*read)[0].kind(), StatusKind::Invalid);
    EXPECT_EQ(def.circleRadiusKm, 4);
    EXPECT_EQ(def.ringLineWidth, 1);
    EXPECT_EQ(folder.read("R.ini"), original);
}

TEST(MapCheckStates, RecordLayoutAndShortFiles) {
    test::TempFolder folder;
    MapCheckStates states;
    states.state[1][1] = 1;
    states.state[15][16] = 2;
    states.state[3][7] = -1;
    ASSERT_TRUE(writeCheckStates(folder.path(), "M", states).ok());
    const std::string bytes = folder.read("M.bin");
    // Each state is two bytes, low byte first, at offset 2 x (16 x second index + first index). So
    // [15][16] lands at 2 x 271 = 542, the last pair of the 544 bytes.
    ASSERT_EQ(bytes.size(), 544u);
    EXPECT_EQ(bytes[2 * (16 * 1 + 1)], 1);
    EXPECT_EQ(bytes[2 * (16 * 16 + 15)], 2);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2 * (16 * 7 + 3) + 1]), 0xff);
    // The lower-case name reads the same file back.
    EXPECT_EQ(readCheckStates(folder.path(), "m").state, states.state);

    // Cutting the file just before [3][7] keeps the earlier states and leaves the rest at 0. A
    // missing file gives all zeros.
    folder.write("M.bin", bytes.substr(0, 2 * (16 * 7 + 3)));
    MapCheckStates shortened = readCheckStates(folder.path(), "M");
    EXPECT_EQ(shortened.state[1][1], 1);
    EXPECT_EQ(shortened.state[3][7], 0);
    EXPECT_EQ(shortened.state[15][16], 0);
    EXPECT_EQ(readCheckStates(folder.path(), "None").state, MapCheckStates().state);
}

}  // namespace
}  // namespace glidara
