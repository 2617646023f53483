/*
 * Tests map capture through a session on a scratch folder. Dialogs are scripted answer by answer,
 * and a fake screen lets the test set the pointer and the grabbed picture. Each test queues
 * answers, then drives the capture by key presses, clicks or ticks. It then checks the questions
 * in order, the files written, the map shown afterwards and the capture view's flags. The fixture
 * loads and activates the session before installing the screen, and its destructor takes the
 * screen out again.
 */
#include "app/MapCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numbers>
#include <optional>

#include "FixtureDay.h"
#include "FixtureFolder.h"
#include "TempFolder.h"
#include "app/Session.h"
#include "app/SettingsFile.h"
#include "common/Clock.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"
#include "display/RecordingCanvas.h"
#include "display/ScaleSchemes.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

const std::string kTopLeftInstruction =
    " Move the mouse to the top left corner of the map you want to capture and then press 1.";
const std::string kStillInCorner =
    "Is the mouse cursor still in the upper left corner of the map? Press Press Enter if it is "
    "OR press TAB and then Enter if it is not?";
const std::string kSnap =
    "You must turn off the mouse feature that snaps the mouse to the default button of a form "
    "before you can capture a map.";
const std::string kWriteDown =
    "Please write down the coordinates of the mouse position now and then press Enter";
const std::string kLatitude =
    "What is the latitude at the cursor in decimal degrees (+ is North and - is South) ie 39.876 "
    "is a good number";
const std::string kLongitude =
    "What is the longitude at the cursor in decimal degrees (+ is East and - is West) ie "
    "-112.876 is a good number";
const std::string kName =
    "What name do you want to give this map? Make sure it is a valid filename with no "
    "extension.";
const std::string kOverwrite = "A map already exists by that name.  Do you want to overwrite it?";
const std::string kCircle = "What diameter in kilometers for the data circle. (8 is normal)";
const std::string kRegion =
    "What Blipmap region do you want to overlay on this map? (CANV,NW,SW,GP,OKTX,NC,SC,NE,SE)";
// Shown after each circle diameter that the capture refuses.
const std::string kMustBe = "Must be from 1 to 28";

// A screen whose pointer the test moves and which hands back a fixed picture.
class FixedScreen : public Screen {
  public:
    ScreenPoint pointer() override { return at; }
    std::optional<RgbPicture> captureScreen() override {
        ++grabs;
        // `grabs` counts every attempt, refused or not, so tests can show that no grab was tried
        // at all.
        return grabsAllowed ? std::optional<RgbPicture>(picture) : std::nullopt;
    }
    bool canCaptureScreen() override { return grabsAllowed; }

    ScreenPoint at;
    bool grabsAllowed = true;
    int grabs = 0;
    // Same size as the recording canvas, 1000 x 700.
    RgbPicture picture{1000, 700};
};

// Scripted dialogs that let a test look at the program when a question is asked.
class WatchedDialogs : public ScriptedDialogs {
  public:
    std::function<void(const std::string&)> onAsk;

    std::optional<std::string> ask(const std::string& prompt, const std::string& defaultAnswer,
                                   const std::string& title) override {
        if (onAsk) {
            onAsk(prompt);
        }
        // Reports the prompt first, then hands out the next queued answer as the base class does.
        return ScriptedDialogs::ask(prompt, defaultAnswer, title);
    }
};

// The session of a first start showing "Mifflin" with today's stored day (the fixture day,
// region NE, which covers the map).
struct CaptureFixture : ::testing::Test {
    CaptureFixture() {
        EXPECT_TRUE(test::prepareFixtureFolder(dir.path()));
        dir.write("SoundingURL.txt", "https://soundings.example/{latdec},{londec}\r\n");
        EXPECT_EQ(session.load(), Session::Outcome::Running);
        dialogs.answerYesNo(false);  // no fetch of what became due
        session.activate();
        // Setup must use up every queued answer; clearing afterwards makes each test count dialogs
        // from zero.
        EXPECT_TRUE(dialogs.allAnswersUsed());
        dialogs.clear();
        // Installed after activation; the destructor sets it back to null before the `screen`
        // member is destroyed.
        capture().setScreen(&screen);
    }
    ~CaptureFixture() override { capture().setScreen(nullptr); }

