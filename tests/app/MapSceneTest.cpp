/*
 * Tests `MapScene` on a program folder prepared from the delivered data with the fixture day
 * written in. The scene shows the sample map plotted at the fixture slot. Each test drives a scene
 * command with scripted answers, then checks what reached the map's ini, task and turnpoint files
 * and what the recording canvas holds. The canvas checks mostly count items by kind and fill
 * colour. Several checks depend on drawing order: turnpoints and task overlays must come after the
 * last mask rectangle, over every later plot.
 */
#include "app/MapScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <numbers>

#include "FixtureDay.h"
#include "TempFolder.h"
#include "common/Numbers.h"
#include "common/ProgramFolder.h"
#include "common/Progress.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"
#include "display/RecordingCanvas.h"
#include "display/TurnpointDrawing.h"
#include "maps/GreatCircle.h"
#include "maps/GridBuilder.h"
#include "maps/MapViewSettings.h"

namespace glidara {
namespace {

using Kind = RecordingCanvas::Kind;
// Degrees to radians, for the scene's angle arguments.
constexpr double kDeg = std::numbers::pi / 180;

// The delivered sample map with the fixture day's thermal strength plotted on it.
struct MapSceneTest : ::testing::Test {
    // Each step uses `EXPECT` rather than `ASSERT`, so a failure is reported and the fixture still
    // finishes.
    MapSceneTest() {
        EXPECT_TRUE(prepareProgramFolder(home, GLIDARA_DATA_DIR).ok());
        EXPECT_TRUE(test::writeFixtureDay(home));
        EXPECT_TRUE(scene.loadGrid().ok());
        // Inner and outer sizes match the 1000 x 700 canvas.
        window.innerWidth = window.outerWidth = 1000;
        window.innerHeight = window.outerHeight = 700;
        EXPECT_TRUE(scene.loadMap(kMap, window, PicturePlacement{}));
        EXPECT_TRUE(
            scene.loadStoredDay(test::kFixtureYear, test::kFixtureMonth, test::kFixtureDay));
        EXPECT_EQ(scene.plot(1, test::kFixtureSlot), "12hr");
    }

    std::string iniValue(const std::string& key) {
        const auto lines = readTextLines(home / (kMap + ".ini"));
        for (const auto& line : lines.value_or(std::vector<std::string>{})) {
            // The key must sit at the start of the line and be followed by " = ", so "TP" never
            // matches "TPdiam = 8"; the value begins key.size() + 3 characters in.
            if (line.rfind(key + " = ", 0) == 0) {
                return line.substr(key.size() + 3);
            }
        }
        // A missing key or file gives an empty string.
        return {};
    }

    const std::string kMap = "Sample Mifflin";
    test::TempFolder dir;
    std::filesystem::path home = dir / "home";
    ScriptedDialogs dialogs;
    RecordingCanvas canvas{1000, 700};
    // Declared after `home`, `canvas` and `dialogs`, which it is built from, because members are
    // constructed in declaration order.
    MapScene scene{home, canvas, dialogs};
    WindowGeometry window;
};

TEST_F(MapSceneTest, CircleDiameterIsAskedUntilPositive) {
    const double before = canvas.itemsOf(Kind::Circle).front().x2;
    EXPECT_EQ(scene.circleDiameterText(), "8");
    // "0", "-3" and "abc" are each refused with a message; "16" is taken.
    for (const char* answer : {"0", "-3", "abc", "16"}) {
        dialogs.answer(answer);
    }
    scene.askCircleDiameter();
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>(3, "Value must be greater than 0"));
    EXPECT_EQ(dialogs.shown().front().text, "What circle diameter for the data do you want (km)?");
    EXPECT_EQ(dialogs.shown().front().defaultAnswer, "8");
    // The answered diameter 16 is kept as 8, and the drawn circle's width doubles from the 8 km
    // shown before.
    EXPECT_EQ(iniValue("CircleRad"), "8");
    EXPECT_NEAR(canvas.itemsOf(Kind::Circle).front().x2, 2 * before, 1e-6);

