/*
 * Drives SelectionFlow through a real program folder copied from the delivered data, with MapScene
 * drawing into a RecordingCanvas, answers queued in ScriptedDialogs and a FixedClock that tests
 * move across midnight. Each test acts only through the flow's calls (showMap, fillMapList,
 * chooseDate, chooseParameter, the time steps and list toggles). It then reads the resulting
 * SelectionBar, the Settings the flow writes back, the canvas items and the files left in the
 * folder. Dialog answers must be queued before the call that asks for them, and the recorded
 * messages are compared in order. The free helpers that turn store file names and list entries
 * into dates are checked here too.
 */
#include "app/SelectionFlow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "FixtureDay.h"
#include "TempFolder.h"
#include "app/MapScene.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"
#include "display/RecordingCanvas.h"
#include "retrieval/IdealTimes.h"
#include "retrieval/RunFlags.h"
#include "retrieval/StatusGrid.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;

// The delivered sample map in a fresh program folder; "today" is the fixture day.
struct SelectionFlowTest : ::testing::Test {
    // Each test starts with the grid loaded and "Sample Mifflin" named as the current map, but
    // with nothing shown yet: the tests call showMap or fillMapList themselves. The window
    // geometry is handed to the flow before any map is shown.
    SelectionFlowTest() {
        EXPECT_TRUE(prepareProgramFolder(dir.path(), GLIDARA_DATA_DIR).ok());
        EXPECT_TRUE(scene.loadGrid().ok());
        settings.currentMap = "Sample Mifflin";
        WindowGeometry window;
        window.innerWidth = window.outerWidth = 1200;
        window.innerHeight = window.outerHeight = 800;
        flow.setWindow(window);
    }

    // Writes an empty store file. TheDateListShowsTheNewestStoreFirst lists such empty files, so
    // the date list is built from their names alone.
    void store(const std::string& name) {
        fs::create_directories(dir / "Blipmap Data");
        dir.write("Blipmap Data/" + name, "");
    }

    // Members are built in declaration order and later ones hold references to earlier ones: scene
    // needs the folder, canvas and dialogs, grid needs times, clock and flags, and flow needs all
    // of them, so flow must stay last.
    test::TempFolder dir;
    ScriptedDialogs dialogs;
    FixedClock clock{DateTime{2026, 7, 4, 12, 0, 0}};
    RecordingCanvas canvas{1000, 700};
    Settings settings;
    MapScene scene{dir.path(), canvas, dialogs};
    IdealTimes times;
    RunFlags flags;
    StatusGrid grid{times, clock, flags};
    SelectionFlow flow{dir.path(), settings, scene, grid, flags, dialogs, clock};
};

// A picture alone is not a map. Loose.bmp has neither a definition nor a description, so only the
// delivered map is listed.
TEST_F(SelectionFlowTest, TheMapListHoldsPicturesWithADefinition) {
    dir.write("Loose.bmp", "BM");
    flow.fillMapList();
    EXPECT_EQ(flow.bar().maps, std::vector<std::string>{"Sample Mifflin"});
}