    MapCapture& capture() { return session.mapCapture(); }

    // Starts a capture and gives the top-left corner at screen pixel (100, 100).
    void markTopLeft() {
        dialogs.answerYesNo(true);  // continue
        capture().captureNewMap();
        screen.at = {100, 100};
        dialogs.answerYesNo(true);  // still in the corner
        dialogs.answer("40.8997");
        dialogs.answer("-78.1697");
        capture().keyPressed('1', WindowState::Normal);
    }

    std::vector<std::string> ini(const std::string& name) {
        // A missing file reads as no lines.
        return readTextLines(dir / (name + ".ini")).value_or(std::vector<std::string>{});
    }

    TempFolder dir;
    WatchedDialogs dialogs;
    FixedClock clock{DateTime{2026, 7, 4, 12, 0, 0}};
    RecordingCanvas canvas{1000, 700};
    // Built after `dialogs`, `clock` and `canvas` because it is made from them, and members are
    // constructed in declaration order.
    Session session{dir.path(), dialogs, clock, canvas};
    FixedScreen screen;
};

TEST_F(CaptureFixture, CaptureFromTheScreenMakesAndShowsTheNewMap) {
    // Kept to check that the title comes back when the capture ends.
    const std::string title = session.view().title;
    dialogs.answerYesNo(true);
    capture().captureNewMap();
    const CaptureView& view = capture().view();
    EXPECT_TRUE(view.captureMode);
    EXPECT_EQ(view.step, 1);
    EXPECT_TRUE(view.titleStrip);
    EXPECT_TRUE(view.positionTimer);
    // The capture asks for a normal window while corners are picked and for a maximised one when
    // it ends.
    EXPECT_EQ(capture().takeWindowRequest(), WindowState::Normal);
    EXPECT_FALSE(session.selection().optionsShown());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.texts()[0].substr(0, 40), "This process captures a screen image to ");
    EXPECT_NE(dialogs.texts()[0].find("on.\n\nYou must know"), std::string::npos);

    screen.at = {100, 100};
    // A position tick writes the pointer's coordinates into the session title.
    capture().onPositionTick();
    EXPECT_EQ(session.view().title, "Mouse position is 100 100. " + kTopLeftInstruction);

    // "1" counts only in the window's normal state, "2" only after "1".
    capture().keyPressed('1', WindowState::Maximised);
    capture().keyPressed('2', WindowState::Normal);
    // Neither key asked anything: only the opening message has been shown.
    EXPECT_EQ(dialogs.shown().size(), 1u);

    // The pointer moved away from the corner: "1" can be pressed again.
    dialogs.answerYesNo(false);
    // "No" to the still-in-corner question shows the snap warning and leaves the step at 1.
    capture().keyPressed('1', WindowState::Normal);
    EXPECT_EQ(dialogs.messages().back(), kSnap);
    EXPECT_EQ(view.step, 1);

    dialogs.clear();
    dialogs.answerYesNo(true);
    dialogs.answer("40.8997");
    dialogs.answer("-78.1697");
    capture().keyPressed('1', WindowState::Normal);
    EXPECT_EQ(view.step, 2);
    ASSERT_EQ(dialogs.shown().size(), 4u);
    EXPECT_EQ(dialogs.texts(),
              (std::vector<std::string>{kStillInCorner, kWriteDown, kLatitude, kLongitude}));
    // The previous map's corner is offered.
    EXPECT_EQ(dialogs.shown()[2].defaultAnswer, "41.0000");
    // Both corner questions offer defaults taken from the map shown before.
    EXPECT_EQ(dialogs.shown()[3].defaultAnswer, "-78.3000");

    dialogs.clear();
    screen.at = {900, 600};
    dialogs.answer("40.3983");
    dialogs.answer("-77.1277");
    // An existing map's name brings the overwrite question, and "no" asks for the name again.
    dialogs.answer("Mifflin");
    dialogs.answerYesNo(false);  // not over the map there
    dialogs.answer("Ridge");
    // 0.5 and 30 lie outside 1 to 28 and are asked again; 28, the upper bound, is taken.
    dialogs.answer("0.5");
    dialogs.answer("30");
    dialogs.answer("28");
    // Given in lower case; the ini shows it as NE.
    dialogs.answer("ne");
    dialogs.answerYesNo(false);  // the new map's day: no fetch
    capture().keyPressed('2', WindowState::Normal);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    // Exactly one grab, taken once the second corner is confirmed.
    EXPECT_EQ(screen.grabs, 1);
    const std::vector<std::string> expected = {
        kWriteDown,
        kLatitude,
        kLongitude,
        kName,
        kOverwrite,
        kName,
        kCircle,
        kMustBe,
        kCircle,
        kMustBe,
        kCircle,
        kRegion,
        ScaleSchemes::kNewMapScalesMessage,
    };
    const std::vector<std::string> texts = dialogs.texts();
    ASSERT_GE(texts.size(), expected.size());
    // Only the first 13 texts are compared, so later dialogs do not break the check.
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 13), expected);
    EXPECT_EQ(dialogs.shown()[1].defaultAnswer, "40.3000");
    EXPECT_EQ(dialogs.shown()[2].defaultAnswer, "-77");

    // Made, and shown as a map choice shows it, with every status-grid cell selected.
    for (const char* ending : {".bmp", ".ini", ".bin", ".sca"}) {
        EXPECT_TRUE(fs::exists(dir / (std::string("Ridge") + ending))) << ending;
    }
    EXPECT_EQ(ini("Ridge")[0], "mapTLlat = 40.8997");
    // 600 is the pointer's row when the second corner was given.
    EXPECT_EQ(ini("Ridge")[6], "mapBRlatYpos = 600");
    EXPECT_EQ(ini("Ridge")[8], "GetRegion = NE");
    // The answered diameter 28 is kept as 14.
    EXPECT_EQ(ini("Ridge")[9], "CircleRad = 14");
    // Written as 0, then learned from the day the new map shows.
    EXPECT_EQ(ini("Ridge")[10], "MapZuluOffset = -4");
    EXPECT_EQ(session.settings().currentMap, "Ridge");
    EXPECT_EQ(session.scene().mapName(), "Ridge");
    EXPECT_EQ(session.selection().bar().mapLabel, "Ridge");
    EXPECT_EQ(session.selection().bar().maps, (std::vector<std::string>{"Mifflin", "Ridge"}));
    EXPECT_TRUE(session.selection().optionsShown());
    // A new map shows with every status-grid cell selected.
    EXPECT_EQ(session.statusGrid().checkStates().toBytes(), allCellsChecked().toBytes());
    EXPECT_EQ(session.selection().bar().parameterLabel, "Thermal Strength");
    EXPECT_FALSE(canvas.itemsOf(RecordingCanvas::Kind::Circle).empty());

    EXPECT_FALSE(view.captureMode);
    EXPECT_FALSE(view.positionTimer);
    EXPECT_FALSE(view.titleStrip);
    // Maximised again, and the title is restored, just as on any abandoned capture.
    EXPECT_EQ(capture().takeWindowRequest(), WindowState::Maximised);
    EXPECT_EQ(session.view().title, title);
}

