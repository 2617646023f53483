/*
 * Tests how a day store becomes a snapshot file and comes back. fileNameOfTime, snapshotName and
 * snapshotLabel turn a store's modified time into a file name and a readable label. saveSnapshot
 * copies the store under that time once and reports when the same bytes are already kept.
 * restoreSnapshot puts a snapshot back only when it reads as a whole store, and leaves the store
 * untouched otherwise. The last test covers day notes, which stay on disk only while they hold
 * text.
 */
#include "forecast/Snapshots.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TempFolder.h"
#include "common/FileTime.h"
#include "forecast/DayNotes.h"
#include "forecast/DayStore.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;

// The store is this stem plus "blp", and each snapshot is the stem plus "snap" and the time text.
// Its column and row counts match the 93 by 77 grid that storeBytes builds.
constexpr const char* kStem = "NE_040330_Tue_Mar_30_93C_77R.";

// Hour 12 is the edge case: "12:05:09 AM" becomes hour 00 and "12:05:09 PM" stays 12. Markers may
// be one letter with spaces around them, and a 24-hour reading with no marker passes through.
// Month and day are zero-padded.
TEST(fileNameOfTime, GivesTwoDigitFieldsAndA24HourClock) {
    const struct {
        const char* text;
        const char* name;
    } rows[] = {
        {"3/30/2004 2:15:00 PM", "03-30-2004_14~15~00"},
        {"3/30/2004 2:15:00 AM", "03-30-2004_02~15~00"},
        {"12/1/2004 12:05:09 AM", "12-01-2004_00~05~09"},
        {"12/1/2004 12:05:09 PM", "12-01-2004_12~05~09"},
        {"11/25/2004 11:59:59 PM", "11-25-2004_23~59~59"},
        {"  3/30/2004 2:15:00 p ", "03-30-2004_14~15~00"},
        {"3/30/2004 2:15:00 a", "03-30-2004_02~15~00"},
        {"3/30/2004 14:15:00", "03-30-2004_14~15~00"},
    };
    for (const auto& row : rows) {
        // Streaming the input text names the failing row.
        EXPECT_EQ(fileNameOfTime(row.text), row.name) << row.text;
    }
}