// Two new pictures arrive with descriptions. Ridge's is converted once its region question is
// answered; East's gets no definition and is not listed. The three queued answers are used in
// turn: a cancel, which is refused, an unknown region, which is rejected, and then a region that
// is accepted.
TEST_F(SelectionFlowTest, ANewMapIsConvertedFromItsDescription) {
    fs::copy_file(dir / "Sample Mifflin.bmp", dir / "Ridge.bmp");
    dir.write("Ridge.mds", "Ridge,-78.3,41.0,-77.0,40.3,\r\n");
    fs::copy_file(dir / "Sample Mifflin.bmp", dir / "East.bmp");
    dir.write("East.mds", "East,75,41,76,40,\r\n");
    dialogs.answer(std::nullopt);
    dialogs.answer("xx");
    dialogs.answer("ne");
    // The window is redrawn, maximised, with the new map's picture before its region is asked.
    std::vector<fs::path> shown;
    bool maximised = false;
    // Runs on every redraw the conversion asks for. It records which picture is on the canvas and
    // latches whether a maximise request was raised, because takeMaximiseRequest clears the
    // request as it reads it.
    flow.setChanged([&] {
        shown.push_back(canvas.picture().filename());
        maximised = flow.takeMaximiseRequest() || maximised;
    });
    flow.fillMapList();
    EXPECT_NE(std::find(shown.begin(), shown.end(), fs::path("Ridge.bmp")), shown.end());
    EXPECT_TRUE(maximised);
    // The request was consumed inside the callback, so none is left over.
    EXPECT_FALSE(flow.takeMaximiseRequest());
    EXPECT_EQ(flow.bar().maps, (std::vector<std::string>{"Ridge", "Sample Mifflin"}));
    // The converted map is the current one.
    EXPECT_EQ(settings.currentMap, "Ridge");
    // The order is the bad description, the refused cancel, the rejected region (echoed in
    // capitals), then the notice that the default scales were copied for the new map.
    EXPECT_EQ(
        dialogs.messages(),
        (std::vector<std::string>{"Bad mds file", "Can not cancel now.", "XX is not a valid region",
                                  "Dr Tarvels default color scales will be used for this "
                                  "map.  If you wish to use the scales from a different map "
                                  "you already have perfected, use the 'Copy From' button "
                                  "on the color scale window."}));
    EXPECT_TRUE(fs::exists(dir / "Ridge.ini"));
    EXPECT_EQ(dir.read("Ridge.sca"), dir.read("default scales.sca"));
    EXPECT_FALSE(fs::exists(dir / "East.ini"));
}

// A map whose files are missing is shown with the queued yes/no answered no. Every later action
// that could save map state (options panel, definition, opacity, centring, switching maps) must
// then write nothing under that name.
TEST_F(SelectionFlowTest, AMapWhoseFilesCannotBeReadGetsNoneWritten) {
    dialogs.answerYesNo(false);
    flow.showMap("Gone");
    flow.showOptions();
    flow.hideOptions();
    scene.saveDefinition();
    scene.setOpacity(50);
    scene.centreMap(true);
    flow.showMap("Sample Mifflin");
    // Scans the whole folder, so a file named Gone with any extension fails the test.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_NE(entry.path().stem(), "Gone") << entry.path();
    }
}