TEST_F(CaptureFixture, TheCapturedPictureIsShownWithItsCornersWhileTheMapIsNamed) {
    markTopLeft();
    std::optional<std::pair<int, int>> shown;
    std::array<double, 4> cornerPixels{};  // column and row of each corner, as placed
    // Runs at every question, but records only at the name question: what the canvas shows, and
    // where the two corners land under the scene's transform.
    dialogs.onAsk = [&](const std::string& prompt) {
        if (prompt != kName) {
            return;
        }
        shown = canvas.memoryPicture();
        const GeoTransform& t = session.scene().transform();
        // The transform takes radians.
        constexpr double kDegree = std::numbers::pi / 180;
        cornerPixels = {t.column(-78.1697 * kDegree), t.row(40.8997 * kDegree),
                        t.column(-77.1277 * kDegree), t.row(40.3983 * kDegree)};
    };
    screen.at = {900, 600};
    dialogs.answer("40.3983");
    dialogs.answer("-77.1277");
    dialogs.answer("");  // no name: the new map is abandoned
    capture().keyPressed('2', WindowState::Normal);
    dialogs.onAsk = nullptr;
    EXPECT_TRUE(dialogs.allAnswersUsed());
    // The grabbed 1000 x 700 picture was on the canvas, from memory, while the name was asked.
    EXPECT_EQ(shown, std::make_pair(1000, 700));
    const std::array<double, 4> expected{100, 100, 900, 600};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Each corner maps back to the pixel where it was marked, (100, 100) and (900, 600),
        // within 1e-6.
        EXPECT_NEAR(cornerPixels[i], expected[i], 1e-6) << i;
    }
    // The map shown before comes back with its data.
    EXPECT_EQ(canvas.picture().filename(), fs::path("Mifflin.bmp"));
    // The picture held in memory is dropped once the old map returns.
    EXPECT_FALSE(canvas.memoryPicture());
    EXPECT_FALSE(canvas.itemsOf(RecordingCanvas::Kind::Circle).empty());
    EXPECT_EQ(session.scene().mapName(), "Mifflin");
}