    // An empty answer changes nothing.
    dialogs.answer("");
    scene.askCircleDiameter();
    EXPECT_EQ(iniValue("CircleRad"), "8");
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(MapSceneTest, AnOlderMapKeepsItsConvertedTurnpointDiameterAcrossMapChanges) {
    // An older definition: no turnpoint settings, the turnpoint diameter in kilometres.
    std::filesystem::copy_file(home / (kMap + ".bmp"), home / "Older.bmp");
    // Rebuilds the sample definition without its TP lines, then adds a diameter of 8 in the older
    // form.
    std::string older;
    const std::vector<std::string> sample = readTextLines(home / (kMap + ".ini")).value();
    for (const std::string& line : sample) {
        if (!line.starts_with("TP")) {
            older += line + "\r\n";
        }
    }
    older += "TPdiam = 8\r\n";
    dir.write("home/Older.ini", older);
    // 8 x 3280 / 5280, about 4.97, as a float.
    const float converted = static_cast<float>(8 * 3280.0 / 5280.0);

    ASSERT_TRUE(scene.loadMap("Older", window));
    EXPECT_FLOAT_EQ(scene.definition().turnpointDiameter, converted);
    // Loading another map and coming back must not convert the stored value a second time.
    ASSERT_TRUE(scene.loadMap(kMap, window));
    ASSERT_TRUE(scene.loadMap("Older", window));
    EXPECT_FLOAT_EQ(scene.definition().turnpointDiameter, converted);
    // A definition without turnpoint settings gets a font size of 6.5.
    EXPECT_EQ(scene.definition().turnpointFontSize, 6.5f);

    scene.saveDefinition();
    MapDefinition written;
    // The saved file reads back with the converted diameter, the default font size and a ring
    // spacing of 20.
    ASSERT_TRUE(readMapDefinition(home, "Older", written, std::nullopt).ok());
    EXPECT_FLOAT_EQ(written.turnpointDiameter, converted);
    EXPECT_EQ(written.turnpointFontSize, 6.5f);
    EXPECT_EQ(written.ringSpacing, 20);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(MapSceneTest, FontSizeAndSecondLineAreStoredAndShown) {
    dialogs.answer("9");
    scene.askDataFontSize();
    EXPECT_EQ(dialogs.shown().front().text, "What font size for the data in the circles (pts)?");
    EXPECT_EQ(iniValue("DataFontsize"), "9");
    // The first text drawn uses the new size.
    EXPECT_EQ(canvas.itemsOf(Kind::Text).front().font.pointSize, 9);

    // The value texts, without the turnpoint numbers.
    auto valueTexts = [&] {
        // Counted by the "arial" family, which the turnpoint numbers do not use.
        const auto texts = canvas.itemsOf(Kind::Text);
        return std::count_if(texts.begin(), texts.end(),
                             [](const auto& text) { return text.font.family == "arial"; });
    };
    const auto oneLine = valueTexts();
    scene.setSecondLine(11);
    EXPECT_EQ(iniValue("AddedParameter"), "11");
    // A second line doubles the number of value texts.
    EXPECT_EQ(valueTexts(), 2 * oneLine);
}

TEST_F(MapSceneTest, DraggingMovesThePictureAndTheVisiblePart) {
    const GeoTransform before = scene.transform();
    // A point 100 pixels right of and below the map's top-left corner, in geographic units.
    const double lon = before.leftLon + 100 * before.lonPerPixel;
    const double lat = before.topLat + 100 * before.latPerPixel;
    scene.dragStart(lon, lat);
    // Moved by 30 and 20 pixels' worth, so the placement moves by exactly 30 and 20.
    scene.dragMove(lon + 30 * before.lonPerPixel, lat + 20 * before.latPerPixel);
    EXPECT_NEAR(scene.placement().left, 30, 1e-9);
    EXPECT_NEAR(scene.placement().top, 20, 1e-9);
    const int restores = canvas.restores();
    scene.dragEnd(false);
    EXPECT_EQ(canvas.restores(), restores);  // circles hidden: no replot
    EXPECT_EQ(iniValue("MapX"), "30");
    EXPECT_EQ(iniValue("MapY"), "20");
    // The visible area starts 30 pixels' worth further west, the opposite way to the drag.
    EXPECT_NEAR(scene.transform().visibleLeftLon, before.leftLon - 30 * before.lonPerPixel, 1e-12);

    scene.dragStart(lon, lat);
    // `true` replots, so more restores are counted.
    scene.dragEnd(true);
    EXPECT_GT(canvas.restores(), restores);
}

TEST_F(MapSceneTest, TerrainFilesOfABlockAreAskedBoundByBound) {
    const std::string kFirstColumn = "First model column (X) of the block (1 to 301)";
    const std::string kLastColumn = "Last model column (X) of the block (1 to 301)";
    // First column 2, then last column 1, which is refused, then 4, then rows 3 and 3.
    dialogs.clear();
    for (const char* answer : {"2", "1", "4", "3", "3"}) {
        dialogs.answer(answer);
    }
    scene.writeTerrainFiles();
    EXPECT_EQ(
        dialogs.texts(),
        (std::vector<std::string>{kFirstColumn, kLastColumn, "The value must be between 2 and 301.",
                                  kLastColumn, "First model row (Y) of the block (1 to 225)",
                                  "Last model row (Y) of the block (1 to 225)"}));
    EXPECT_EQ(dialogs.shown()[0].defaultAnswer, "2");
    EXPECT_EQ(dialogs.shown()[5].defaultAnswer, "224");
    // The file names carry the block's first and last column, then its first and last row.
    for (const char* file : {"Ruc_Elevations_2_4_3_3.txt", "Ruc_ElevationsStdDev_2_4_3_3.txt",
                             "Ruc_Model-Gtopo30_2_4_3_3.txt"}) {
        EXPECT_TRUE(std::filesystem::exists(home / file)) << file;
    }

    dialogs.clear();
    dialogs.answer("5");
    // Cancelling the last column stops: no rows are asked and no files are written.
    dialogs.answer(std::nullopt);
    scene.writeTerrainFiles();
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kFirstColumn, kLastColumn}));
    EXPECT_FALSE(std::filesystem::exists(home / "Ruc_Elevations_5_300_2_224.txt"));
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// Building the grid table first names its inputs and where they go; nothing is built, and
// "RUC20.bin" stays as it was, while one is missing or when the user says no.
TEST_F(MapSceneTest, MakingTheGridTableFirstSaysWhatItNeeds) {
    // Kept to show that the table is never rewritten in this test.
    const auto table = *readWholeFile(home / "RUC20.bin");
    NullProgress progress;
    dialogs.clear();
    // With no inputs present there is one message, naming each input, the home folder and "not
    // there".
    EXPECT_FALSE(scene.makeGridTable(progress));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const std::string told = dialogs.messages().front();
    for (const std::string& input : gridBuilderInputs()) {
        EXPECT_NE(told.find(input), std::string::npos) << input;
    }
    EXPECT_NE(told.find(home.string()), std::string::npos);
    EXPECT_NE(told.find("not there"), std::string::npos);

    // All there (empty, which the builder would refuse): the user is asked first.
    for (const std::string& input : gridBuilderInputs()) {
        std::filesystem::create_directories((home / input).parent_path());
        // One space each, so present but not usable.
        std::ofstream(home / input).put(' ');
    }
    EXPECT_TRUE(missingGridBuilderInputs(home).empty());
    dialogs.clear();
    dialogs.answerYesNo(false);
    // "No" returns `false` without building anything.
    EXPECT_FALSE(scene.makeGridTable(progress));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Kind::YesNo);
    EXPECT_NE(dialogs.shown()[0].text.find("RUC20kmlatlon.txt"), std::string::npos);
    dialogs.answerYesNo(true);
    // "Yes" returns a result, which is not ok because the inputs are empty, and the table stays
    // the same.
    const auto built = scene.makeGridTable(progress);
    ASSERT_TRUE(built.has_value());
    EXPECT_FALSE(built->ok());
    EXPECT_EQ(*readWholeFile(home / "RUC20.bin"), table);
}

