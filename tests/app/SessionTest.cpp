/*
 * Runs Session, the program's top-level state, over a fixture program folder with a FixedClock, a
 * RecordingCanvas and scripted dialogs. Tests follow the order the program needs. load comes
 * first: it checks the folder, renames the sample map and may end the program. activate then shows
 * the current map with its stored day. Commands, keys, ticks and the import form follow, and close
 * writes settings and offers unsaved scales. Each test reads back the view state, the selection
 * bar, canvas items, the dialogs shown and the files on disk. The free helpers for the sample-map
 * rename and the automatic-retrieval timing are tested directly.
 */
#include "app/Session.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <map>

#include "FixtureDay.h"
#include "FixtureFolder.h"
#include "TempFolder.h"
#include "app/ImportForm.h"
#include "app/SampleMap.h"
#include "app/SettingsFile.h"
#include "common/Clock.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "display/RecordingCanvas.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// The warning shown near midnight; MidnightGuardWarnsFrom235640UntilMidnight compares messages
// against it word for word.
const std::string kMidnight =
    "This program is not designed to be running at midnight.  To preserve data integrity, "
    "please close the program immediately and start it again after midnight if you wish";

// A program folder as a first start fills it, with an account and a sounding template, so that
// loading asks nothing.
struct SessionFixture : ::testing::Test {
    // The template file holds two CRLF lines, and load is expected to keep only the first.
    SessionFixture() {
        EXPECT_TRUE(test::prepareFixtureFolder(dir.path(), false));
        dir.write("SoundingURL.txt", "https://soundings.example/{latdec},{londec}\r\nsecond\r\n");
    }

    TempFolder dir;
    ScriptedDialogs dialogs;
    FixedClock clock{DateTime{2026, 7, 4, 12, 0, 0}};
    RecordingCanvas canvas{1000, 700};
    // Declared last so it is built after the dialogs, clock and canvas it is given references to.
    Session session{dir.path(), dialogs, clock, canvas};
};

// The callback counts view notifications. load must raise at least one, create UnZipTemp, keep the
// template's first line, leave circles shown and show no dialog.
TEST_F(SessionFixture, LoadPreparesTheWindowState) {
    int changes = 0;
    session.setViewChanged([&] { ++changes; });
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(session.soundingTemplate(), "https://soundings.example/{latdec},{londec}");
    EXPECT_TRUE(fs::is_directory(dir / "UnZipTemp"));
    EXPECT_EQ(session.unzipFolder(), dir / "UnZipTemp");
    EXPECT_TRUE(session.view().circlesShown);
    EXPECT_EQ(circlesToggleCaption(session.view().circlesShown), "Hide Circles");
    EXPECT_EQ(circlesToggleCaption(false), "Show Circles");
    EXPECT_EQ(session.view().minutesBeforeText, "30");
    EXPECT_EQ(session.view().getForecastTooltip,
              "If you think that you should see more yellow data to retrieve at any time, "
              "increase the 'Minutes before ideal time'.  Since 6hr forecasts are the shortest, "
              "they will never go yellow.");
    EXPECT_EQ(session.mainTitle(), session.view().title);
    EXPECT_GT(changes, 0);

    // load has already renamed the delivered sample, so the list offers Mifflin only.
    EXPECT_EQ(session.selection().bar().maps, std::vector<std::string>{"Mifflin"});

    // Activation shows the current map with today's stored day, and offers to fetch the
    // forecasts due since it was stored.
    ASSERT_TRUE(test::writeFixtureDay(dir.path()));
    // Queued before activate. allAnswersUsed and texts show that exactly this one question about
    // Today's yellow data was asked.
    dialogs.answerYesNo(false);
    session.activate();
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Would you like me to connect and see if "
                                                        "I can update Today's yellow data?"});
    const SelectionBar& bar = session.selection().bar();
    EXPECT_EQ(bar.mapLabel, "Mifflin");
    EXPECT_EQ(bar.dateLabel, "Today");
    EXPECT_EQ(bar.parameterLabel, "Thermal Strength");
    EXPECT_EQ(bar.timeLabel, "2:00p");
    EXPECT_EQ(bar.forecastPeriod, "12hr");
    EXPECT_FALSE(canvas.itemsOf(RecordingCanvas::Kind::Circle).empty());
}

