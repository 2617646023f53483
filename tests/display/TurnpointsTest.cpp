/*
 * Checks how turnpoint files are read: comma fields, coordinate forms, elevation units, which
 * lines count, the home point, lookup by number, finding the file by map name and the hint near a
 * position. commaField splits raw text. classifyTurnpointLine sorts a line into Turnpoint, Other
 * or Bad and fills its point, and readTurnpointLine yields a point only for Turnpoint lines.
 * turnpointsFromLines builds a TurnpointTable from lines, counting bad ones, and loadTurnpoints
 * reads the file from a folder.
 */
#include "display/Turnpoints.h"

#include <gtest/gtest.h>

#include <numbers>

#include "TempFolder.h"
#include "maps/GreatCircle.h"

namespace glidara {
namespace {

constexpr double kRad = std::numbers::pi / 180;

TEST(Turnpoints, CommaFieldsAreUntrimmedAndEndAtTheLastComma) {
    // Fields count from 1; field 0 and any past the last comma give nothing, a trailing comma adds
    // no field, spaces stay, and an empty line has one empty field.
    const struct {
        const char* line;
        int n;
        std::optional<std::string> field;
    } cases[] = {
        {"1,a,b", 1, "1"},
        {"1,a,b", 3, "b"},
        {"1,a,b", 4, std::nullopt},
        {"1,a,b,", 3, "b"},
        {"1,a,b,", 4, std::nullopt},
        {"1, a ,b", 2, " a "},
        {"1,,b", 2, ""},
        {"", 1, ""},
        {"", 2, std::nullopt},
        {"1,a", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commaField(c.line, c.n), c.field) << c.line << " field " << c.n;
    }
}

TEST(Turnpoints, ReadsTheFieldsOfATurnpointLine) {
    // Attributes and name come back upper-cased; the seventh field is ignored.
    const auto point = readTurnpointLine("12,46:30.500N,007:15.250E,1500F,th,Base,extra");
    ASSERT_TRUE(point);
    EXPECT_EQ(point->number, 12);
    ASSERT_TRUE(point->hasPosition());
    // Positions are kept in radians; 30.5 minutes is 0.508333 degrees.
    EXPECT_NEAR(*point->lat / kRad, 46.508333, 1e-6);
    EXPECT_NEAR(*point->lon / kRad, 7.254167, 1e-6);
    EXPECT_EQ(point->elevation, 1500);
    EXPECT_EQ(point->attributes, "TH");
    EXPECT_EQ(point->name, "BASE");
}

TEST(Turnpoints, WhichLinesAreTurnpointsAndWhereTheyLie) {
    using Kind = TurnpointLineKind;
    const std::optional<double> none;
    // Attributes T, S or F make a turnpoint; L, A, empty attributes and number 0 give Other. A
    // turnpoint needs degrees and minutes, optional seconds, a hemisphere letter of either case,
    // minutes and seconds below 60, latitude to 90 and longitude to 180. Decimal minutes with
    // seconds, a missing letter or missing attributes make it Bad, while empty coordinates leave
    // it without a position.
    const struct {
        const char* line;
        Kind kind;
        std::optional<double> latDegrees;
        std::optional<double> lonDegrees;
    } cases[] = {
        {"1,40:30.000N,077:30.000W,0,T,A", Kind::Turnpoint, 40.5, -77.5},
        {"2,40:30.000S,077:30.000E,0,S,B", Kind::Turnpoint, -40.5, 77.5},
        {"3,40:30.000n,077:30.000w,0,F,C", Kind::Turnpoint, 40.5, -77.5},
        {"5,40:30.000N,077:30.000W,0,L,E", Kind::Other, none, none},
        {"6,40:30.000N,077:30.000W,0,A,F", Kind::Other, none, none},
        {"7,40:30.000N,077:30.000W,0,,G", Kind::Other, none, none},
        {"0,40:30.000N,077:30.000W,0,T,H", Kind::Other, none, none},
        {"9,,,0,T,J", Kind::Turnpoint, none, none},  // empty coordinates: no position
        {"12,40:5N,077:3W,0,T,M", Kind::Turnpoint, 40 + 5.0 / 60, -(77 + 3.0 / 60)},
        {"13,40:30.5N,077:30.25W,0,T,N", Kind::Turnpoint, 40 + 30.5 / 60, -(77 + 30.25 / 60)},
        {"14.5,40:30.000N,077:30.000W,0,T,O", Kind::Turnpoint, 40.5, -77.5},
        {" 17 , 40:30.000N , 077:30.000W ,0,T,P", Kind::Turnpoint, 40.5, -77.5},
        // Degrees, minutes and seconds, with or without decimals.
        {"20,50:48:51N,006:15:12E,189M,T,Q", Kind::Turnpoint, 50 + 48 / 60.0 + 51 / 3600.0,
         6 + 15 / 60.0 + 12 / 3600.0},
        {"21,50:48:51.5S,6:15:12.25W,0,T,R", Kind::Turnpoint, -(50 + 48 / 60.0 + 51.5 / 3600.0),
         -(6 + 15 / 60.0 + 12.25 / 3600.0)},
        {"22,7:30N,145:15.125E,0,T,S", Kind::Turnpoint, 7.5, 145 + 15.125 / 60},
        // Comments and blank lines are no turnpoints and no faults.
        {"* 23,40:30.000N,077:30.000W,0,T,COMMENT", Kind::Other, none, none},
        {"   ", Kind::Other, none, none},
        {"", Kind::Other, none, none},
        // Lines of neither form.
        {"4,40:30.000X,077:30.000W,0,T,D", Kind::Bad, none, none},
        {"4,40:30.000N,077:30.000,0,T,D", Kind::Bad, none, none},
        {"8,40:30.000N,077:30.000W", Kind::Bad, none, none},  // no attributes at all
        {"x,40:30.000N,077:30.000W,0,T,I", Kind::Bad, none, none},
        {"10,4N,07W,0,T,K", Kind::Bad, none, none},
        {"11,40:N,077:W,0,T,L", Kind::Bad, none, none},
        {"16,46,077:30,0,T,Q", Kind::Bad, none, none},
        {"24,40:60.000N,077:30.000W,0,T,U", Kind::Bad, none, none},
        {"25,91:00.000N,077:30.000W,0,T,V", Kind::Bad, none, none},
        {"26,40:30:60N,077:30.000W,0,T,W", Kind::Bad, none, none},
        {"27,40:30.5:10N,077:30.000W,0,T,X", Kind::Bad, none, none},
        {"28,400:30.000N,077:30.000W,0,T,Y", Kind::Bad, none, none},
        {"29,40:30.000N,1077:30.000W,0,T,Z", Kind::Bad, none, none},
        {"30,40:30.000N,181:00.000W,0,T,Z", Kind::Bad, none, none},
        {"31,40:30.000N,77:30.000E W,0,T,Z", Kind::Bad, none, none},
        {"hello", Kind::Bad, none, none},
    };
    for (const auto& c : cases) {
        const TurnpointLine read = classifyTurnpointLine(c.line);
        ASSERT_EQ(read.kind, c.kind) << c.line;
        // readTurnpointLine agrees with the classifier: a point for Turnpoint lines, nothing for
        // Other or Bad.
        EXPECT_EQ(readTurnpointLine(c.line).has_value(), c.kind == Kind::Turnpoint) << c.line;
        if (c.kind != Kind::Turnpoint) {
            continue;
        }
        // Latitude and longitude are present or absent together here, and compared in degrees.
        ASSERT_EQ(read.point.lat.has_value(), c.latDegrees.has_value()) << c.line;
        ASSERT_EQ(read.point.lon.has_value(), c.lonDegrees.has_value()) << c.line;
        if (c.latDegrees) {
            EXPECT_NEAR(*read.point.lat / kRad, *c.latDegrees, 1e-9) << c.line;
            EXPECT_NEAR(*read.point.lon / kRad, *c.lonDegrees, 1e-9) << c.line;
        }
    }
}

TEST(Turnpoints, ElevationsAreFeetWhateverUnitTheFileGives) {
    const struct {
        const char* field;
        double feet;
    } cases[] = {
        {"1500F", 1500},
        {"1500", 1500},
        {"1500 f", 1500},
        {"189M", 189 / 0.3048},
        {"189.5m", 189.5 / 0.3048},
        {" 189 M ", 189 / 0.3048},
        {"", 0},
        {"-10F", -10},
    };
    for (const auto& c : cases) {
        // The elevation field goes into an otherwise fixed line. F, no unit or lowercase give
        // feet, M is divided by 0.3048 into feet, spaces are ignored, and an empty field reads as
        // 0.
        const std::string line = std::string("1,40:30.000N,077:30.000W,") + c.field + ",T,A";
        const auto point = readTurnpointLine(line);
        ASSERT_TRUE(point) << line;
        EXPECT_NEAR(point->elevation, c.feet, 1e-9) << line;
    }
}

TEST(Turnpoints, BothCoordinateFormsGiveTheSamePlaces) {
    // The same three points, once in minutes with decimals and once in minutes and seconds.
    const TurnpointTable minutes = turnpointsFromLines({
        "1,50:48.850N,006:15.200E,189M,TH,ALPHA",
        "2,40:40.632N,077:37.584W,819F,T,BRAVO",
        "3,33:10.500S,151:05.250E,12M,T,CHARLIE",
    });
    const TurnpointTable seconds = turnpointsFromLines({
        "1,50:48:51N,006:15:12E,189M,TH,ALPHA",
        "2,40:40:37.92N,077:37:35.04W,819F,T,BRAVO",
        "3,33:10:30S,151:05:15E,12M,T,CHARLIE",
    });
    ASSERT_EQ(minutes.points.size(), 3u);
    ASSERT_EQ(seconds.points.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const Turnpoint& a = minutes.points[k];
        const Turnpoint& b = seconds.points[k];
        // Less than one metre apart: 48.850 minutes equals 48 minutes 51 seconds.
        EXPECT_LT(greatCircleKm(*a.lat, *a.lon, *b.lat, *b.lon) * 1000, 1.0) << a.name;
        EXPECT_EQ(a.elevation, b.elevation);
    }
}

TEST(Turnpoints, BadLinesAreSkippedAndCountedWithTheFirstOne) {
    const TurnpointTable table = turnpointsFromLines({
        "* turnpoints of the club",
        "1,40:40.632N,077:37.584W,819F,TH,HOME",
        "2,40:40.632Q,077:37.584W,819F,T,BROKEN",
        "",
        "3,40:50.964N,077:50.982W,1239F,T,TOWER",
        "4,40:50,077:50,0,T,CUT",
    });
    // Comment and blank lines are Other, so only BROKEN (hemisphere Q) and CUT (no hemisphere) are
    // bad. firstBadLine counts from 1 over all input lines, so BROKEN is 3.
    EXPECT_EQ(table.points.size(), 2u);
    EXPECT_EQ(table.badLines, 2u);
    EXPECT_EQ(table.firstBadLine, 3u);
    // Without any bad line there is no firstBadLine.
    EXPECT_FALSE(turnpointsFromLines({"1,40:40.632N,077:37.584W,819F,TH,HOME"}).firstBadLine);
}

TEST(Turnpoints, HomeIsTheLastTurnpointMarkedH) {
    const TurnpointTable table = turnpointsFromLines({
        "12,46:30.500N,007:15.250E,1500F,TH,BASE",
        "13,46:31.000N,007:16.000E,900F,L,LANDING FIELD",
        "14,46:32.000N,007:17.000E,900F,T,ZURICH",
        "15,46:33.000N,007:18.000E,900F,TH,SECOND HOME",
        "16,46:34.000N,007:19.000E,900F,AH,NOT A TURNPOINT",
    });
    // The L point and the A point are dropped, although the latter is marked H, so home is SECOND
    // HOME at index 2 of the three kept.
    ASSERT_EQ(table.points.size(), 3u);
    EXPECT_TRUE(table.filePresent);
    EXPECT_EQ(table.home, 2u);
    EXPECT_EQ(table.find(14)->name, "ZURICH");
    // find goes by turnpoint number and gives null for a number that was not kept.
    EXPECT_EQ(table.find(13), nullptr);

    const TurnpointTable oneHome = turnpointsFromLines(
        {"12,46:30.500N,007:15.250E,1500F,TH,BASE", "14,46:32.000N,007:17.000E,900F,T,Z"});
    EXPECT_EQ(oneHome.home, 0u);
    // Without an H point there is no home.
    EXPECT_FALSE(turnpointsFromLines({"14,46:32.000N,007:17.000E,900F,T,Z"}).home);
}

TEST(Turnpoints, AMapWithoutAFileHasNoTurnpoints) {
    test::TempFolder folder;
    TurnpointTable table;
    table.filePresent = true;
    // A missing file is no error: loading succeeds, clears filePresent and empties points.
    ASSERT_TRUE(loadTurnpoints(folder.path(), "Mifflin", table).ok());
    EXPECT_FALSE(table.filePresent);
    EXPECT_TRUE(table.points.empty());

    // The file's name is matched without regard to letter case, and CR LF lines are read.
    folder.write("MIFFLIN.DAT",
                 "1,40:40.632N,077:37.584W,819F,TSFAH,Mifflin County Airport\r\n"
                 "2,40:50.964N,077:50.982W,1239F,TA,University Park Airport\r\n");
    ASSERT_TRUE(loadTurnpoints(folder.path(), "Mifflin", table).ok());
    EXPECT_TRUE(table.filePresent);
    ASSERT_EQ(table.points.size(), 2u);
    EXPECT_EQ(table.points[1].name, "UNIVERSITY PARK AIRPORT");
    // Names are upper-cased; home comes from TSFAH.
    EXPECT_EQ(table.home, 0u);
}

TEST(Turnpoints, TheHintFindsTheFirstTurnpointWithinOneAndAHalfDiameters) {
    const TurnpointTable table = turnpointsFromLines({
        "1,41:00.000N,077:00.000W,0,T,FAR",
        "2,,,0,T,NOWHERE",
        "3,40:37.920N,077:37.584W,0,T,NEAR",
        "4,40:37.926N,077:37.584W,0,T,NEARER",
    });
    // Point 1 is far off and point 2 has no position. Points 3 and 4 both lie within 1.5 × 1.25 =
    // 1.875 miles; the earlier, index 2, wins although 4 is nearer.
    EXPECT_EQ(turnpointHint(40.64 * kRad, -77.6264 * kRad, table, 1.25f), 2u);
    // 40.7 N is 0.068 degrees, about 4.7 miles, from point 3, beyond 1.875 miles.
    EXPECT_FALSE(turnpointHint(40.7 * kRad, -77.6264 * kRad, table, 1.25f));
}

}  // namespace
}  // namespace glidara