// The number of items of a kind in a colour.
std::size_t countOf(const RecordingCanvas& canvas, Kind kind, Rgb color) {
    const auto items = canvas.itemsOf(kind);
    // Compares fill only, whatever the outline.
    return static_cast<std::size_t>(std::count_if(
        items.begin(), items.end(), [&](const auto& item) { return item.fill == color; }));
}

TEST_F(MapSceneTest, TurnpointsAreDrawnOverEveryPlot) {
    // The sample map's 14 turnpoints, all near-white, with ten rings about the airport.
    ASSERT_EQ(scene.turnpoints().points.size(), 14u);
    const auto& items = canvas.items();
    // The reverse iterator's `base()` points just after the last filled rectangle, so the counts
    // cover only what was drawn over the last mask.
    const auto lastMask = std::find_if(items.rbegin(), items.rend(), [](const auto& i) {
                              return i.kind == Kind::FilledRect;
                          }).base();
    EXPECT_EQ(std::count_if(lastMask, items.end(),
                            [](const auto& i) {
                                return i.kind == Kind::Circle && i.fill == kTurnpointColor;
                            }),
              14);
    EXPECT_EQ(std::count_if(lastMask, items.end(),
                            [](const auto& i) { return i.kind == Kind::OutlineEllipse; }),
              10);

    // A later plot and a dots plot each still leave exactly 14 turnpoint circles.
    scene.plot(1, test::kFixtureSlot + 1);
    EXPECT_EQ(countOf(canvas, Kind::Circle, kTurnpointColor), 14u);
    scene.plotDots(13);
    EXPECT_EQ(countOf(canvas, Kind::Circle, kTurnpointColor), 14u);
}