// Two cases on the same Ridge map. With no scale file, the defaults are copied and the new-map
// message appears once. With a damaged file, it is left exactly as written and no message appears.
TEST_F(SelectionFlowTest, AMapChosenWithoutScalesGetsTheDefaultsAndADamagedFileIsKept) {
    const struct {
        const char* what;
        std::optional<std::string> scales;  // the map's ".sca", if there is one
        bool created;
    } cases[] = {
        {"no scale file", std::nullopt, true},
        {"a damaged scale file", std::string("not\tscales\r\n"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copies overwrite because the second case finds Ridge's files from the first.
        fs::copy_file(dir / "Sample Mifflin.bmp", dir / "Ridge.bmp",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(dir / "Sample Mifflin.ini", dir / "Ridge.ini",
                      fs::copy_options::overwrite_existing);
        fs::remove(dir / "Ridge.sca");
        if (c.scales) {
            dir.write("Ridge.sca", *c.scales);
        }
        // Cleared so that each case counts only its own messages.
        dialogs.clear();
        flow.showMap("Ridge");
        const auto& told = dialogs.messages();
        EXPECT_EQ(std::count(told.begin(), told.end(), ScaleSchemes::kNewMapScalesMessage),
                  c.created ? 1 : 0);
        EXPECT_EQ(dir.read("Ridge.sca"), c.created ? dir.read("default scales.sca") : *c.scales);
        // Switching away means the next case's showMap("Ridge") is a real change of map.
        flow.showMap("Sample Mifflin");
    }
}

// Expected order: Today and Yesterday first, then the NE stores newest first. The SE store is
// absent, and the date with an .rtf note beside it carries a trailing asterisk. Store names give
// the year as two digits; the list shows it with four.
TEST_F(SelectionFlowTest, TheDateListShowsTheNewestStoreFirst) {
    fs::remove_all(dir / "Blipmap Data");  // the delivered sample day
    store("NE_040330_Tue_Mar_30_93C_77R.blp");
    store("NE_040401_Thu_Apr_01_93C_77R.blp");
    store("NE_040331_Wed_Mar_31_93C_77R.blp");
    store("SE_040402_Fri_Apr_02_93C_77R.blp");
    dir.write("Blipmap Data/NE_040331_Wed_Mar_31_2004.rtf", "{\\rtf1 note}");
    flow.showMap("Sample Mifflin");
    EXPECT_EQ(flow.bar().dates, (std::vector<std::string>{"Today", "Yesterday", "Thu_Apr_01_2004",
                                                          "Wed_Mar_31_2004*", "Tue_Mar_30_2004"}));
}

// The trailing asterisk is ignored when reading an entry's date, and Monday comes back as weekday
// 2. A four-letter prefix before the first underscore works as well as NE. A name that is not a
// store gives an empty entry.
TEST_F(SelectionFlowTest, DateEntriesGiveTheirDate) {
    const ListDate d = dateOfEntry("Mon_Mar_15_2010*");
    EXPECT_EQ(d.year, 2010);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 15);
    EXPECT_EQ(d.weekday, 2);
    EXPECT_EQ(dateEntryOfStore("OKTX_040330_Tue_Mar_30_93C_77R.blp"), "Tue_Mar_30_2004");
    EXPECT_EQ(dateEntryOfStore("notes.txt"), "");
}

// The fixture day is written as today's store, so showing the map selects Today, the first
// parameter and its circles. settings.currentDate holds the day as six digits, two each for year,
// month and day.
TEST_F(SelectionFlowTest, TodayLoadsItsStoreAndYesterdayWithoutOneGoesBack) {
    ASSERT_TRUE(test::writeFixtureDay(dir.path()));
    flow.showMap("Sample Mifflin");
    EXPECT_EQ(flow.bar().dateLabel, "Today");
    EXPECT_EQ(flow.bar().parameterLabel, "Thermal Strength");
    EXPECT_EQ(flow.bar().parameters.size(), 4u);
    EXPECT_EQ(settings.currentDate, "260704");
    const auto circles = canvas.itemsOf(RecordingCanvas::Kind::Circle).size();
    EXPECT_GT(circles, 0u);

    settings.currentMap = "Sample Mifflin";
    flow.chooseMap("Sample Mifflin");  // the map stays the same: the day comes back
    // Yesterday has no store. After the message, the selection falls back to what was shown: same
    // label, same day, same grid width and same circle count.
    flow.chooseDate("Yesterday");
    EXPECT_EQ(dialogs.messages().back(),
              "There is no data on this computer for this map for Yesterday");
    EXPECT_EQ(flow.bar().dateLabel, "Today");
    EXPECT_EQ(flow.date().day, 4);
    EXPECT_EQ(scene.day().nx, 81);
    EXPECT_EQ(flow.bar().parameterLabel, "Thermal Strength");
    EXPECT_EQ(canvas.itemsOf(RecordingCanvas::Kind::Circle).size(), circles);

    // A stored-date entry with nothing behind it and nothing to download gives a different message
    // and also leaves Today selected.
    flow.chooseDate("Wed_Mar_31_2004");
    EXPECT_EQ(dialogs.messages().back(),
              "No data for Wed_Mar_31_2004 on this computer for this map and none is available "
              "to download.");
    EXPECT_EQ(flow.bar().dateLabel, "Today");
}

// The window stays open across midnight, and followClock reports whether the day changed. The day
// shown keeps its data while its label moves from Today to Yesterday, and then to its own date
// entry once it is two days old.
TEST_F(SelectionFlowTest, PastMidnightTheDayShownStaysUnderItsOwnDate) {
    ASSERT_TRUE(test::writeFixtureDay(dir.path()));
    flow.showMap("Sample Mifflin");
    ASSERT_EQ(flow.bar().dateLabel, "Today");
    const auto circles = canvas.itemsOf(RecordingCanvas::Kind::Circle).size();
    EXPECT_FALSE(flow.followClock());  // the same day: nothing moves

    // Midnight passes with the window open: "Today" is the 5th now, and the 4th is yesterday.
    clock.set(DateTime{2026, 7, 5, 0, 1, 0});
    EXPECT_TRUE(flow.followClock());
    EXPECT_EQ(flow.bar().dateLabel, "Yesterday");
    EXPECT_EQ(flow.date().day, 4);
    EXPECT_EQ(scene.day().day, 4);
    // Because followClock already relabelled the choice as Yesterday, resolving keeps day 4 and
    // its circles rather than moving to the new Today.
    flow.resolveSelectedDate();
    EXPECT_EQ(flow.date().day, 4);
    EXPECT_EQ(canvas.itemsOf(RecordingCanvas::Kind::Circle).size(), circles);
    // The list moved on: the 4th's store is listed under its date.
    EXPECT_NE(std::find(flow.bar().dates.begin(), flow.bar().dates.end(), "Sat_Jul_04_2026"),
              flow.bar().dates.end());

    // Another midnight: the day shown is listed by its date.
    clock.set(DateTime{2026, 7, 6, 0, 1, 0});
    EXPECT_TRUE(flow.followClock());
    EXPECT_EQ(flow.bar().dateLabel, "Sat_Jul_04_2026");
    flow.resolveSelectedDate();
    EXPECT_EQ(flow.date().day, 4);
}

// SelectedDate is built from list entries. A stored entry keeps its asterisk in its label but not
// in its date, Yesterday follows the clock, and an empty entry counts as no choice.
TEST_F(SelectionFlowTest, TheSelectedDateIsAValueAndItsLabelFollowsIt) {
    const SelectedDate stored = SelectedDate::ofEntry("Wed_Mar_31_2004*");
    EXPECT_EQ(stored.kind, SelectedDate::Kind::Stored);
    EXPECT_EQ(stored.label(), "Wed_Mar_31_2004*");
    EXPECT_EQ(stored.stored.year, 2004);
    EXPECT_EQ(stored.stored.month, 3);
    EXPECT_EQ(stored.stored.day, 31);
    EXPECT_TRUE(SelectedDate::ofEntry("Yesterday").followsClock());
    EXPECT_FALSE(SelectedDate::ofEntry("").chosen());

    ASSERT_TRUE(test::writeFixtureDay(dir.path()));
    flow.showMap("Sample Mifflin");
    EXPECT_EQ(flow.selectedDate().kind, SelectedDate::Kind::Today);
    EXPECT_EQ(flow.bar().dateLabel, flow.selectedDate().label());
    // Past midnight "Today" is the new day.
    clock.advanceSeconds(86400);
    flow.resolveSelectedDate();
    EXPECT_EQ(flow.date().day, 5);
    EXPECT_EQ(settings.currentDate, "260705");
}

// Choosing another parameter closes the options panel and opens the colour panel labelled with
// that parameter; the panel starts on the first parameter in fpm.
TEST_F(SelectionFlowTest, ChoosingAParameterBringsTheColourPanelAndItsPlaceStaysWithTheMap) {
    ASSERT_TRUE(test::writeFixtureDay(dir.path()));
    flow.showMap("Sample Mifflin");
    const ScaleEditor& editor = scene.editor();
    EXPECT_EQ(editor.view().dataLabels[0], "Thermal Strength");
    EXPECT_EQ(editor.view().unit, "fpm");
    flow.showOptions();
    ASSERT_TRUE(flow.optionsShown());
    const auto scales = readWholeFile(dir / "Sample Mifflin.sca");

    const std::string other = flow.bar().parameters.at(1);
    flow.chooseParameter(other);
    EXPECT_FALSE(flow.optionsShown());
    EXPECT_TRUE(editor.view().visible);
    EXPECT_EQ(editor.view().dataLabels[0], other);

    // A drag is an edit in memory only; the panel's new place is written with the map.
    scene.editor().press(2);
    scene.editor().dragBy(-20);
    scene.editor().movePanel(40, 60);
    scene.editor().release();
    EXPECT_EQ(scene.schemes().currentScheme(), ScaleSchemes::kUnsaved);
    EXPECT_EQ(readWholeFile(dir / "Sample Mifflin.sca"), scales);
    MapDefinition stored;
    // Read back from disk, which shows the panel's place was written to the definition and not
    // just held.
    ASSERT_TRUE(readMapDefinition(dir.path(), "Sample Mifflin", stored, std::nullopt).ok());
    EXPECT_EQ(stored.colorPanelLeft, 40);
    EXPECT_EQ(stored.colorPanelTop, 60);

    // Leaving the parameter offers to save the edit.
    dialogs.answerYesNo(false);
    flow.chooseParameter(flow.bar().parameters.at(0));
    // The save question was shown, and answering no leaves the scale file as it was before the
    // drag.
    EXPECT_EQ(dialogs.shown().back().kind, ScriptedDialogs::Kind::YesNo);
    EXPECT_EQ(readWholeFile(dir / "Sample Mifflin.sca"), scales);
}

// A stored left of 5000 lies outside the map area, so showing the map puts the panel back at left
// 1. The panel size is set on the scene before the map is shown.
TEST_F(SelectionFlowTest, APanelPlaceOutsideTheMapAreaGoesBackToItsDefault) {
    MapDefinition def;
    ASSERT_TRUE(readMapDefinition(dir.path(), "Sample Mifflin", def, std::nullopt).ok());
    def.colorPanelLeft = 5000;
    ASSERT_TRUE(writeMapDefinition(dir.path(), "Sample Mifflin", def).ok());
    scene.setSliderPanelSize(ScaleEditorLayout::kPanelWidth, ScaleEditorLayout::kPanelHeight);
    flow.showMap("Sample Mifflin");
    EXPECT_EQ(scene.editor().view().left, 1);
}

// nextTime and previousTime stop at the ends of the held hours instead of wrapping: two steps
// forward reach 3:00p at slot 8, and three steps back stop at 1:00p. currentTime then holds 17,
// which matches 1:00p local under the -4 offset seen in the next test (13 + 4).
TEST_F(SelectionFlowTest, PreviousAndNextStopAtTheEnds) {
    ASSERT_TRUE(test::writeFixtureDay(dir.path()));
    flow.showMap("Sample Mifflin");
    EXPECT_EQ(flow.bar().times, (std::vector<std::string>{"1:00p", "2:00p", "3:00p"}));
    flow.nextTime();
    flow.nextTime();
    EXPECT_EQ(flow.bar().timeLabel, "3:00p");
    EXPECT_EQ(flow.slot(), 8);
    flow.previousTime();
    flow.previousTime();
    flow.previousTime();
    EXPECT_EQ(flow.bar().timeLabel, "1:00p");
    EXPECT_EQ(settings.currentTime, 17);

    // A parameter held at one hour only: its time list has that hour.
    flow.chooseParameter("Wind Speed");
    EXPECT_EQ(flow.bar().times, std::vector<std::string>{"2:00p"});
    EXPECT_EQ(flow.bar().timeLabel, "2:00p");
}

TEST_F(SelectionFlowTest, AChangedOffsetKeepsTheChoiceAndRelabelsTheHours) {
    ASSERT_TRUE(test::writeFixtureDay(dir.path()));
    flow.showMap("Sample Mifflin");
    // The sample map says -5; the day's records say -4, which the map adopts.
    EXPECT_EQ(scene.definition().zuluOffset, -4);
    // Here index i reads as 7a plus i hours: index 1 is 8a and index 7 is 2p.
    EXPECT_EQ(flow.bar().hourLabels[7], "2p");
    EXPECT_EQ(flow.bar().hourLabels[1], "8a");
    EXPECT_EQ(flow.bar().timeLabel, "2:00p");
    // A -6 offset keeps slot 7 and the parameter. The same slot now reads two hours earlier, so 2p
    // becomes Noon (14 + 4 = 18 = 12 + 6 zulu).
    flow.learnZuluOffset(-6);
    EXPECT_EQ(flow.bar().parameterLabel, "Thermal Strength");
    EXPECT_EQ(flow.bar().timeLabel, "Noon");
    EXPECT_EQ(flow.slot(), 7);
}

TEST_F(SelectionFlowTest, TheListsAndHourLabelsFollowTheRegionsColumns) {
    // BL Top is held at 01Z only (column 14), after the last column of a region whose forecasts
    // end at 18Z: the lists never offer it and that column carries no hour.
    ForecastDay day = test::fixtureDay();
    // Copies the held record of the fixture slot into parameter 2's column 14, relabels it as 01
    // zulu and 21 local, and then saves the day as an NE store.
    DownloadRecord& late = day.status.at(2, 14);
    late = day.status.at(1, test::kFixtureSlot);
    late.setParameter(2);
    late.setValidZulu(1);
    late.setValidLocal(21);
    fs::create_directories(dir / "Blipmap Data");
    ASSERT_TRUE(saveDayStore(day, dir / "Blipmap Data", "NE", false).ok());
    // Four parameters are still listed. Column 14 gets no hour label, while column 13 still reads
    // 8p.
    flow.showMap("Sample Mifflin");
    EXPECT_EQ(flow.bar().parameters,
              (std::vector<std::string>{"Thermal Strength", "Wind Speed", "Wind Direction",
                                        "Cumulus Cloudbase"}));
    EXPECT_EQ(flow.bar().hourLabels[13], "8p");
    EXPECT_EQ(flow.bar().hourLabels[14], "");
}

// Moving over another list's label closes the open list rather than opening its own.
TEST_F(SelectionFlowTest, MovingOverALabelClosesTheOtherLists) {
    flow.toggleList(SelectionBar::List::Date);
    flow.labelEntered(SelectionBar::List::Date);
    EXPECT_EQ(flow.bar().open, SelectionBar::List::Date);
    flow.labelEntered(SelectionBar::List::Parameter);
    EXPECT_EQ(flow.bar().open, SelectionBar::List::None);
}

// Toggling a second list switches to it, and toggling the open list closes it. beginWait shows the
// wait marker and disables the bar until endWait.
TEST_F(SelectionFlowTest, ListsOpenOneAtATime) {
    flow.toggleList(SelectionBar::List::Date);
    EXPECT_EQ(flow.bar().open, SelectionBar::List::Date);
    flow.toggleList(SelectionBar::List::Time);
    EXPECT_EQ(flow.bar().open, SelectionBar::List::Time);
    flow.toggleList(SelectionBar::List::Time);
    EXPECT_EQ(flow.bar().open, SelectionBar::List::None);
    flow.beginWait();
    EXPECT_TRUE(flow.bar().waitVisible);
    EXPECT_FALSE(flow.bar().enabled);
    flow.endWait();
    EXPECT_TRUE(flow.bar().enabled);
}

}  // namespace
}  // namespace glidara
