/*
 * Tests for reading and writing task and waypoint files. CUP waypoint lines are parsed field by
 * field and coordinate by coordinate into a turnpoint table. Outside text is guarded against
 * binary and oversized files, and an evaluated task is exported as XML or CUP and matched back to
 * the turnpoint table. Imported points match by position first and name second, files written by
 * other programs are read, and broken files get exact messages naming file and line. Angles come
 * back in radians, so checks divide by kRad to compare degrees.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "TempFolder.h"
#include "common/TextFile.h"
#include "display/CupFile.h"
#include "display/OutsideTextFile.h"
#include "display/TaskExchange.h"
#include "display/XmlTaskFile.h"
#include "maps/GreatCircle.h"

namespace glidara {
namespace {

// Degrees to radians; each test divides a radian result by this to compare it with a degree value.
constexpr double kRad = std::numbers::pi / 180;

// The usual CUP header of eleven columns, in the order the task-file waypoint lines below follow.
const char* const kHeader = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc";

// Outer spaces are trimmed. A quoted field may hold commas, a doubled quote inside it becomes one
// quote, and a quote not ending the field is kept as text. An unclosed quote runs to the end of
// the line, and an empty line is one empty field.
TEST(CupFile, FieldsFollowTheQuotingOfRealFiles) {
    const struct {
        const char* line;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {" a , b ,c ", {"a", "b", "c"}},
        {"\"Mifflin, PA\",KRVL", {"Mifflin, PA", "KRVL"}},
        {"\"Joe \"\"Bump\"\" Hill\",x", {"Joe \"Bump\" Hill", "x"}},  // doubled
        {"\"Joe \"Bump\" Hill\",x", {"Joe \"Bump\" Hill", "x"}},      // stray
        {"  \"quoted\"  ,x", {"quoted", "x"}},
        {"a,,\"\"", {"a", "", ""}},
        {"\"unclosed, to the end", {"unclosed, to the end"}},
        {"", {""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cupFields(c.line), c.fields) << c.line;
    }
}

TEST(CupFile, CoordinatesInBothHemispheres) {
    const struct {
        const char* text;
        bool latitude;
        std::optional<double> degrees;
    } cases[] = {
        {"4040.632N", true, 40 + 40.632 / 60},      {"3310.5S", true, -(33 + 10.5 / 60)},
        {"5107.83000n", true, 51 + 7.83 / 60},      {"4040N", true, 40 + 40 / 60.0},
        {"07737.584W", false, -(77 + 37.584 / 60)}, {"15105.250E", false, 151 + 5.25 / 60},
        {"4060.000N", true, std::nullopt},          {"9100.000N", true, std::nullopt},
        {"404.632N", true, std::nullopt},           {"4040.632E", true, std::nullopt},
        {"7737.584W", false, std::nullopt},         {"18100.000E", false, std::nullopt},
        {"4040.6.2N", true, std::nullopt},          {"", true, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = cupCoordinate(c.text, c.latitude);
        ASSERT_EQ(value.has_value(), c.degrees.has_value()) << c.text;
        if (value) {
            EXPECT_NEAR(*value / kRad, *c.degrees, 1e-9) << c.text;
        }
    }
}

TEST(CupFile, WaypointsAreTurnpointsNumberedInFileOrder) {
    // Columns are found by their header names, old or new and in any order, rather than by
    // position.
    const std::vector<std::string> lines = {
        // Columns in another order than usual, with the older names.
        "Title,Code,Latitude,Longitude,Elevation,Style,Country,Description",
        "\"Mifflin Co\",KRVL,4040.632N,07737.584W,249.6m,5,US,\"Home, field\"",
        "\"Tower \"\"T\"\"\",TWR,4050.964N,07750.982W,1239ft,1,US,",
        "Bad,BAD,4050.964X,07750.982W,1239ft,1,US,",
        "Field,FLD,4045.000N,07740.000W,,3,US,",
        "Meters,M,4045.000N,07740.000W,300,1,US,",  // an elevation without its unit
        "",
        "-----Related Tasks-----",
        "\"Task\",\"Mifflin Co\",\"Mifflin Co\",\"Tower \"\"T\"\"\",\"Mifflin Co\",\"Mifflin Co\"",
    };
    // Bad (the fourth line, counted from 1) and Meters (no unit) are refused and counted. The task
    // lines after the marker are not waypoints, so three points remain, numbered in file order.
    const auto table = turnpointsFromWaypointLines(lines, "Club.cup", 3.0);
    ASSERT_TRUE(table.ok()) << table.status().message();
    ASSERT_EQ(table->points.size(), 3u);
    EXPECT_TRUE(table->fromWaypointFile);
    EXPECT_EQ(table->points[0].number, 1);
    EXPECT_EQ(table->points[0].name, "MIFFLIN CO");
    EXPECT_EQ(table->points[0].attributes, "TA");
    // Metres become feet: 249.6 m / 0.3048 is about 818.9 ft, while a value in ft is kept as it
    // stands.
    EXPECT_NEAR(table->points[0].elevation, 249.6 / 0.3048, 1e-9);
    EXPECT_NEAR(*table->points[0].lat / kRad, 40 + 40.632 / 60, 1e-9);
    EXPECT_NEAR(*table->points[0].lon / kRad, -(77 + 37.584 / 60), 1e-9);
    EXPECT_EQ(table->points[1].name, "TOWER \"T\"");
    EXPECT_EQ(table->points[1].attributes, "T");
    EXPECT_EQ(table->points[1].elevation, 1239);
    EXPECT_EQ(table->points[2].number, 3);
    // Only the chosen home gets H, and home holds its index in points, here 2; with nullopt for
    // the third argument no home is set.
    EXPECT_EQ(table->points[2].attributes, "TAH");  // chosen as home
    EXPECT_EQ(table->home, 2u);
    EXPECT_EQ(table->badLines, 2u);
    EXPECT_EQ(table->firstBadLine, 4u);

    const auto noHome = turnpointsFromWaypointLines(lines, "Club.cup", std::nullopt);
    ASSERT_TRUE(noHome.ok());
    EXPECT_FALSE(noHome->home);
}

TEST(CupFile, AFileWithoutItsHeaderIsRefusedNamingFileAndLine) {
    const auto table = turnpointsFromWaypointLines(
        {"", "\"Mifflin Co\",KRVL,US,4040.632N,07737.584W,249.6m,5,,,,"}, "Club.cup", std::nullopt);
    ASSERT_FALSE(table.ok());
    EXPECT_EQ(table.status().message().rfind("Club.cup, line 2: ", 0), 0u)
        << table.status().message();
}

TEST(OutsideText, BinaryAndHugeFilesAreRefusedNamingTheFile) {
    // The length 13 keeps the embedded NUL inside the string. The control bytes on the third line
    // mark it as binary, and the message names that line.
    const auto binary = outsideTextLines(std::string("1,a\r\n2,b\r\n\x01\x02\0", 13), "T.dat");
    ASSERT_FALSE(binary.ok());
    EXPECT_EQ(binary.status().message(), "T.dat, line 3: this is not a text file.");
    // CRLF endings are split away and the trailing 0x1a byte is dropped rather than taken as a
    // line.
    const auto text = outsideTextLines("a\r\nb\x1a", "T.dat");
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, (std::vector<std::string>{"a", "b"}));

    test::TempFolder folder;
    // One byte over kLargestTextFile is enough for readOutsideTextFile to refuse the file with a
    // message naming it.
    folder.write("Big.cup", std::string(kLargestTextFile + 1, 'x'));
    const auto big = readOutsideTextFile(folder / "Big.cup");
    ASSERT_FALSE(big.ok());
    EXPECT_NE(big.status().message().find("Big.cup"), std::string::npos);
}

TurnpointTable clubTurnpoints() {
    // Native lines: number, latitude and longitude as degrees:minutes, elevation in feet,
    // attributes, name. Points 3 and 4 lie about 0.003 minutes apart, and 2 and 5 share a name,
    // for the matching tests.
    return turnpointsFromLines({
        "1,40:40.632N,077:37.584W,819F,TSFH,MIFFLIN", "2,40:50.964N,077:50.982W,1239F,T,TOWER",
        "3,40:30.000N,077:10.000W,700F,T,BRIDGE",
        "4,40:30.003N,077:10.001W,700F,T,BRIDGE EAST",  // a few metres from 3
        "5,40:20.000N,077:30.000W,900F,T,TOWER",        // a second turnpoint called TOWER
    });
}

TEST(TaskExchange, ATaskExportedAndImportedIsTheSameTask) {
    const TurnpointTable table = clubTurnpoints();
    // Task texts are number-radius pairs. Exporting to .tsk, .cup and upper-case .CUP and reading
    // back must reproduce each text exactly, so the format follows the extension in any case and
    // radii survive the unit round trip.
    for (const char* text : {"1-5,2-10,3-0.5,1-1", "1-0,5-2.25,2-100,4-0.311"}) {
        const Task task = evaluateTask(text, table);
        ASSERT_TRUE(task.valid) << text;
        for (const char* name : {"Task.tsk", "Task.cup", "TASK.CUP"}) {
            test::TempFolder folder;
            ASSERT_TRUE(exportTask(task, table, folder / name).ok());
            const auto points = readFlightTaskFile(folder / name);
            ASSERT_TRUE(points.ok()) << points.status().message();
            const ImportedTask imported = matchTaskPoints(*points, table);
            EXPECT_TRUE(imported.unmatched.empty()) << name;
            EXPECT_EQ(imported.text, text) << name;
        }
    }
}

TEST(TaskExchange, TheXmlTaskFileHoldsPointsZonesAndDegrees) {
    const TurnpointTable table = clubTurnpoints();
    const auto lines = xmlTaskLines(taskPoints(evaluateTask("1-5,2-10,1-1", table), table));
    const std::string text = joinCrlf(lines);
    EXPECT_NE(text.find("<Task type=\"FAIGeneral\">"), std::string::npos);
    EXPECT_NE(text.find("<Point type=\"Start\">"), std::string::npos);
    EXPECT_NE(text.find("<Point type=\"Turn\">"), std::string::npos);
    EXPECT_NE(text.find("<Point type=\"Finish\">"), std::string::npos);
    // Point 1 at 40:40.632N is 40 + 40.632/60 = 40.6772 degrees, written with six decimals;
    // 077:37.584W gives -77.6264.
    EXPECT_NE(text.find("<Location latitude=\"40.677200\" longitude=\"-77.626400\"/>"),
              std::string::npos);
    // The radius 5 of the task text is in statute miles: 5 × 1609.344 = 8046.72 m, written with
    // one decimal.
    EXPECT_NE(text.find("<ObservationZone type=\"Cylinder\" radius=\"8046.7\"/>"),
              std::string::npos);
    // The second TOWER is told apart by its number.
    EXPECT_NE(text.find("name=\"TOWER 2\""), std::string::npos);
    EXPECT_NE(text.find("altitude=\"249.6\""), std::string::npos);  // 819 ft in metres
}

TEST(TaskExchange, PointsMatchByPositionWithinTwoHundredMetresAndByNameSecond) {
    const TurnpointTable table = clubTurnpoints();
    const double bridgeLat = (40 + 30.0 / 60) * kRad;
    const double bridgeLon = -(77 + 10.0 / 60) * kRad;
    const std::vector<TaskPoint> points = {
        {"somewhere", (40 + 40.632 / 60) * kRad, -(77 + 37.584 / 60) * kRad, 0, 1609.344},
        // Nearest to 3, but 4 is also in reach and carries this name.
        {"Bridge East ", bridgeLat, bridgeLon, 0, 804.672},
        {"BRIDGE", bridgeLat + 0.0015 * kRad, bridgeLon, 0, 0},  // 167 m north of 3
        {"FAR", bridgeLat + 0.0025 * kRad, bridgeLon, 0, 0},     // 278 m: none
    };
    const ImportedTask imported = matchTaskPoints(points, table);
    ASSERT_EQ(imported.items.size(), 4u);
    EXPECT_EQ(imported.items[0].number, 1);
    EXPECT_EQ(imported.items[1].number, 4);
    EXPECT_EQ(imported.items[2].number, 3);
    EXPECT_FALSE(imported.items[3].number);
    EXPECT_EQ(imported.unmatched, std::vector<std::string>{"FAR"});
    // A single unmatched point leaves the whole task text empty; without it the three matched
    // points give the text.
    EXPECT_EQ(imported.text, "");
    EXPECT_EQ(matchTaskPoints({points[0], points[1], points[2]}, table).text, "1-1,4-0.5,3-0");
}

TEST(TaskExchange, TaskFilesOfOtherProgramsAreRead) {
    // Attributes in another order, single quotes, entities, comments, a line zone, an
    // alternative start and elements this program does not use.
    const std::string tsk =
        "<?xml version='1.0' encoding='UTF-8'?>\n"
        "<!-- made by hand -->\n"
        "<Task type='RT' aat_min_time='0'>\n"
        " <Point type='OptionalStart'><Waypoint name='Other'><Location latitude='1' "
        "longitude='1'/></Waypoint></Point>\n"
        " <Point type=\"Start\">\n"
        "  <Waypoint altitude=\"249.6\" name=\"Mifflin &amp; Co\" id=\"7\">\n"
        "   <Location longitude=\"-77.6264\" latitude=\"40.6772\"/>\n"
        "  </Waypoint>\n"
        "  <ObservationZone type=\"Line\" length=\"2000\"/>\n"
        " </Point>\n"
        " <Point type=\"Area\"><Waypoint name=\"T&#233;\"><Location latitude=\"40.8494\" "
        "longitude=\"-77.8497\"/></Waypoint><ObservationZone type=\"Cylinder\" "
        "radius=\"3000\"/></Point>\n"
        " <Point type=\"Finish\"><Waypoint name=\"F\"><Location latitude=\"40.5\" "
        "longitude=\"-77.1667\"/></Waypoint><ObservationZone type=\"FAISector\"/></Point>\n"
        "</Task>\n";
    // OptionalStart is skipped, entities decode (&#233; to UTF-8), attribute order and quote style
    // do not matter, and altitude in metres becomes feet.
    const auto points = readXmlTask(tsk, "Other.tsk");
    ASSERT_TRUE(points.ok()) << points.status().message();
    ASSERT_EQ(points->size(), 3u);
    EXPECT_EQ((*points)[0].name, "Mifflin & Co");
    EXPECT_NEAR((*points)[0].lat / kRad, 40.6772, 1e-9);
    EXPECT_NEAR((*points)[0].elevationFeet, 249.6 / 0.3048, 1e-9);
    // A Line zone counts as a radius of half its length (2000 m gives 1000), and a FAISector
    // counts as 0.
    EXPECT_EQ((*points)[0].radiusMetres, 1000);
    EXPECT_EQ((*points)[1].name, "T\xC3\xA9");
    EXPECT_EQ((*points)[1].radiusMetres, 3000);
    EXPECT_EQ((*points)[2].radiusMetres, 0);

    // A CUP task: take-off and landing are no task points; zones in other units.
    const std::vector<std::string> cup = {
        kHeader,
        "\"A\",,,4040.632N,07737.584W,249.6m,5,,,,",
        "\"B\",,,4050.964N,07750.982W,377m,1,,,,",
        "-----Related Tasks-----",
        "\"Two legs\",\"A\",\"A\",\"B\",\"A\",\"A\"",
        "Options,NoStart=12:00:00,TaskTime=03:00:00",
        "ObsZone=0,Style=2,R1=2km,A1=180,Line=1",
        "ObsZone=1,Style=1,R1=1.5nm,A1=180",
        "ObsZone=2,Style=3,R1=500m,A1=180",
        "\"Second task\",\"A\",\"B\",\"A\",\"A\"",
        "ObsZone=0,Style=2,R1=9km",
    };
    // Only the first task after the marker is read, and its first and last names (take-off and
    // landing) are dropped, leaving A, B, A. ObsZone n sets the radius of the nth task point
    // counted from 0 at the start, in km, nm (1852 m) or m; the Options line is passed over.
    const auto task = readCupTask(cup, "Club.cup");
    ASSERT_TRUE(task.ok()) << task.status().message();
    ASSERT_EQ(task->size(), 3u);
    EXPECT_EQ((*task)[0].radiusMetres, 2000);
    EXPECT_EQ((*task)[1].name, "B");
    EXPECT_EQ((*task)[1].radiusMetres, 1.5 * 1852);
    EXPECT_EQ((*task)[2].radiusMetres, 500);
}

TEST(TaskExchange, BrokenTaskFilesAreRefusedNamingFileAndLine) {
    const struct {
        const char* text;
        const char* message;
    } tsk[] = {
        {"<Task>\n<Point type=\"Start\">\n<Waypoint name=\"A\">\n<Location latitude=\"40\" "
         "longitude=\"-77\"/>\n",
         "Cut.tsk, line 4: the file ends inside <Waypoint>: it is cut short."},
        {"<Task>\n</Point>\n</Task>", "Cut.tsk, line 2: </Point> closes no open element."},
        {"<Task>\n<Point><Waypoint name=\"A\"><Location latitude=\"north\" longitude=\"1\"/>"
         "</Waypoint></Point>\n</Task>",
         "Cut.tsk, line 2: a location's latitude or longitude cannot be read."},
        {"<Task>\n<Point>\n<Waypoint name=\"A\"/></Point>\n</Task>",
         "Cut.tsk, line 2: a point of the task has no location."},
        {"<Task><Point a=\"&bogus;\"/></Task>",
         "Cut.tsk, line 1: an attribute of <Point> is not well formed."},
        {"<Tasks/>", "Cut.tsk holds no <Task>."},
        {"<Task><Point><Waypoint><Location latitude=\"1\" longitude=\"1\"/></Waypoint></Point>"
         "</Task>",
         "Cut.tsk: the task has fewer than two points."},
    };
    // Each XML fault names the file and the line where it was found: a file cut inside an element,
    // a stray closing tag, an unreadable coordinate, a missing location or a malformed attribute.
    // A missing <Task> and too few points name no line.
    for (const auto& c : tsk) {
        const auto points = readXmlTask(c.text, "Cut.tsk");
        ASSERT_FALSE(points.ok()) << c.text;
        EXPECT_EQ(points.status().message(), c.message);
    }
    const std::vector<std::string> waypoints = {kHeader, "\"A\",,,4040.632N,07737.584W,,,,,,"};
    auto with = [&](std::vector<std::string> task) {
        std::vector<std::string> lines = waypoints;
        lines.emplace_back(kCupTaskMarker);
        lines.insert(lines.end(), task.begin(), task.end());
        return readCupTask(lines, "Club.cup").status().message();
    };
    EXPECT_EQ(readCupTask(waypoints, "Club.cup").status().message(),
              "Club.cup holds no task after the line \"-----Related Tasks-----\".");
    // Three names leave only one point between take-off and landing.
    EXPECT_EQ(with({"\"T\",\"A\",\"A\",\"A\""}),
              "Club.cup, line 4: a task names its take-off, start, turnpoints, finish and "
              "landing; this one has fewer than two points.");
    EXPECT_EQ(with({"\"T\",\"A\",\"A\",\"Z\",\"A\""}),
              "Club.cup, line 4: the task names \"Z\", which is no waypoint of the file.");
    // The task has points 0 and 1 only, so ObsZone=5 names none of them.
    EXPECT_EQ(with({"\"T\",\"A\",\"A\",\"A\",\"A\"", "ObsZone=5,R1=1km"}),
              "Club.cup, line 5: the zone line names no point of the task or a radius that "
              "cannot be read.");
    // An R1 of wide has no number or unit to read, and it gets the same message as a zone naming
    // no point.
    EXPECT_EQ(with({"\"T\",\"A\",\"A\",\"A\",\"A\"", "ObsZone=0,R1=wide"}),
              "Club.cup, line 5: the zone line names no point of the task or a radius that "
              "cannot be read.");
}

}  // namespace
}  // namespace glidara