TEST_F(MapSceneTest, TheTurnpointUnderThePointerIsNamed) {
    // 40 degrees 40.632 minutes north and 77 degrees 37.584 minutes west, in radians.
    const double lat = (40 + 40.632 / 60) * kDeg;
    const double lon = -(77 + 37.584 / 60) * kDeg;
    EXPECT_EQ(scene.turnpointHintText(lon, lat), " MIFFLIN COUNTY AIRPORT ");
    // 0.05 degrees north is too far for a hint.
    EXPECT_FALSE(scene.turnpointHintText(lon, lat + 0.05 * kDeg));
    EXPECT_NEAR(greatCircleKm(lat, lon, lat + 0.0168 * kDeg, lon), 1.868, 1e-3);
    // 1.868 km lies under 1.5 x 1.25 = 1.875 km, while 0.0169 degrees north lies just past it.
    EXPECT_TRUE(scene.turnpointHintText(lon, lat + 0.0168 * kDeg));  // below 1.5 x 1.25
    EXPECT_FALSE(scene.turnpointHintText(lon, lat + 0.0169 * kDeg));
}

TEST_F(MapSceneTest, HidingTheCirclesLeavesTheTurnpoints) {
    // All circles minus the 14 turnpoints.
    const std::size_t dataCircles = canvas.itemsOf(Kind::Circle).size() - 14;
    ASSERT_GT(dataCircles, 0u);
    scene.toggleCircles();
    EXPECT_FALSE(scene.circlesShown());
    // Hiding leaves only the turnpoint circles.
    EXPECT_EQ(canvas.itemsOf(Kind::Circle).size(), 14u);
    EXPECT_EQ(countOf(canvas, Kind::Circle, kTurnpointColor), 14u);
    scene.toggleCircles();
    EXPECT_TRUE(scene.circlesShown());
    EXPECT_EQ(canvas.itemsOf(Kind::Circle).size(), dataCircles + 14);
}

