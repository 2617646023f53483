#include "app/MapScene.h"

#include <gtest/gtest.h>

#include <numbers>

#include "FixtureDay.h"
#include "TempFolder.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"
#include "display/RecordingCanvas.h"
#include "maps/GreatCircle.h"

namespace glidara {
namespace {

using Kind = RecordingCanvas::Kind;
constexpr double kDeg = std::numbers::pi / 180;

// The delivered sample map with the fixture day's thermal strength plotted on it.
struct MapSceneTest : ::testing::Test {
    MapSceneTest() {
        EXPECT_TRUE(prepareProgramFolder(home, GLIDARA_DATA_DIR).ok());
        EXPECT_TRUE(test::writeFixtureDay(home));
        EXPECT_TRUE(scene.loadGrid().ok());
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
            if (line.rfind(key + " = ", 0) == 0) {
                return line.substr(key.size() + 3);
            }
        }
        return {};
    }

    const std::string kMap = "Sample Mifflin";
    test::TempFolder dir;
    std::filesystem::path home = dir / "home";
    ScriptedDialogs dialogs;
    RecordingCanvas canvas{1000, 700};
    MapScene scene{home, canvas, dialogs};
    WindowGeometry window;
};

TEST_F(MapSceneTest, CircleDiameterIsAskedUntilPositive) {
    const double before = canvas.itemsOf(Kind::Circle).front().x2;
    EXPECT_EQ(scene.circleDiaText(), "8");
    for (const char* answer : {"0", "-3", "abc", "16"}) {
        dialogs.answer(answer);
    }
    scene.CircleDia();
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>(3, "Value must be greater than 0"));
    EXPECT_EQ(dialogs.shown().front().text, "What circle diameter for the data do you want (km)?");
    EXPECT_EQ(dialogs.shown().front().defaultAnswer, "8");
    EXPECT_EQ(iniValue("CircleRad"), "8");
    EXPECT_NEAR(canvas.itemsOf(Kind::Circle).front().x2, 2 * before, 1e-6);

    dialogs.answer("");
    scene.CircleDia();
    EXPECT_EQ(iniValue("CircleRad"), "8");
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(MapSceneTest, FontSizeAndSecondLineAreStoredAndShown) {
    dialogs.answer("9");
    scene.DFontsize();
    EXPECT_EQ(dialogs.shown().front().text, "What font size for the data in the circles (pts)?");
    EXPECT_EQ(iniValue("DataFontsize"), "9");
    EXPECT_EQ(canvas.itemsOf(Kind::Text).front().font.pointSize, 9);

    const auto oneLine = canvas.itemsOf(Kind::Text).size();
    scene.AddData(11);
    EXPECT_EQ(iniValue("AddedParameter"), "11");
    EXPECT_EQ(canvas.itemsOf(Kind::Text).size(), 2 * oneLine);
}

TEST_F(MapSceneTest, DraggingMovesThePictureAndTheVisiblePart) {
    const GeoTransform before = scene.transform();
    const double lon = before.leftLon + 100 * before.lonPerPixel;
    const double lat = before.topLat + 100 * before.latPerPixel;
    scene.dragStart(lon, lat);
    scene.dragMove(lon + 30 * before.lonPerPixel, lat + 20 * before.latPerPixel);
    EXPECT_NEAR(scene.placement().left, 30, 1e-9);
    EXPECT_NEAR(scene.placement().top, 20, 1e-9);
    const int restores = canvas.restores();
    scene.dragEnd(false);
    EXPECT_EQ(canvas.restores(), restores);  // circles hidden: no replot
    EXPECT_EQ(iniValue("MapX"), "30");
    EXPECT_EQ(iniValue("MapY"), "20");
    EXPECT_NEAR(scene.transform().visibleLeftLon, before.leftLon - 30 * before.lonPerPixel, 1e-12);

    scene.dragStart(lon, lat);
    scene.dragEnd(true);
    EXPECT_GT(canvas.restores(), restores);
}

TEST_F(MapSceneTest, TerrainFilesOfABlockAreAskedBoundByBound) {
    dialogs.clear();
    for (const char* answer : {"2", "1", "4", "3", "3"}) {
        dialogs.answer(answer);
    }
    scene.writeTerrainFiles();
    EXPECT_EQ(dialogs.texts(),
              (std::vector<std::string>{"X from", "X to", "The value must be between 2 and 301.",
                                        "X to", "Y from", "Y to"}));
    EXPECT_EQ(dialogs.shown()[0].defaultAnswer, "2");
    EXPECT_EQ(dialogs.shown()[5].defaultAnswer, "224");
    for (const char* file : {"Ruc_Elevations_2_4_3_3.txt", "Ruc_ElevationsStdDev_2_4_3_3.txt",
                             "Ruc_Model-Gtopo30_2_4_3_3.txt"}) {
        EXPECT_TRUE(std::filesystem::exists(home / file)) << file;
    }

    dialogs.clear();
    dialogs.answer("5");
    dialogs.answer(std::nullopt);
    scene.writeTerrainFiles();
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"X from", "X to"}));
    EXPECT_FALSE(std::filesystem::exists(home / "Ruc_Elevations_5_300_2_224.txt"));
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST(TurnpointHint, TheFirstTurnpointWithinOneAndAHalfDiameters) {
    const std::vector<TurnpointMark> marks = {{"Far", 41 * kDeg, -77 * kDeg},
                                              {"Near", 40.632 * kDeg, -77.6264 * kDeg},
                                              {"Nearer", 40.6321 * kDeg, -77.6264 * kDeg}};
    EXPECT_EQ(turnpointHint(40.64 * kDeg, -77.6264 * kDeg, marks, 1.25f), 1u);
    EXPECT_FALSE(turnpointHint(40.7 * kDeg, -77.6264 * kDeg, marks, 1.25f));
    EXPECT_NEAR(greatCircleKm(40 * kDeg, -77 * kDeg, 41 * kDeg, -77 * kDeg), 111.195, 1e-3);
    EXPECT_EQ(greatCircleKm(0.7, -1.3, 0.7, -1.3), 0);
    EXPECT_NEAR(greatCircleKm(0, 0, 0, 2.5), 111.195 * 2.5 * 180 / std::numbers::pi, 1e-6);
}

}  // namespace
}  // namespace glidara