TEST_F(CaptureFixture, NothingAnsweredOrZeroAbandonsAndWritesNothing) {
    const struct {
        const char* what;
        std::vector<std::optional<std::string>> answers;  // after the top-left corner
    } cases[] = {
        {"0 as the latitude", {"0"}},
        {"text as the longitude", {"40.3983", "west"}},
        {"a cancelled latitude", {std::nullopt}},
        {"an empty name", {"40.3983", "-77.1277", "  "}},
        {"0 km", {"40.3983", "-77.1277", "Ridge", "0"}},
        {"an empty circle", {"40.3983", "-77.1277", "Ridge", ""}},
        {"an empty region", {"40.3983", "-77.1277", "Ridge", "8", ""}},
    };
    const std::string title = session.view().title;
    // Every case starts a new capture in the same fixture, so each case also shows that an
    // abandoned capture leaves things ready for the next one.
    for (const auto& c : cases) {
        markTopLeft();
        ASSERT_EQ(capture().view().step, 2) << c.what;
        for (const auto& answer : c.answers) {
            // `std::nullopt` stands for a cancelled question; an answer of only spaces counts as
            // empty.
            dialogs.answer(answer);
        }
        screen.at = {900, 600};
        capture().keyPressed('2', WindowState::Normal);
        EXPECT_TRUE(dialogs.allAnswersUsed()) << c.what;
        EXPECT_FALSE(capture().view().captureMode) << c.what;
        EXPECT_FALSE(capture().view().positionTimer) << c.what;
        EXPECT_EQ(session.view().title, title) << c.what;
        EXPECT_EQ(capture().takeWindowRequest(), WindowState::Maximised) << c.what;
        // No case writes the new map's definition, however far it got.
        EXPECT_FALSE(fs::exists(dir / "Ridge.ini")) << c.what;
        EXPECT_EQ(session.settings().currentMap, "Mifflin") << c.what;
    }
}