TEST_F(MapSceneTest, AValidTaskIsDrawnOverTheMapAndShown) {
    // The first task is refused with a message and the second is taken.
    dialogs.answer("1-5,99-1");
    dialogs.answer("1-5,2-2,3-1");
    scene.editTaskCommand();
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"1-5,99-1 is not a valid task"});
    EXPECT_EQ(readTextLines(home / "Task.txt")->front(), "1-5,2-2,3-1");
    const TaskForm& form = scene.taskForm();
    EXPECT_TRUE(form.visible);
    EXPECT_EQ(form.taskText, "1-5,2-2,3-1");
    const Task& task = scene.task();
    ASSERT_TRUE(task.valid);
    EXPECT_EQ(form.centerDistance, centerDistanceText(task.centerDistance));
    EXPECT_GT(task.centerDistance, 10);
    // Three overlay circles and two lines for the task's three points.
    EXPECT_EQ(canvas.itemsOf(Kind::OverlayCircle).size(), 3u);
    EXPECT_EQ(canvas.itemsOf(Kind::OverlayLine).size(), 2u);
    // The data is plotted again under the overlay, which stays over every later plot.
    EXPECT_GT(canvas.itemsOf(Kind::Circle).size(), 14u);
    scene.plot(1, test::kFixtureSlot + 1);
    EXPECT_EQ(canvas.itemsOf(Kind::OverlayCircle).size(), 3u);

    // With the circles hidden the task goes over the picture and turnpoints only.
    scene.toggleCircles();
    // With the circles hidden, the task is drawn again over the picture and turnpoints only.
    scene.showTask(task);
    EXPECT_EQ(canvas.itemsOf(Kind::Circle).size(), 14u);
    EXPECT_EQ(canvas.itemsOf(Kind::OverlayCircle).size(), 3u);

    // Deleting the task takes it off the map.
    dialogs.answer("");
    dialogs.answerYesNo(true);
    scene.editTaskCommand();
    EXPECT_FALSE(scene.taskForm().visible);
    EXPECT_TRUE(canvas.itemsOf(Kind::OverlayCircle).empty());
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(MapSceneTest, TheTaskGoesToAFlightComputerFileAndComesBack) {
    // Nothing to export before there is a task.
    scene.exportTaskCommand();
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{"There is no task to export: enter one with \"Edit "
                                       "Task\" or import one first."});
    dialogs.clear();
    // The task "Task.txt" keeps is exported though none is shown yet.
    ASSERT_TRUE(writeTaskFile(home, "1-5,2-2,3-1").ok());
    const std::string file = (dir / "Flight.cup").string();
    dialogs.answer(file);
    scene.exportTaskCommand();
    EXPECT_EQ(dialogs.messages().back(), "The task 1-5,2-2,3-1 was written to " + file + ".");

    // Imported again after another task was entered, it is the task again.
    dialogs.answer("1-1,3-1");
    // Replaces the task before importing, so the import visibly restores the exported one.
    scene.editTaskCommand();
    dialogs.answer(file);
    scene.importTaskCommand();
    EXPECT_EQ(readTextLines(home / "Task.txt")->front(), "1-5,2-2,3-1");
    EXPECT_EQ(scene.taskForm().taskText, "1-5,2-2,3-1");
    EXPECT_TRUE(scene.taskForm().visible);
    EXPECT_EQ(canvas.itemsOf(Kind::OverlayCircle).size(), 3u);

    // A point no turnpoint is near: nothing changes and the pilot is told which.
    test::TempFolder other;
    // Points at 10,10 and 11,10, far from every turnpoint of the map.
    other.write("Far.tsk",
                "<Task><Point><Waypoint name=\"Nowhere\"><Location latitude=\"10\" "
                "longitude=\"10\"/></Waypoint></Point><Point><Waypoint name=\"Anywhere\">"
                "<Location latitude=\"11\" longitude=\"10\"/></Waypoint></Point></Task>");
    dialogs.clear();
    dialogs.answer((other / "Far.tsk").string());
    scene.importTaskCommand();
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{"No turnpoint of this map lies within 200 m of these "
                                       "points of the task: Nowhere, Anywhere. The task was not "
                                       "changed."});
    // Both the file and the scene's task keep the exported task.
    EXPECT_EQ(readTextLines(home / "Task.txt")->front(), "1-5,2-2,3-1");
    EXPECT_EQ(scene.task().text, "1-5,2-2,3-1");
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(MapSceneTest, WaypointsOfACupFileAreTheTurnpointsAndThePilotChoosesHome) {
    // Without the ".dat" file, the ".cup" file written next is read as the turnpoints.
    std::filesystem::remove(home / (kMap + ".dat"));
    {
        std::ofstream cup(home / (kMap + ".cup"), std::ios::binary);
        cup << "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
               "\"Mifflin\",,,4040.632N,07737.584W,249.6m,5,,,,\r\n"
               "\"Tower\",,,4050.964N,07750.982W,377m,1,,,,\r\n";
    }
    ASSERT_TRUE(scene.loadMap(kMap, window, PicturePlacement{}));
    ASSERT_EQ(scene.turnpoints().points.size(), 2u);
    EXPECT_FALSE(scene.turnpoints().home);
    EXPECT_TRUE(canvas.itemsOf(Kind::OutlineEllipse).empty());  // no rings without a home

    // The four sizes kept as they are, then the home: 3 is no turnpoint, 2 is.
    for (const char* answer : {"", "3", "2"}) {
        dialogs.answer(answer);
    }
    // Once the home question is reached, "3" is refused because there are only two turnpoints, and
    // "2" makes the second one home, index 1.
    scene.askTurnpointSizes();
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"There is no turnpoint 3 on this map."});
    EXPECT_EQ(scene.turnpoints().home, 1u);
    // The view settings keep the number as answered, 2.
    EXPECT_EQ(readMapViewSettings(home, kMap).homeTurnpoint, 2);
    // With a home, the ten rings are drawn.
    EXPECT_EQ(canvas.itemsOf(Kind::OutlineEllipse).size(), 10u);

    // Kept with the map's view settings, the home is there when the map is loaded again.
    ASSERT_TRUE(scene.loadMap(kMap, window, PicturePlacement{}));
    EXPECT_EQ(scene.turnpoints().home, 1u);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(MapSceneTest, LoadedTurnpointsReplaceTheMapsOnlyWhenThePilotAgrees) {
    test::TempFolder pilot;
    pilot.write("Club.cup",
                "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                "\"Mifflin\",,,4040.632N,07737.584W,249.6m,5,,,,\r\n"
                "\"Broken\",,,4040.632Q,07737.584W,249.6m,5,,,,\r\n"
                "\"Tower\",,,4050.964N,07750.982W,377m,1,,,,\r\n");
    const std::string before = dir.read("home/" + kMap + ".dat");

    // Told what was read, the pilot keeps the map's turnpoints.
    dialogs.answer((pilot / "Club.cup").string());
    // "No" copies nothing and keeps the map's 14 turnpoints.
    dialogs.answerYesNo(false);
    scene.loadTurnpointsCommand();
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown().back().text,
              "Club.cup: 2 turnpoints read, 1 line skipped (the first is line 3). Replace this "
              "map's turnpoints (\"Sample Mifflin.dat\") with them? The old file is kept as "
              "\"Sample Mifflin.dat.previous\".");
    EXPECT_FALSE(std::filesystem::exists(home / (kMap + ".cup")));
    EXPECT_EQ(scene.turnpoints().points.size(), 14u);

    // Agreeing, the old file is kept aside and the map's turnpoints are the new ones.
    dialogs.answer((pilot / "Club.cup").string());
    // "Yes" moves the ".dat" file to ".dat.previous" and copies the file under the map's name with
    // its own extension.
    dialogs.answerYesNo(true);
    scene.loadTurnpointsCommand();
    EXPECT_EQ(dir.read("home/" + kMap + ".dat.previous"), before);
    EXPECT_FALSE(std::filesystem::exists(home / (kMap + ".dat")));
    EXPECT_EQ(dir.read("home/" + kMap + ".cup"), pilot.read("Club.cup"));
    ASSERT_EQ(scene.turnpoints().points.size(), 2u);
    EXPECT_EQ(scene.turnpoints().fileName, kMap + ".cup");

    // A file that is no text is refused, naming it; nothing changes.
    pilot.write("Junk.dat", std::string("\0\0\0", 3));
    dialogs.clear();
    dialogs.answer((pilot / "Junk.dat").string());
    scene.loadTurnpointsCommand();
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"Could not read the turnpoints: "
                                                           "Junk.dat, line 1: this is not a "
                                                           "text file."});
    // Refused without touching the earlier replacement.
    EXPECT_FALSE(std::filesystem::exists(home / (kMap + ".dat")));
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(MapSceneTest, TurnpointSizesAreStoredAndRedrawn) {
    const double before = canvas.itemsOf(Kind::Circle).back().x2;
    // Answered in the order asked: turnpoint diameter, font size, ring spacing, ring width.
    for (const char* answer : {"2.5", "9", "10", "3"}) {
        dialogs.answer(answer);
    }
    scene.askTurnpointSizes();
    EXPECT_EQ(iniValue("TPdiam"), "2.5");
    EXPECT_EQ(iniValue("TPfsize"), "9");
    EXPECT_EQ(iniValue("TPinc"), "10");
    EXPECT_EQ(iniValue("TPdw"), "3");
    // A diameter of 2.5 draws the last turnpoint circle twice as wide as before.
    EXPECT_NEAR(canvas.itemsOf(Kind::Circle).back().x2, 2 * before, 1e-6);
    EXPECT_EQ(canvas.itemsOf(Kind::Text).back().font.pointSize, 9);
    EXPECT_EQ(canvas.itemsOf(Kind::OutlineEllipse).back().lineWidth, 3);

    // An empty first answer stops and keeps every size.
    dialogs.answer("");
    scene.askTurnpointSizes();
    EXPECT_EQ(iniValue("TPdiam"), "2.5");
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// Choosing other units redraws at once: every circle, mask and turnpoint exactly as before, and
// the same texts in the same rows, now in metres per second.
TEST_F(MapSceneTest, MetricUnitsChangeTheCircleTextsAndNothingElse) {
    // Gives the value texts the parameter whose unit changes.
    scene.editor().setDataLabels(1, "Thermal Strength", 0);  // as the selection does
    const std::vector<RecordingCanvas::Item> delivered = canvas.items();
    scene.setUnits(Units::metric());
    const std::vector<RecordingCanvas::Item> metric = canvas.items();
    // Same count and kinds of items, so the walk below can pair them index by index.
    ASSERT_EQ(metric.size(), delivered.size());
    int texts = 0;
    for (std::size_t n = 0; n < metric.size(); ++n) {
        const auto& a = delivered[n];
        const auto& b = metric[n];
        ASSERT_EQ(a.kind, b.kind) << n;
        if (a.kind == Kind::Text && a.font.family == "arial") {
            ++texts;
            EXPECT_NEAR(a.y1, b.y1, 1e-9) << n;
            // Each value text now carries a decimal point.
            EXPECT_NE(b.text.find('.'), std::string::npos) << b.text;  // "2.4": m/s, one decimal
            continue;
        }
        EXPECT_EQ(a.x1, b.x1) << n;
        EXPECT_EQ(a.y1, b.y1) << n;
        EXPECT_EQ(a.x2, b.x2) << n;
        EXPECT_EQ(a.fill, b.fill) << n;
        EXPECT_EQ(a.text, b.text) << n;
    }
    EXPECT_GT(texts, 10);

    // The readout and the panel follow; back to "As delivered" gives the first drawing again.
    // A data circle in the middle of the map (the first ones may lie beyond the picture's edge).
    const auto circles = canvas.itemsOf(Kind::Circle);
    // The middle circle lies inside the picture, so a readout is found there.
    const auto circle = circles[circles.size() / 2];
    const auto readout = scene.readoutAt(circle.x1, circle.y1);
    ASSERT_TRUE(readout);
    EXPECT_TRUE(readout->shown.text.ends_with(" m/s")) << readout->shown.text;
    EXPECT_EQ(scene.editor().view().unit, "m/s");
    scene.setUnits(Units::asDelivered());
    EXPECT_TRUE(scene.readoutAt(circle.x1, circle.y1)->shown.text.ends_with(" fpm"));
    // Back to the delivered units, every text equals the first drawing again.
    ASSERT_EQ(canvas.items().size(), delivered.size());
    for (std::size_t n = 0; n < delivered.size(); ++n) {
        EXPECT_EQ(canvas.items()[n].text, delivered[n].text) << n;
    }
}

// The task text stays in miles; the window also shows the distance and radii in kilometres,
// and the ring spacing is asked in kilometres and kept in miles.
TEST_F(MapSceneTest, InKilometresTheTaskAndTheRingSpacingFollow) {
    scene.setUnits(Units::metric());
    dialogs.answer("1-5,2-2,3-1");
    scene.editTaskCommand();
    const Task& task = scene.task();
    ASSERT_TRUE(task.valid);
    EXPECT_EQ(readTextLines(home / "Task.txt")->front(), "1-5,2-2,3-1");
    EXPECT_EQ(scene.taskForm().centerDistance, centerDistanceText(task.centerDistance));
    // The distance in km is the miles times 1.609344, rounded as the scene rounds it.
    EXPECT_EQ(
        scene.taskForm().distanceInUnits,
        "= " + roundedText(Quantity::Distance, Unit::Kilometres, task.centerDistance * 1.609344) +
            " km, radii 8.0, 3.2, 1.6 km");
    scene.setUnits(Units::asDelivered());
    // In the delivered units the km text is empty.
    EXPECT_EQ(scene.taskForm().distanceInUnits, "");
    scene.setUnits(Units::metricKnots());

    dialogs.answer("1.25");
    dialogs.answer("6.5");
    // 20 x 1.609344 = 32.19, shown to one decimal as 32.2.
    dialogs.answer("32.2");  // the offered 20 miles, unchanged
    dialogs.answer("1");
    scene.askTurnpointSizes();
    EXPECT_EQ(dialogs.shown().back().text, "What draw width for rings (pixels) (default = 1)");
    const auto& spacing = dialogs.shown()[dialogs.shown().size() - 2];
    EXPECT_EQ(spacing.text, "What ring spacing about home turnpoint (km) (default = 32.2)");
    EXPECT_EQ(spacing.defaultAnswer, "32.2");
    // The unchanged default keeps the stored 20.
    EXPECT_EQ(iniValue("TPinc"), "20");
    for (const char* answer : {"1.25", "6.5", "16.1", "1"}) {
        dialogs.answer(answer);
    }
    scene.askTurnpointSizes();
    // 16.1 km / 1.609344 is about 10.004 miles.
    EXPECT_NEAR(readNumber(iniValue("TPinc")), 16.1 / 1.609344, 1e-4);  // kept in miles
}

TEST_F(MapSceneTest, TurnpointsAreReadAgainWhenTheDefinitionIsWritten) {
    std::filesystem::remove(home / (kMap + ".dat"));
    // Saving reads the turnpoints again, so the removed file leaves the map with none.
    scene.saveDefinition();
    EXPECT_FALSE(scene.turnpoints().filePresent);
    scene.plot(1, test::kFixtureSlot);
    EXPECT_EQ(countOf(canvas, Kind::Circle, kTurnpointColor), 0u);
    // No turnpoints and no rings are drawn on the next plot.
    EXPECT_TRUE(canvas.itemsOf(Kind::OutlineEllipse).empty());
}

TEST_F(MapSceneTest, TheThermalListIsDrawnUnderTheTurnpoints) {
    scene.plotThermalList();
    // Without "thermals.txt" there is one message and nothing is drawn.
    EXPECT_EQ(dialogs.messages().size(), 1u);

    // A heading line, then two tab-separated rows.
    std::ofstream(home / "thermals.txt")
        << "heading\n10\t0\t0\t40.6\t-77.6\n90\t0\t0\t40.7\t-77.7\n";
    dialogs.clear();
    const std::size_t before = canvas.items().size();
    scene.plotThermalList();
    EXPECT_TRUE(dialogs.messages().empty());
    const std::vector<RecordingCanvas::Item> added(
        canvas.items().begin() + static_cast<std::ptrdiff_t>(before), canvas.items().end());
    ASSERT_GE(added.size(), 2u);
    // The first two items added are filled red, then yellow.
    EXPECT_EQ(added[0].fill, (Rgb{255, 0, 0}));
    EXPECT_EQ(added[1].fill, (Rgb{255, 255, 0}));
    // The turnpoints are drawn again over the list, and their last item is a number text.
    EXPECT_EQ(added.back().kind, Kind::Text);  // the last turnpoint's number
}

}  // namespace
}  // namespace glidara