// The "snap" time text is rearranged, so "03-30-2004_14~15~00" reads "14:15:00  03/30/2004". A
// name without that pattern comes back unchanged.
TEST(SnapshotLabel, ShowsTheTimeFirst) {
    const struct {
        const char* name;
        const char* label;
    } rows[] = {
        {"NE_040330_Tue_Mar_30_21C_17R.snap03-30-2004_14~15~00", "14:15:00  03/30/2004"},
        {"NE_040330_Tue_Mar_30_21C_17R.snap03-30-2004_02~15~00", "02:15:00  03/30/2004"},
        {"someone else's file", "someone else's file"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(snapshotLabel(row.name), row.label) << row.name;
    }
}

TEST(fileNameOfTime, MorningAndAfternoonOfOneClockReadingGiveTwoNames) {
    const DateTime morning{2004, 3, 30, 2, 15, 0};
    const DateTime afternoon{2004, 3, 30, 14, 15, 0};
    // fileTimeText uses a 12-hour clock, so morning and afternoon differ only in AM/PM. The
    // snapshot names below use the 24-hour hour, which keeps them distinct.
    EXPECT_EQ(fileTimeText(morning), "3/30/2004 2:15:00 AM");
    EXPECT_EQ(fileTimeText(afternoon), "3/30/2004 2:15:00 PM");
    EXPECT_EQ(fileTimeText(DateTime{2004, 3, 30, 0, 5, 9}), "3/30/2004 12:05:09 AM");
    EXPECT_EQ(snapshotName(kStem, morning), std::string(kStem) + "snap03-30-2004_02~15~00");
    EXPECT_EQ(snapshotName(kStem, afternoon), std::string(kStem) + "snap03-30-2004_14~15~00");
    const std::string name = snapshotName(kStem, afternoon);
    // The name has no slash, backslash, colon or space, so it is one plain file name.
    EXPECT_EQ(name.find_first_of("/\\: "), std::string::npos);
    // Going back from a snapshot drops the "snap" suffix and appends "blp".
    EXPECT_EQ(storeNameOfSnapshot(name), "NE_040330_Tue_Mar_30_93C_77R.blp");
}

TEST(fileNameOfTime, StoreTimesAroundNoonAndMidnightGiveDistinctNames) {
    std::vector<std::string> names;
    // These readings straddle noon and midnight, where 12-hour and 24-hour hours disagree.
    for (const auto& [hour, minute] : {std::pair{0, 5}, {11, 59}, {12, 0}, {12, 5}, {23, 59}}) {
        names.push_back(snapshotName(kStem, DateTime{2004, 3, 30, hour, minute, 0}));
    }
    EXPECT_EQ(names.back(), std::string(kStem) + "snap03-30-2004_23~59~00");
    std::sort(names.begin(), names.end());
    // After sorting, equal names would sit side by side. adjacent_find reaching the end proves all
    // five names differ.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

// The bytes of a store of the stem's grid whose one record holds `forecastPeriod` as its period.
std::string storeBytes(int forecastPeriod) {
    // Only the record at row 1, column 7 is set. Two stores built with different periods (12 and
    // 6) therefore differ only there, so each test can tell which bytes ended up where.
    DataGrid grid;
    grid.resize(93, 77);
    DownloadStatus status;
    status.at(1, 7).setResult(FetchResult::Held);
    status.at(1, 7).setForecastPeriod(static_cast<std::int16_t>(forecastPeriod));
    return *encodeDayStore(grid, status, 93, 77);
}

struct SnapshotFiles : ::testing::Test {
    // All members are initialised before this body runs, so morningStore and morning are ready
    // when the store is written.
    SnapshotFiles() { writeStore(morningStore, morning); }
    fs::path store() const { return dir / (std::string(kStem) + "blp"); }
    // saveSnapshot takes the snapshot's name from the store's modified time, so every write sets
    // that time explicitly.
    void writeStore(const std::string& bytes, const DateTime& time) const {
        dir.write(std::string(kStem) + "blp", bytes);
        EXPECT_TRUE(setFileModifiedLocal(store(), time).ok());
    }

    test::TempFolder dir;
    DateTime morning{2004, 3, 30, 9, 5, 0};
    const std::string morningStore = storeBytes(12);
    const std::string afternoonStore = storeBytes(6);
};

// The first save copies the bytes and carries over the store's time. A second save of the
// unchanged store finds its match, and no second file appears.
TEST_F(SnapshotFiles, ASnapshotIsTheStoreUnderItsTimeAndIsMadeOnce) {
    const Result<SnapshotSave> first = saveSnapshot(dir.path(), kStem);
    ASSERT_TRUE(first.ok()) << first.status().message();
    EXPECT_FALSE(first->alreadySaved);
    EXPECT_EQ(first->path, dir / (std::string(kStem) + "snap03-30-2004_09~05~00"));
    EXPECT_EQ(dir.read(first->path.filename().string()), morningStore);
    EXPECT_EQ(fileModifiedLocal(first->path)->secondsSinceMidnight(),
              morning.secondsSinceMidnight());

    const Result<SnapshotSave> second = saveSnapshot(dir.path(), kStem);
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(second->alreadySaved);
    EXPECT_EQ(second->path, first->path);
    EXPECT_EQ(listSnapshots(dir.path(), kStem),
              std::vector<std::string>{first->path.filename().string()});
}

// Same modified time, different bytes: the second save still gets its own path. A name therefore
// depends on more than the time, and each snapshot keeps its own content.
TEST_F(SnapshotFiles, TwoStatesWithinOneSecondAreTwoSnapshots) {
    const Result<SnapshotSave> first = saveSnapshot(dir.path(), kStem);
    ASSERT_TRUE(first.ok());
    writeStore(afternoonStore, morning);  // written again within the same second
    const Result<SnapshotSave> second = saveSnapshot(dir.path(), kStem);
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(second->alreadySaved);
    EXPECT_NE(second->path, first->path);
    EXPECT_EQ(dir.read(second->path.filename().string()), afternoonStore);
    EXPECT_EQ(dir.read(first->path.filename().string()), morningStore);
    EXPECT_TRUE(saveSnapshot(dir.path(), kStem)->alreadySaved);
    EXPECT_EQ(listSnapshots(dir.path(), kStem).size(), 2u);
}

// A stem with no store gives NotFound rather than an empty snapshot.
TEST_F(SnapshotFiles, WithoutAStoreThereIsNothingToKeep) {
    const Result<SnapshotSave> saved = saveSnapshot(dir.path(), "NE_040331_Wed_Mar_31_93C_77R.");
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.status().isNotFound());
}

TEST_F(SnapshotFiles, RestoringReplacesTheStoreOnlyWithAWholeCopy) {
    const Result<SnapshotSave> kept = saveSnapshot(dir.path(), kStem);
    ASSERT_TRUE(kept.ok());
    dir.write(std::string(kStem) + "blp", afternoonStore);

    // On success the result is the store's file name, here the stem plus "blp".
    const Result<std::string> restored =
        restoreSnapshot(dir.path(), kept->path.filename().string());
    ASSERT_TRUE(restored.ok()) << restored.status().message();
    EXPECT_EQ(*restored, std::string(kStem) + "blp");
    EXPECT_EQ(dir.read(*restored), morningStore);
    // The store carries the snapshot's time again, so saving it names the same snapshot.
    EXPECT_TRUE(saveSnapshot(dir.path(), kStem)->alreadySaved);

    // What is no whole store never becomes the store: a missing snapshot, a cut one, and the
    // temporary a killed save left (which is not even listed).
    const std::string snap = std::string(kStem) + "snap03-30-2004_";
    // Half a store, under a name that lists like any snapshot.
    dir.write(snap + "10~00~00", morningStore.substr(0, morningStore.size() / 2));
    // A name with a ".tmp-" tail; listSnapshots leaves it out, as the next check shows.
    dir.write(snap + "11~00~00.tmp-999999999-0", morningStore);
    const std::vector<std::string> listed = {kept->path.filename().string(), snap + "10~00~00"};
    EXPECT_EQ(listSnapshots(dir.path(), kStem), listed);
    dir.write(std::string(kStem) + "blp", afternoonStore);
    // Three refusals: a missing name, a cut copy and the temporary. Each gives IoError with the
    // "store is as it was" message, and the afternoon bytes stay in the store.
    for (const std::string& name :
         {snap + "23~00~00", snap + "10~00~00", snap + "11~00~00.tmp-999999999-0"}) {
        const Result<std::string> refused = restoreSnapshot(dir.path(), name);
        ASSERT_FALSE(refused.ok()) << name;
        EXPECT_EQ(refused.status().kind(), StatusKind::IoError);
        EXPECT_NE(refused.status().message().find("the store is as it was"), std::string::npos);
        EXPECT_EQ(dir.read(std::string(kStem) + "blp"), afternoonStore) << name;
    }
}

// A region may be up to 301 columns wide, wider than the model grid is tall: its snapshot is
// read with the columns and rows its name gives, and restores.
TEST(SnapshotRestore, AStoreWiderThan225ColumnsRestores) {
    // A 250-column by 20-row store with one value (42) at row 1, column 7.
    test::TempFolder dir;
    const std::string stem = "NE_040330_Tue_Mar_30_250C_20R.";
    DataGrid grid;
    ASSERT_TRUE(grid.resize(250, 20));
    grid.at(1, 7, 250, 20) = 42;
    DownloadStatus status;
    status.at(1, 7).setResult(FetchResult::Held);
    status.at(1, 7).setForecastPeriod(6);
    const std::string bytes = *encodeDayStore(grid, status, 250, 20);
    dir.write(stem + "blp", bytes);
    const Result<SnapshotSave> kept = saveSnapshot(dir.path(), stem);
    ASSERT_TRUE(kept.ok()) << kept.status().message();
    // The store is overwritten with 93 by 77 bytes first, so only a real restore can bring back
    // the wide bytes.
    dir.write(stem + "blp", storeBytes(12));

    const Result<std::string> restored =
        restoreSnapshot(dir.path(), kept->path.filename().string());
    ASSERT_TRUE(restored.ok()) << restored.status().message();
    EXPECT_EQ(dir.read(stem + "blp"), bytes);
}

TEST(DayNotes, AreKeptWhileTheyHoldTextAndRemovedWhenEmpty) {
    test::TempFolder dir;
    const std::string name = notesFileName("NE", 2004, 3, 30, 3);
    EXPECT_EQ(name, "NE_040330_Tue_Mar_30_2004.rtf");
    // Reading notes that were never kept gives a document with no paragraphs.
    EXPECT_TRUE(readNotes(dir.path(), name)->paragraphs.empty());

    RichDocument notes;
    notes.paragraphs.resize(2);
    notes.paragraphs[0].append("Cu at 11, ");
    RichStyle bold;
    bold.bold = true;
    notes.paragraphs[0].append("5 kt", bold);
    notes.paragraphs[1].append("Overdeveloped by 3");
    // The notes mix plain and bold runs. Reading them back must equal the kept document, styles
    // included.
    ASSERT_TRUE(keepNotes(dir.path(), name, notes).ok());
    EXPECT_TRUE(fs::exists(dir / name));
    EXPECT_EQ(*readNotes(dir.path(), name), notes);

    const struct {
        const char* label;
        RichDocument notes;
    } empties[] = {{"no paragraphs", {}},
                   {"blank lines", RichDocument{{RichParagraph{{RichRun{" \t", {}}}}, {}}}}};
    for (const auto& row : empties) {
        // Keeping the text notes first makes the file exist, so each empty case proves it removes
        // the file.
        ASSERT_TRUE(keepNotes(dir.path(), name, notes).ok());
        EXPECT_FALSE(notesHoldText(row.notes)) << row.label;
        ASSERT_TRUE(keepNotes(dir.path(), name, row.notes).ok()) << row.label;
        EXPECT_FALSE(fs::exists(dir / name)) << row.label;
    }
}

}  // namespace
}  // namespace glidara