TEST_F(CaptureFixture, CornersThatSpanNoRectangleAreGivenAgain) {
    markTopLeft();
    dialogs.clear();
    screen.at = {900, 50};  // above the top-left corner
    dialogs.answer("40.3983");
    dialogs.answer("-77.1277");
    capture().keyPressed('2', WindowState::Normal);
    EXPECT_EQ(capture().view().step, 2);
    // The corners are refused before any grab is tried.
    EXPECT_EQ(screen.grabs, 0);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_NE(dialogs.messages().back().find("do not span a map"), std::string::npos);

    // South-west of the first corner on the ground, though right of it in the picture.
    screen.at = {900, 600};
    dialogs.answer("40.3983");
    // -78.5 lies west of the first corner's -78.1697, although the pixel lies to its right.
    dialogs.answer("-78.5");
    capture().keyPressed('2', WindowState::Normal);
    EXPECT_EQ(capture().view().step, 2);
    EXPECT_EQ(screen.grabs, 0);
    // Still capturing at step 2, so the second corner can be given again.
    EXPECT_TRUE(capture().view().captureMode);
}

TEST_F(CaptureFixture, ADesktopThatRefusesGrabsOffersAPictureFile) {
    screen.grabsAllowed = false;
    int chosen = 0;
    RgbPicture picture(1000, 700);
    // Stands in for a file dialog and counts how often it is asked.
    capture().setPictureChooser([&]() -> std::optional<RgbPicture> {
        ++chosen;
        return picture;
    });
    dialogs.answerYesNo(true);  // continue
    dialogs.answerYesNo(true);  // a picture file instead
    capture().captureNewMap();
    EXPECT_EQ(chosen, 1);
    const CaptureView& view = capture().view();
    EXPECT_TRUE(view.pictureShown);
    // The picture view takes the place of the title strip that screen capture uses.
    EXPECT_FALSE(view.titleStrip);
    EXPECT_EQ(view.step, 1);
    EXPECT_EQ(capture().picture().width, 1000);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_NE(dialogs.texts()[1].find("does not let programs capture the screen"),
              std::string::npos);

    // Keys do nothing here; the corners are clicked, with the same coordinate questions.
    capture().keyPressed('1', WindowState::Normal);
    capture().pointerOverPicture(12, 34);
    EXPECT_EQ(view.pictureTitle,
              "Mouse position is 12 34.  Click the top left corner of the map you want to use.");
    dialogs.clear();
    dialogs.answer("40.8997");
    dialogs.answer("-78.1697");
    capture().pictureClicked(100, 100);
    // Clicks skip the still-in-corner and write-down questions; only latitude and longitude are
    // asked.
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kLatitude, kLongitude}));
    EXPECT_EQ(view.step, 2);
    dialogs.answer("40.3983");
    dialogs.answer("-77.1277");
    dialogs.answer("Ridge");
    dialogs.answer("8");
    dialogs.answer("NE");
    dialogs.answerYesNo(false);  // no fetch
    capture().pictureClicked(900, 600);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_FALSE(view.pictureShown);
    EXPECT_FALSE(view.captureMode);
    // The clicked column 100 is stored as the top-left corner's column.
    EXPECT_EQ(ini("Ridge")[5], "mapTLlonXpos = 100");
    EXPECT_EQ(session.scene().mapName(), "Ridge");
    // No grab is tried at any point in the picture route.
    EXPECT_EQ(screen.grabs, 0);
}

TEST_F(CaptureFixture, ClosingThePictureWindowAbandons) {
    // Enters picture mode directly, without the opening questions.
    capture().startFromPicture(RgbPicture(200, 100));
    EXPECT_TRUE(capture().view().pictureShown);
    capture().pictureClosed();
    EXPECT_FALSE(capture().view().pictureShown);
    EXPECT_FALSE(capture().view().captureMode);
    // Closing drops the picture: its width is back to 0.
    EXPECT_EQ(capture().picture().width, 0);

    // A picture too large to hold is refused before anything starts.
    RgbPicture huge;
    // 20000 x 10 is refused with a message before capture mode starts.
    huge.width = 20000;
    huge.height = 10;
    capture().startFromPicture(std::move(huge));
    EXPECT_FALSE(capture().view().captureMode);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].find("too large"), std::string::npos);
}

}  // namespace
}  // namespace glidara