// Hiding circles still leaves one circle item per turnpoint, so only the data circles go. Showing
// them again restores the earlier count.
TEST_F(SessionFixture, TheCirclesCommandHidesAndShowsTheDataCircles) {
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    ASSERT_TRUE(test::writeFixtureDay(dir.path()));
    dialogs.answerYesNo(false);
    session.activate();
    const auto circles = canvas.itemsOf(RecordingCanvas::Kind::Circle).size();
    session.toggleCircles();
    EXPECT_FALSE(session.view().circlesShown);
    EXPECT_EQ(circlesToggleCaption(session.view().circlesShown), "Show Circles");
    EXPECT_FALSE(session.scene().circlesShown());
    EXPECT_EQ(canvas.itemsOf(RecordingCanvas::Kind::Circle).size(),
              session.scene().turnpoints().points.size());
    session.toggleCircles();
    EXPECT_TRUE(session.view().circlesShown);
    EXPECT_EQ(canvas.itemsOf(RecordingCanvas::Kind::Circle).size(), circles);
}

// Without a template the program still runs: one message names SoundingURL.txt, and the template
// is empty.
TEST_F(SessionFixture, MissingSoundingTemplateIsReportedAndTheProgramRuns) {
    fs::remove(dir / "SoundingURL.txt");
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].find("SoundingURL.txt"), std::string::npos);
    EXPECT_TRUE(session.soundingTemplate().empty());
}

// A folder holding only the template and the availability file has no map and no settings, so load
// ends the program with a single message.
TEST_F(SessionFixture, NoMapAndNoSettingsEndsTheProgram) {
    TempFolder empty;
    empty.write("SoundingURL.txt", "https://soundings.example/{latdec},{londec}");
    empty.write("Availability.txt", dir.read("Availability.txt"));
    // Shares the fixture's dialogs, which are still empty because the fixture's own session was
    // never loaded.
    Session bare(empty.path(), dialogs, clock, canvas);
    EXPECT_EQ(bare.load(), Session::Outcome::End);
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{"No map files, please put a map in the Glidara directory"});
}

// A missing grid table is fatal: load ends with one message naming the file.
TEST_F(SessionFixture, AMissingGridTableEndsTheProgram) {
    fs::remove(dir / "RUC20.bin");
    EXPECT_EQ(session.load(), Session::Outcome::End);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].find("RUC20.bin"), std::string::npos);
}

// load renames the five Sample Mifflin files to Mifflin. A second session over the same folder
// leaves a newly written Sample Mifflin picture alone, because Mifflin.bmp already exists.
TEST_F(SessionFixture, TheSampleMapBecomesMifflinOnce) {
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    for (const char* ext : {".bmp", ".dat", ".sca", ".bin", ".ini"}) {
        EXPECT_TRUE(fs::exists(dir / (std::string("Mifflin") + ext))) << ext;
        EXPECT_FALSE(fs::exists(dir / (std::string("Sample Mifflin") + ext))) << ext;
    }

    // With "Mifflin.bmp" present a delivered sample is left alone.
    dir.write("Sample Mifflin.bmp", "again");
    Session second(dir.path(), dialogs, clock, canvas);
    ASSERT_EQ(second.load(), Session::Outcome::Running);
    EXPECT_EQ(dir.read("Sample Mifflin.bmp"), "again");
}

TEST_F(SessionFixture, ASampleRenameInterruptedHalfWayIsFinishedAndItsMapShown) {
    // Killed after two of the five renames: the map has its definition, but no picture yet.
    fs::rename(dir / "Sample Mifflin.dat", dir / "Mifflin.dat");
    fs::rename(dir / "Sample Mifflin.ini", dir / "Mifflin.ini");
    // The settings of the earlier start named the map by the first picture it found.
    Settings settings = test::fixtureSettings();
    settings.currentMap = "Sample Mifflin";
    ASSERT_TRUE(saveSettings(dir.path(), settings).ok());

    // load finishes the three remaining renames. activate then finds the settings' map gone, says
    // so and shows Mifflin instead.
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    for (const char* ext : {".bmp", ".dat", ".sca", ".bin", ".ini"}) {
        EXPECT_TRUE(fs::exists(dir / (std::string("Mifflin") + ext))) << ext;
        EXPECT_FALSE(fs::exists(dir / (std::string("Sample Mifflin") + ext))) << ext;
    }
    dialogs.answerYesNo(false);
    session.activate();
    EXPECT_EQ(session.selection().bar().mapLabel, "Mifflin");
    EXPECT_EQ(dialogs.messages().front(),
              "The map \"Sample Mifflin\" is not in the program folder any more; \"Mifflin\" is "
              "shown instead.");
    // close saves state, and it must not recreate any file for the vanished map, including a .view
    // file.
    session.close();
    // Nothing is ever written for a map that is not there.
    for (const char* ext : {".bmp", ".sca", ".bin", ".ini", ".view"}) {
        EXPECT_FALSE(fs::exists(dir / (std::string("Sample Mifflin") + ext))) << ext;
    }
}

