#include "retrieval/StatusGrid.h"

#include <gtest/gtest.h>

#include "ScheduleFixture.h"
#include "TempFolder.h"
#include "common/ScriptedDialogs.h"

using namespace glidara;
using namespace glidara::test;

namespace {

// A map of region NE, whose last forecast is 18Z: columns 1..13 are shown.
class StatusGridTest : public ::testing::Test {
  protected:
    StatusGridTest()
        : times_(smallSchedule()), clock_(localAt(5, 0)), grid_(times_, clock_, flags_) {
        map_.regionList = "NE";
        map_.regionIndex = 8;
        map_.zuluOffset = kOffset;
        day_.nx = 93;
        day_.ny = 77;
        grid_.setMap(&map_);
        grid_.setDay(&day_);
        grid_.setSelectedDate(selected());
        grid_.setMinutesBefore(30);
    }

    // Every cell holds the 6 hr forecast, so nothing is yellow.
    void holdEverything() {
        flags_.nothingRequested = false;
        for (int r = 1; r <= kParameterCount; ++r) {
            for (int t = 1; t <= kTimeSlots; ++t) {
                day_.status.at(r, t) = heldRecord(6);
            }
        }
    }

    IdealTimes times_;
    FixedClock clock_;
    RunFlags flags_;
    MapDefinition map_;
    ForecastDay day_;
    StatusGrid grid_;
};

TEST_F(StatusGridTest, PeriodLabelsFollowTheRecords) {
    holdEverything();
    struct Case {
        FetchResult result;
        std::int16_t region;
        const char* caption;
        CellColour colour;
    };
    const Case cases[] = {
        {FetchResult::Held, 0, "6hr", CellColour::Green},
        {FetchResult::Time, 0, "T", CellColour::Red},
        {FetchResult::Parameter, 0, "P", CellColour::Red},
        {FetchResult::Month, 0, "M", CellColour::Red},
        {FetchResult::Day, 0, "D", CellColour::Red},
        {FetchResult::Region, 9, "SE", CellColour::Red},
        {FetchResult::HeaderOrPage, 0, "na", CellColour::Orange},
        {FetchResult::Nothing, 0, "", CellColour::ButtonFace},
    };
    for (int i = 0; i < 8; ++i) {
        DownloadRecord& record = day_.status.at(2, i + 1);
        record.setResult(cases[i].result);
        record.setRegion(cases[i].region);
    }
    grid_.refresh();
    for (int i = 0; i < 8; ++i) {
        const GridCellView& cell = grid_.view().cells[2][i + 1];
        EXPECT_EQ(cell.caption, cases[i].caption) << i;
        EXPECT_EQ(cell.labelColour, cases[i].colour) << i;
    }
}

TEST_F(StatusGridTest, BoldWhileReceivedUnderFifteenMinutesAgo) {
    holdEverything();
    day_.status.at(1, 1) = heldRecord(9, localAt(4, 46));
    day_.status.at(1, 2) = heldRecord(9, localAt(4, 45));
    grid_.refresh();
    EXPECT_TRUE(grid_.view().cells[1][1].bold);
    EXPECT_FALSE(grid_.view().cells[1][2].bold);
    EXPECT_EQ(grid_.view().cells[1][1].caption, "9hr");
    clock_.set(localAt(5, 1));
    grid_.refresh();
    EXPECT_FALSE(grid_.view().cells[1][1].bold);
}

TEST_F(StatusGridTest, HiddenCellsAreNotCounted) {
    grid_.applyLook(3);
    EXPECT_EQ(grid_.view().firstColumn, 1);
    EXPECT_EQ(grid_.view().lastColumn, 13);
    EXPECT_EQ(flags_.fieldsInSet, 14 * 13);
    EXPECT_EQ(grid_.view().fieldCountText, "182 Blipmaps in set and 0 downloaded");
    grid_.toggleRowShown(3);
    EXPECT_EQ(flags_.fieldsInSet, 13 * 13);
    grid_.toggleColumnShown(5);
    EXPECT_EQ(flags_.fieldsInSet, 13 * 12);
    EXPECT_FALSE(grid_.view().cells[3][1].visible);
    EXPECT_FALSE(grid_.view().cells[1][5].visible);
    EXPECT_FALSE(grid_.view().cells[1][14].visible);

    holdEverything();
    grid_.refresh();
    EXPECT_EQ(grid_.view().fieldCountText, "156 Blipmaps in set and 168 downloaded");
}

TEST_F(StatusGridTest, LookStringsRoundTrip) {
    map_.shownParameterRows[1] = "011111111111110";
    map_.shownTimeColumns[1] = "1101111111111111";
    grid_.applyLook(1);
    const StatusGridView& view = grid_.view();
    EXPECT_FALSE(view.rowShown[1]);
    EXPECT_FALSE(view.rowShown[15]);
    EXPECT_TRUE(view.rowShown[2]);
    EXPECT_FALSE(view.columnShown[3]);
    EXPECT_FALSE(view.cells[2][3].visible);
    EXPECT_EQ(view.look, 1);

    EXPECT_TRUE(grid_.toggleRowShown(15));
    EXPECT_EQ(map_.shownParameterRows[1], "011111111111111");
    EXPECT_EQ(map_.shownTimeColumns[1], "1101111111111");  // the columns of the window only
    EXPECT_TRUE(grid_.toggleColumnShown(3));
    EXPECT_EQ(map_.shownTimeColumns[1], "1111111111111");
    EXPECT_TRUE(grid_.toggleColumnShown(13));
    EXPECT_EQ(map_.shownTimeColumns[1], "1111111111110");

    grid_.applyLook(0);
    EXPECT_TRUE(view.columnShown[13]);
    grid_.applyLook(1);
    EXPECT_FALSE(view.rowShown[1]);
    EXPECT_TRUE(view.rowShown[15]);
    EXPECT_FALSE(view.columnShown[13]);
    EXPECT_EQ(map_.shownParameterRows[1], "011111111111111");
    EXPECT_EQ(map_.shownTimeColumns[1], "1111111111110");
}

TEST_F(StatusGridTest, EmptyLookShowsTheRegionWindowOnly) {
    map_.shownParameterRows[0].clear();
    map_.shownTimeColumns[0].clear();
    map_.regionIndex = 1;  // CANV: last forecast 21Z
    grid_.applyLook(0);
    EXPECT_EQ(grid_.view().firstColumn, 4);
    EXPECT_EQ(grid_.view().lastColumn, 16);
    for (int r = 1; r <= kParameterCount; ++r) {
        EXPECT_TRUE(grid_.view().rowShown[r]);
        EXPECT_FALSE(grid_.view().cells[r][3].visible);
        EXPECT_TRUE(grid_.view().cells[r][4].visible);
    }
}

TEST_F(StatusGridTest, GetYellowDataOnlyForYellowOutsideWindAndCloudbaseRows) {
    holdEverything();
    day_.status.at(Parameter::WindSpeed, 4) = DownloadRecord{};
    day_.status.at(Parameter::CumulusCloudbase, 4) = DownloadRecord{};
    grid_.refresh();
    EXPECT_EQ(grid_.view().cells[Parameter::WindSpeed][4].timeColour, CellColour::Yellow);
    EXPECT_TRUE(flags_.anyDue);
    EXPECT_FALSE(grid_.view().retrieveDueEnabled);

    day_.status.at(Parameter::BSRatio, 4) = DownloadRecord{};
    grid_.refresh();
    EXPECT_TRUE(grid_.view().retrieveDueEnabled);
    grid_.setRunInProgress(true);
    grid_.refresh();
    EXPECT_FALSE(grid_.view().retrieveDueEnabled);
    grid_.setRunInProgress(false);

    grid_.toggleRowShown(5);  // a hidden yellow cell does not count
    EXPECT_FALSE(grid_.view().retrieveDueEnabled);
}

TEST_F(StatusGridTest, TheDueModelFollowsTheRecordsAndWhatIsShown) {
    holdEverything();
    day_.status.at(Parameter::BSRatio, 4) = DownloadRecord{};
    DownloadRecord notAPage;
    notAPage.setResult(FetchResult::HeaderOrPage);
    day_.status.at(Parameter::WindSpeed, 4) = notAPage;  // due, but no reason for a run
    grid_.applyLook(3);
    const DueGrid& due = grid_.due();
    for (int r = 1; r <= kParameterCount; ++r) {
        for (int t = 1; t <= kTimeSlots; ++t) {
            // The time cells are painted from the model.
            const GridCellView& cell = grid_.view().cells[r][t];
            EXPECT_EQ(cell.timeColour == CellColour::Yellow, due.at(r, t).due) << r << " " << t;
            EXPECT_EQ(cell.timeTip, due.at(r, t).why) << r << " " << t;
            EXPECT_EQ(due.at(r, t).shown, t <= 13) << r << " " << t;
        }
    }
    EXPECT_TRUE(due.at(Parameter::BSRatio, 4).fetchable());
    EXPECT_EQ(due.at(1, 4).last, LastFetch::Held);
    EXPECT_EQ(due.at(Parameter::WindSpeed, 4).last, LastFetch::NotAPage);
    EXPECT_EQ(due.at(Parameter::BSRatio, 4).last, LastFetch::None);

    // Hiding and showing again changes what can be fetched and the button at once.
    grid_.toggleColumnShown(4);
    EXPECT_TRUE(due.at(Parameter::BSRatio, 4).due);
    EXPECT_FALSE(due.at(Parameter::BSRatio, 4).fetchable());
    EXPECT_FALSE(grid_.view().retrieveDueEnabled);
    grid_.toggleColumnShown(4);
    EXPECT_TRUE(due.at(Parameter::BSRatio, 4).fetchable());
    EXPECT_TRUE(grid_.view().retrieveDueEnabled);
    grid_.toggleRowShown(Parameter::BSRatio);
    EXPECT_FALSE(grid_.view().retrieveDueEnabled);
    grid_.showing(3);
    EXPECT_FALSE(grid_.view().retrieveDueEnabled);  // "Show All" keeps rows hidden
    grid_.showing(0);
    EXPECT_TRUE(grid_.view().retrieveDueEnabled);
}

// Runs never ask for the cloudbase field: its cells are never due, and say why, whether
// anything was requested yet, held or not.
TEST_F(StatusGridTest, CloudbaseCellsAreNeverDue) {
    for (const bool requested : {false, true}) {
        holdEverything();
        flags_.nothingRequested = !requested;
        day_.status.at(Parameter::CumulusCloudbase, 4) = DownloadRecord{};
        day_.status.at(Parameter::CumulusCloudbase, 5) = heldRecord(12);
        day_.status.at(Parameter::BSRatio, 4) = DownloadRecord{};
        grid_.applyLook(3);
        for (const int t : {4, 5}) {
            const DueCell& due = grid_.due().at(Parameter::CumulusCloudbase, t);
            EXPECT_FALSE(due.due) << requested << " " << t;
            EXPECT_NE(due.why.find("not fetched by retrieval runs"), std::string::npos) << due.why;
            EXPECT_NE(due.why.find("import"), std::string::npos) << due.why;
            const GridCellView& cell = grid_.view().cells[Parameter::CumulusCloudbase][t];
            EXPECT_EQ(cell.timeColour, CellColour::ButtonFace);
            EXPECT_EQ(cell.timeTip, due.why);
        }
        // The rule that decides other rows is untouched.
        if (requested) {
            EXPECT_TRUE(grid_.due().at(Parameter::BSRatio, 4).due);
        }
    }
}

TEST_F(StatusGridTest, NothingRequestedShowsScheduleOnly) {
    day_.status.at(1, 1) = heldRecord(6);
    grid_.refresh();
    const GridCellView& cell = grid_.view().cells[1][1];
    EXPECT_EQ(cell.caption, "");
    EXPECT_EQ(cell.timeColour, CellColour::Yellow);
    EXPECT_EQ(cell.labelTip, "Data has not been requested yet");
    EXPECT_TRUE(grid_.view().retrieveDueEnabled);
    grid_.greyAllCells();
    EXPECT_EQ(grid_.view().cells[1][1].timeColour, CellColour::ButtonFace);
}

TEST_F(StatusGridTest, SelectionMarks) {
    grid_.applyLook(3);
    grid_.toggleMark(Parameter::WindSpeed, 2);  // wind direction goes with wind speed
    EXPECT_EQ(grid_.view().cells[Parameter::WindSpeed][2].mark, 1);
    EXPECT_EQ(grid_.view().cells[Parameter::WindDirection][2].mark, 1);
    grid_.toggleMark(Parameter::WindSpeed, 2);
    EXPECT_EQ(grid_.view().cells[Parameter::WindDirection][2].mark, 0);

    grid_.toggleMark(1, 4);
    grid_.markColumn(4);  // one was unmarked: all become marked
    for (int r = 1; r <= kParameterCount; ++r) {
        EXPECT_EQ(grid_.view().cells[r][4].mark, 1);
    }
    grid_.markColumn(4);
    EXPECT_EQ(grid_.view().cells[9][4].mark, 0);

    grid_.toggleColumnShown(2);
    grid_.markRow(3);
    EXPECT_EQ(grid_.view().cells[3][1].mark, 1);
    EXPECT_EQ(grid_.view().cells[3][2].mark, 0);   // hidden
    EXPECT_EQ(grid_.view().cells[3][14].mark, 0);  // outside the window
    grid_.markEveryCell();
    const MapCheckStates states = grid_.checkStates();
    EXPECT_EQ(states.state[15][13], 1);
    EXPECT_EQ(states.state[15][2], 0);
    StatusGrid other(times_, clock_, flags_);
    other.setCheckStates(MapCheckStates::fromBytes(states.toBytes()));
    EXPECT_EQ(other.checkStates().state, states.state);
}

TEST_F(StatusGridTest, StatusLineAndMinutesBefore) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "Blipmap Data");
    grid_.showLastDownloadLine(dir.path(), "none.blp", std::string("6/14/2008 4:59:00 AM"));
    EXPECT_EQ(grid_.view().statusLine,
              "Saturday Jun 14 2008 Last download attempt 6/14/2008 4:59:00 AM.  Next ideal "
              "time is 8:30 AM");
    dir.write("Blipmap Data/NE.blp", "x");
    grid_.showLastDownloadLine(dir.path(), "NE.blp", std::nullopt);
    EXPECT_NE(grid_.view().statusLine.find(" Last download attempt "), std::string::npos);
    flags_.filesReceived = 2;
    grid_.showLastDownloadLine(dir.path(), "NE.blp", std::nullopt);
    EXPECT_NE(grid_.view().statusLine.find(" Last data downloaded "), std::string::npos);

    ScriptedDialogs dialogs;
    dialogs.answer("60");
    EXPECT_TRUE(grid_.askMinutesBefore(dialogs));
    EXPECT_EQ(grid_.minutesBefore(), 60);
    EXPECT_EQ(grid_.view().cells[1][1].timeColour, CellColour::Yellow);
}

}  // namespace
