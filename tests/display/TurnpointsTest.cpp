#include "display/Turnpoints.h"

#include <gtest/gtest.h>

#include <numbers>

#include "TempFolder.h"

namespace glidara {
namespace {

constexpr double kRad = std::numbers::pi / 180;

TEST(Turnpoints, CommaFieldsAreUntrimmedAndEndAtTheLastComma) {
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
    const auto point = readTurnpointLine("12,46:30.500N,007:15.250E,1500F,th,Base,extra");
    ASSERT_TRUE(point);
    EXPECT_EQ(point->number, 12);
    ASSERT_TRUE(point->hasPosition());
    EXPECT_NEAR(*point->lat / kRad, 46.508333, 1e-6);
    EXPECT_NEAR(*point->lon / kRad, 7.254167, 1e-6);
    EXPECT_EQ(point->elevation, 1500);
    EXPECT_EQ(point->attributes, "TH");
    EXPECT_EQ(point->name, "BASE");
}

TEST(Turnpoints, WhichLinesAreTurnpointsAndWhereTheyLie) {
    const std::optional<double> none;
    const struct {
        const char* line;
        bool turnpoint;
        std::optional<double> latDegrees;
        std::optional<double> lonDegrees;
    } cases[] = {
        {"1,40:30.000N,077:30.000W,0,T,A", true, 40.5, -77.5},
        {"2,40:30.000S,077:30.000E,0,S,B", true, -40.5, 77.5},
        {"3,40:30.000n,077:30.000w,0,F,C", true, 40.5, 77.5},  // only "S" and "W" turn the sign
        {"4,40:30.000X,077:30.000 ,0,tsf,D", true, 40.5, 77.5},
        {"5,40:30.000N,077:30.000W,0,L,E", false, none, none},
        {"6,40:30.000N,077:30.000W,0,A,F", false, none, none},
        {"7,40:30.000N,077:30.000W,0,,G", false, none, none},
        {"0,40:30.000N,077:30.000W,0,T,H", false, none, none},
        {"x,40:30.000N,077:30.000W,0,T,I", false, none, none},
        {"8,40:30.000N,077:30.000W", false, none, none},  // no attributes at all
        {"9,,,0,T,J", true, none, none},                  // empty coordinates: no position
        // Shorter than the fixed layout: read as far as they go.
        {"10,4N,07W,0,T,K", true, 4, -7},
        {"11,40:N,077:W,0,T,L", true, 40, -77},
        {"15,46N,7W,0,T,P", true, 46, -7},
        {"16,46,077:30,0,T,Q", true, 46, 77.5},
        {"12,40:5N,077:3W,0,T,M", true, 40 + 5.0 / 60, -(77 + 3.0 / 60)},
        {"13,40:30.5N,077:30.25W,0,T,N", true, 40 + 30.5 / 60, -(77 + 30.25 / 60)},
        {"14.5,40:30.000N,077:30.000W,0,T,O", true, 40.5, -77.5},
    };
    for (const auto& c : cases) {
        const auto point = readTurnpointLine(c.line);
        ASSERT_EQ(point.has_value(), c.turnpoint) << c.line;
        if (!point) {
            continue;
        }
        ASSERT_EQ(point->lat.has_value(), c.latDegrees.has_value()) << c.line;
        ASSERT_EQ(point->lon.has_value(), c.lonDegrees.has_value()) << c.line;
        if (c.latDegrees) {
            EXPECT_NEAR(*point->lat / kRad, *c.latDegrees, 1e-9) << c.line;
            EXPECT_NEAR(*point->lon / kRad, *c.lonDegrees, 1e-9) << c.line;
        }
    }
}

TEST(Turnpoints, HomeIsTheLastTurnpointMarkedH) {
    const TurnpointTable table = turnpointsFromLines({
        "12,46:30.500N,007:15.250E,1500F,TH,BASE",
        "13,46:31.000N,007:16.000E,900F,L,LANDING FIELD",
        "14,46:32.000N,007:17.000E,900F,T,ZURICH",
        "15,46:33.000N,007:18.000E,900F,TH,SECOND HOME",
        "16,46:34.000N,007:19.000E,900F,AH,NOT A TURNPOINT",
    });
    ASSERT_EQ(table.points.size(), 3u);
    EXPECT_TRUE(table.filePresent);
    EXPECT_EQ(table.home, 2u);
    EXPECT_EQ(table.find(14)->name, "ZURICH");
    EXPECT_EQ(table.find(13), nullptr);

    const TurnpointTable oneHome = turnpointsFromLines(
        {"12,46:30.500N,007:15.250E,1500F,TH,BASE", "14,46:32.000N,007:17.000E,900F,T,Z"});
    EXPECT_EQ(oneHome.home, 0u);
    EXPECT_FALSE(turnpointsFromLines({"14,46:32.000N,007:17.000E,900F,T,Z"}).home);
}

TEST(Turnpoints, AMapWithoutAFileHasNoTurnpoints) {
    test::TempFolder folder;
    TurnpointTable table;
    table.filePresent = true;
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
    EXPECT_EQ(table.home, 0u);
}

TEST(Turnpoints, TheHintFindsTheFirstTurnpointWithinOneAndAHalfDiameters) {
    const TurnpointTable table = turnpointsFromLines({
        "1,41:00.000N,077:00.000W,0,T,FAR",
        "2,,,0,T,NOWHERE",
        "3,40:37.920N,077:37.584W,0,T,NEAR",
        "4,40:37.926N,077:37.584W,0,T,NEARER",
    });
    EXPECT_EQ(turnpointHint(40.64 * kRad, -77.6264 * kRad, table, 1.25f), 2u);
    EXPECT_FALSE(turnpointHint(40.7 * kRad, -77.6264 * kRad, table, 1.25f));
}

}  // namespace
}  // namespace glidara