// The sample map becomes "Mifflin" without replacing a file the pilot already has under that
// name (in any letter case), and no "Sample Mifflin" file is left beside it: a half-done rename
// is finished the same way.
TEST(SampleMap, NoSampleFileIsLeftBesideMifflinAndNoneReplacesThePilotsFile) {
    // Each row sets which endings a killed start had already renamed and which Mifflin file the
    // pilot owns. In one row that file's letter case differs, so the match must ignore case.
    const std::vector<std::string> endings = {".dat", ".sca", ".bin", ".ini", ".bmp"};
    const struct {
        std::vector<std::string> renamed;  // by a start killed half-way
        std::string own;                   // the pilot's file, kept as it is
    } rows[] = {{{}, ""}, {{}, "mifflin.INI"}, {{".dat", ".sca"}, ""}, {{".dat"}, "Mifflin.bin"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.own + " " + std::to_string(row.renamed.size()));
        TempFolder dir;
        for (const std::string& ending : endings) {
            const bool renamed =
                std::find(row.renamed.begin(), row.renamed.end(), ending) != row.renamed.end();
            dir.write((renamed ? "Mifflin" : "Sample Mifflin") + ending, "sample" + ending);
        }
        if (!row.own.empty()) {
            dir.write(row.own, "the pilot's own");
        }
        // Afterwards no name may start with Sample Mifflin. Each Mifflin file holds the sample
        // copy unless the pilot had one, and the pilot's file keeps its own content.
        installSampleMap(dir.path());
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            EXPECT_EQ(entry.path().filename().string().rfind("Sample Mifflin", 0),
                      std::string::npos)
                << entry.path();
        }
        for (const std::string& ending : endings) {
            const std::string name = "Mifflin" + ending;
            // equalsNoCase matches mifflin.INI to Mifflin.ini, so that file is read under the
            // pilot's spelling.
            const bool own = equalsNoCase(row.own, name);
            EXPECT_EQ(dir.read(own ? row.own : name), own ? "the pilot's own" : "sample" + ending)
                << name;
        }
    }
}

// changeAccount asks for user name, password and server address. The ftp address is refused with a
// message and asked for again. The second answer is stored trimmed, without its trailing slash,
// and ends in CRLF.
TEST_F(SessionFixture, TheAccountButtonAlsoSetsTheProviderAddress) {
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    dialogs.answer(std::nullopt);  // the user name stays
    dialogs.answer(std::nullopt);  // the password stays
    dialogs.answer("ftp://forecasts.example.org");
    dialogs.answer(" https://forecasts.example.org/ ");
    session.changeAccount();
    EXPECT_TRUE(dialogs.allAnswersUsed());
    const auto& shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[2].text, "The forecast provider's server address (http or https)");
    EXPECT_EQ(shown[2].defaultAnswer, "http://127.0.0.1:8642");
    EXPECT_EQ(shown[3].kind, ScriptedDialogs::Kind::Message);
    EXPECT_NE(shown[3].text.find("http or https"), std::string::npos) << shown[3].text;
    EXPECT_EQ(dir.read("Provider.txt"), "https://forecasts.example.org\r\n");
    // The cancelled first prompt keeps the fixture's user name.
    EXPECT_EQ(session.settings().userid, "u");
}

// No warning at 23:56:40. From 23:56:41, each minute tick warns once. After midnight the ticks are
// quiet again.
TEST_F(SessionFixture, MidnightGuardWarnsFrom235640UntilMidnight) {
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    clock.set(DateTime{2004, 3, 30, 23, 56, 40});
    session.onMinuteTick();
    EXPECT_TRUE(dialogs.messages().empty());

    clock.set(DateTime{2004, 3, 30, 23, 56, 41});
    session.onMinuteTick();
    clock.set(DateTime{2004, 3, 30, 23, 57, 41});
    session.onMinuteTick();
    EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{kMidnight, kMidnight}));

    clock.set(DateTime{2004, 3, 31, 0, 0, 5});
    session.onMinuteTick();
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

