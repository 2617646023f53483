/*
 * Drives a Session through its sounding and help features. A fixture builds a program folder with
 * the fixture day and a sounding template of its own. Each test right-clicks the map, opens
 * soundings, edits the options or presses F1, then checks the addresses handed to a recording
 * browser, the settings file and the dialogs shown. The session must be loaded before any click.
 * show() activates it, which moves the selected time from the default 12Z to the fixture day's
 * 2:00p slot.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "FixtureDay.h"
#include "FixtureFolder.h"
#include "TempFolder.h"
#include "app/Session.h"
#include "app/SettingsFile.h"
#include "app/SoundingSettings.h"
#include "common/Browser.h"
#include "common/Clock.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "display/RecordingCanvas.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// mapRightClick takes radians, so every degree value below is multiplied by this.
constexpr double kRadians = std::numbers::pi / 180.0;

// In the expected addresses the comma between the coordinates comes out as %2C, though it is a
// literal of this template, and the space of a typed model name comes out as %20.
const char* const kTemplate =
    "https://soundings.example/p?at={latdec},{londec}&d={year}-{month}-{day}&h={starthr}"
    "&n={hours}&from={startsecs}&to={endsecs}&src={source}";

// The sample map with the fixture day (thermal strength at 2:00p local, 18Z: the day teaches
// the map that it is 4 hours behind Zulu) at noon of that day, a sounding template of the test's
// own and a browser that records what it is asked to open.
struct SoundingSession : ::testing::Test {
    SoundingSession() {
        EXPECT_TRUE(test::prepareFixtureFolder(dir.path()));
        // The template is written with a CRLF ending, yet the expected addresses end at src=...,
        // so the line end is not carried into them.
        dir.write("SoundingURL.txt", std::string(kTemplate) + "\r\n");
        // The browser is set before load, so every openSoundings call below is recorded by it.
        session.setBrowser(&browser);
    }

    // Shows the map with the fixture day, declining the offer to fetch what became due.
    void show() {
        // Queued before activate so that the offer to fetch is answered no; clear then drops that
        // question from the record, which lets tests expect dialogs.shown() to be empty
        // afterwards.
        dialogs.answerYesNo(false);
        session.activate();
        dialogs.clear();
    }

    TempFolder dir;
    ScriptedDialogs dialogs;
    FixedClock clock{DateTime{2026, 7, 4, 12, 0, 0}};
    RecordingCanvas canvas{1000, 700};
    RecordingBrowser browser;
    // Declared last because it is built from dir, dialogs, clock and canvas; members are
    // constructed in declaration order, so moving it up would hand it unbuilt objects.
    Session session{dir.path(), dialogs, clock, canvas};
};

TEST_F(SoundingSession, TheRightClickedPointOpensItsSoundingsInTheBrowser) {
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    EXPECT_TRUE(session.view().pointMenu.soundingsEnabled);
    EXPECT_TRUE(session.view().pointMenu.helpEnabled);

    // Nothing chosen yet: today at 12Z.
    session.mapRightClick(-77.5 * kRadians, 40.75 * kRadians);
    EXPECT_EQ(session.view().pointMenu.soundingCaption, "Sounding here for 12z");
    // false asks for the one selected hour: h=12, n=1, with from and to 360 seconds apart in the
    // first expected address.
    session.openSoundings(false);

    show();
    // The 2:00p slot with the day 4 hours behind Zulu is 18Z, the h=18 of the second address,
    // whose from value is 21600 seconds (6 hours) after the 12Z one.
    ASSERT_EQ(session.selection().bar().timeLabel, "2:00p");
    session.mapRightClick(-77.86 * kRadians, 40.5 * kRadians);
    EXPECT_EQ(session.view().pointMenu.soundingCaption, "Sounding here for 2:00p");
    session.openSoundings(false);
    // true asks for the span kept in the options; the defaults start at 12Z and last 12 hours, so
    // from and to lie 43200 seconds apart.
    session.openSoundings(true);

    // One address per openSoundings call, in call order; mapRightClick takes longitude then
    // latitude, but the address carries latitude first.
    const std::vector<std::string> expected = {
        "https://soundings.example/p?at=40.75%2C-77.5&d=2026-Jul-4&h=12&n=1&from=1783166400"
        "&to=1783166760&src=RUC2",
        "https://soundings.example/p?at=40.5%2C-77.86&d=2026-Jul-4&h=18&n=1&from=1783188000"
        "&to=1783188360&src=RUC2",
        "https://soundings.example/p?at=40.5%2C-77.86&d=2026-Jul-4&h=12&n=12&from=1783166400"
        "&to=1783209600&src=RUC2",
    };
    EXPECT_EQ(browser.opened(), expected);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(SoundingSession, TheOptionsWindowKeepsEveryChangeInTheSettingsFile) {
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    show();
    session.openSoundingOptions();
    SoundingOptionsForm& options = session.soundingOptions();
    EXPECT_TRUE(options.view().visible);
    EXPECT_EQ(options.view().hoursText, "12");
    EXPECT_EQ(options.view().source, SoundSource::RUC2);

    // hoursClicked asks for the hours through a dialog, so the answer is queued first; the
    // settings file holds 18 straight after, with no save call.
    dialogs.answer("18");
    options.hoursClicked();
    EXPECT_EQ(readSoundingOptions(dir.path()).numHours, 18);
    dialogs.answer("6");
    options.startClicked();
    options.chooseSource(SoundSource::User);
    EXPECT_EQ(session.settings().soundModel, "") << "User txt with nothing typed yet";
    // Each edit is kept at once; the read below finds the start hour, the hours and the model all
    // in the file.
    options.userSourceEdited("NAM 12km");
    const SoundingOptions kept = readSoundingOptions(dir.path());
    EXPECT_EQ(kept.soundModel, "NAM 12km");
    EXPECT_EQ(kept.zStartHour, 6);
    EXPECT_EQ(kept.numHours, 18);
    EXPECT_EQ(session.settings().numHours, 18);

    session.mapRightClick(-77.5 * kRadians, 40.75 * kRadians);
    session.openSoundings(true);
    ASSERT_EQ(browser.opened().size(), 1u);
    // Start 6Z with 18 hours: from is 21600 seconds before the 12Z value of the first test, and to
    // is 64800 seconds after from, which is 24Z.
    EXPECT_EQ(browser.opened()[0],
              "https://soundings.example/p?at=40.75%2C-77.5&d=2026-Jul-4&h=6&n=18&from=1783144800"
              "&to=1783209600&src=NAM%2012km");

    // Closing the session also hides the options form that the reference obtained above points to.
    session.close();
    EXPECT_FALSE(options.view().visible);
}

TEST_F(SoundingSession, WithoutTheirFilesTheSoundingsAndTheHelpAreGreyedAndSayWhy) {
    fs::remove(dir / "SoundingURL.txt");
    fs::remove(dir / "Dr Tarvels Help Detailed.rtf");
    // Only the missing template is reported at load; the missing help file shows only in the
    // tooltip and when F1 is pressed.
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].find("SoundingURL.txt"), std::string::npos);
    const PointMenu& menu = session.view().pointMenu;
    EXPECT_FALSE(menu.soundingsEnabled);
    EXPECT_NE(menu.soundingsTooltip.find("SoundingURL.txt"), std::string::npos);
    EXPECT_FALSE(menu.helpEnabled);
    EXPECT_NE(menu.helpTooltip.find("Dr Tarvels Help Detailed.rtf"), std::string::npos);

    session.mapRightClick(0, 0);
    // With soundings greyed, opening them does nothing even after a right-click.
    session.openSoundings(false);
    EXPECT_TRUE(browser.opened().empty());
    // Cleared so that the F1 message is the only one counted.
    dialogs.clear();
    session.keyDown(Key::F1);
    EXPECT_FALSE(session.view().helpVisible);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].find("Dr Tarvels Help Detailed.rtf"), std::string::npos);
}

TEST_F(SoundingSession, ATemplateThatIsNoWebAddressIsRefused) {
    // Overwrites the constructor's template before load; the file: scheme is refused at load with
    // a message naming the file and the allowed schemes.
    dir.write("SoundingURL.txt", "file:///home/pilot/{latdec},{londec}\r\n");
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].find("SoundingURL.txt"), std::string::npos);
    EXPECT_NE(dialogs.messages()[0].find("http or https"), std::string::npos);
    EXPECT_FALSE(session.view().pointMenu.soundingsEnabled);
    session.mapRightClick(0, 0);
    session.openSoundings(true);
    EXPECT_TRUE(browser.opened().empty());
}

TEST_F(SoundingSession, F1ShowsTheDeliveredManual) {
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    session.keyDown(Key::F1);
    EXPECT_TRUE(session.view().helpVisible);
    // The help text is the manual delivered into the fixture folder; helpClosed hides it again.
    EXPECT_TRUE(session.helpDocument().plainText().starts_with("Glidara Help"));
    session.helpClosed();
    EXPECT_FALSE(session.view().helpVisible);
}

}  // namespace
}  // namespace glidara