// The import form is opened on four older fixture files, and the year, month, day and weekday
// prompts are answered in order. The caption callback records each caption shown while importing,
// including Saving, and the form ends back on its idle caption.
TEST_F(SessionFixture, ClosingTheImportWindowShowsTheImportedDayAndTheProgramGoesOn) {
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    dialogs.answerYesNo(false);  // no day stored: the offer to fetch it
    session.activate();
    TempFolder kept;
    // The files are copied into a temporary folder, so the import works on copies.
    for (const auto& entry : std::filesystem::directory_iterator(GLIDARA_OLDER_FIXTURES)) {
        std::filesystem::copy_file(entry.path(), kept.path() / entry.path().filename());
    }
    ImportForm& form = session.importForm();
    form.open(kept.path());
    EXPECT_EQ(form.files().size(), 4U);
    EXPECT_EQ(form.buttonCaption(), "Get These Files (select one whose date you wish to use)");
    for (const char* answer : {"2004", "3", "30", "Tue"}) {
        dialogs.answer(answer);
    }
    std::vector<std::string> captions;
    form.setButtonShown([&] { captions.push_back(form.buttonCaption()); });
    form.importChosenFiles();
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_EQ(form.lastImport().received, 4);
    EXPECT_EQ(captions.front(), "Got 1 OK and got 0 wrong in 0 seconds.");
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Saving"), captions.end());
    EXPECT_EQ(form.buttonCaption(), "Get These Files (select one whose date you wish to use)");

    // The map overlays NE: its imported day is shown; the SW day is only listed for its maps.
    form.close();
    // Closing the form shows the imported day in the selection and marks its record at (1, 7) as
    // held. A further activate, with a no queued, shows the program carries on.
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(session.selection().bar().dateLabel, "Tue_Mar_30_2004");
    EXPECT_TRUE(session.scene().day().status.at(1, 7).held());
    dialogs.answerYesNo(false);
    session.activate();
}

// F1 shows help. With program.ini removed, close must write the settings again: a fresh load with
// an empty dialog queue reads back the current map and the password.
TEST_F(SessionFixture, KeysAndClosing) {
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    session.keyDown(Key::F1);
    EXPECT_TRUE(session.view().helpVisible);

    fs::remove(dir / "program.ini");
    session.close();
    ScriptedDialogs none;
    Settings reread;
    ASSERT_EQ(loadSettings(dir.path(), reread, none, clock), LoadSettingsResult::Loaded);
    EXPECT_EQ(reread.currentMap, "Mifflin");
    EXPECT_EQ(reread.password, "p");
}

// Every file of the program folder with its size and modification time.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> filesOf(const fs::path& dir) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    // Walks subfolders too and keys each file by its full path, so comparing two snapshots catches
    // any file added, removed, resized or rewritten.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
        }
    }
    return files;
}

// The fixture day holds three hours for the first parameter. The player moves only while playing,
// and Space toggles it. Each animation tick steps one held hour and wraps from the last back to
// the first, so from the fixture slot the slots run 8, 6, 7, 8, with one canvas restore a step and
// no file written.
TEST_F(SessionFixture, PlayingStepsThroughTheHeldHoursLoopingAndWritesNothing) {
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    ASSERT_TRUE(test::writeFixtureDay(dir.path()));
    dialogs.answerYesNo(false);
    session.activate();
    SelectionFlow& selection = session.selection();
    HourPlayer& player = session.player();
    ASSERT_EQ(selection.heldHourCount(), 3u);
    ASSERT_EQ(selection.slot(), test::kFixtureSlot);
    // The snapshot is taken after activate, so only playing could change it.
    const auto before = filesOf(dir.path());
    const int restores = canvas.restores();

    player.tick();  // not playing: nothing moves
    EXPECT_EQ(selection.slot(), test::kFixtureSlot);
    session.keyDown(Key::Space);
    EXPECT_TRUE(player.playing());
    EXPECT_EQ(player.caption(), "Pause");
    std::vector<int> slots;
    for (int step = 0; step < 4; ++step) {
        session.animationTick();
        slots.push_back(selection.slot());
        EXPECT_EQ(selection.bar().timeLabel, selection.bar().times[*selection.shownHourIndex()]);
    }
    EXPECT_EQ(slots, (std::vector<int>{8, 6, 7, 8}));
    EXPECT_EQ(canvas.restores(), restores + 4);  // one replot a step
    // Playing leaves the options panel shown, as activation left it.
    EXPECT_EQ(selection.optionsShown(), true);   // the panels stay as they are
    session.keyDown(Key::Space);
    EXPECT_FALSE(player.playing());
    session.animationTick();
    EXPECT_EQ(selection.slot(), 8);
    EXPECT_TRUE(filesOf(dir.path()) == before);

    // The pace is kept within half a second and three seconds an hour.
    player.setSecondsPerHour(0.1);
    EXPECT_EQ(player.intervalMs(), 500);
    player.setSecondsPerHour(9);
    EXPECT_EQ(player.intervalMs(), 3000);
    player.setSecondsPerHour(1.5);
    EXPECT_EQ(player.intervalMs(), 1500);

    // With fewer than two hours to show there is nothing to play.
    selection.chooseParameter("Wind Speed");
    ASSERT_EQ(selection.heldHourCount(), 1u);
    player.play();
    EXPECT_FALSE(player.playing());
}

TEST_F(SessionFixture, TheOverlayOpacityIsKeptPerMapBesideIt) {
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    ASSERT_TRUE(test::writeFixtureDay(dir.path()));
    dialogs.answerYesNo(false);
    session.activate();
    const std::string definition = dir.read("Mifflin.ini");
    EXPECT_EQ(session.scene().opacity(), 100);
    session.scene().setOpacity(10);
    // A request of 10 comes back as 20. A setting of 60 is drawn as a layer at 0.6, and
    // Mifflin.ini stays unchanged. Choosing the map again, with its yes/no answered no, still
    // gives 60.
    EXPECT_EQ(session.scene().opacity(), 20);
    session.scene().setOpacity(60);
    EXPECT_EQ(canvas.itemsOf(RecordingCanvas::Kind::BeginLayer).back().x1, 0.6);
    EXPECT_EQ(dir.read("Mifflin.ini"), definition);  // the map's own files keep their format
    dialogs.answerYesNo(false);
    session.selection().chooseMap("Mifflin");
    EXPECT_EQ(session.scene().opacity(), 60);
}

// The colour panel is toggled open. Editing a description with the answer wet marks the scheme
// unsaved and writes nothing. close asks the scheme question, and answered yes it saves the scales
// with wet as a tab-separated field.
TEST_F(SessionFixture, TheColourPanelsEditsAreOfferedForSavingAtTheClose) {
    ASSERT_EQ(session.load(), Session::Outcome::Running);
    ASSERT_TRUE(test::writeFixtureDay(dir.path()));
    dialogs.answerYesNo(false);
    session.activate();
    const ScaleEditor& editor = session.scene().editor();
    EXPECT_FALSE(editor.view().visible);
    session.toggleColorPanel();
    EXPECT_TRUE(editor.view().visible);
    EXPECT_EQ(editor.view().toggleCaption, "Hide Colors");

    const auto scales = readWholeFile(dir / "Mifflin.sca");
    dialogs.answer("wet");
    session.scene().editor().editDescription(2);
    EXPECT_EQ(session.scene().schemes().currentScheme(), ScaleSchemes::kUnsaved);
    EXPECT_EQ(readWholeFile(dir / "Mifflin.sca"), scales);  // nothing is written by an edit

    const std::string question = session.scene().schemes().schemeMessage();
    dialogs.answerYesNo(true);
    session.close();
    EXPECT_EQ(dialogs.shown().back().text, question);
    const auto saved = readWholeFile(dir / "Mifflin.sca");
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("\twet\t"), std::string::npos);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// With an interval of 5, the check is due once 300 seconds have passed since the last retrieval,
// or when there was none; 299 seconds is too soon. Among the values tried, it is due only on a
// tick and only with autoR -1, while 0 and 1 stay not due even after 3000 seconds.
TEST(setAutoRetrieve, IsDueAfterTheIntervalWhenSwitchedOn) {
    const long long now = 100000;
    const struct {
        bool ticked;
        int autoR;
        std::optional<long long> last;
        bool due;
    } cases[] = {
        {true, -1, std::nullopt, true}, {true, -1, now - 300, true},  {true, -1, now - 299, false},
        {false, -1, now - 3000, false}, {true, 0, now - 3000, false}, {true, 1, now - 3000, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(autoRetrieveDue(c.ticked, c.autoR, 5, c.last, now), c.due);
    }
}

}  // namespace
}  // namespace glidara
