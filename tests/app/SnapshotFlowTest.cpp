/*
 * Checks SnapshotFlow on the fixture day. Saving copies the day's store to a name built from its
 * modification time. Reloading lists the snapshots, first keeping the present store as a snapshot
 * of its own, and choosing one restores its bytes and reloads the day. The fixture members are
 * initialised in declaration order, and scene, grid, flow and snapshots each hold references to
 * earlier members, so that order must stay. Notes are kept in an .rtf file whose presence marks
 * the date in the selection bar.
 */
#include "app/SnapshotFlow.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "FixtureDay.h"
#include "TempFolder.h"
#include "app/MapScene.h"
#include "app/SelectionFlow.h"
#include "common/FileLookup.h"
#include "common/FileTime.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "display/RecordingCanvas.h"
#include "retrieval/IdealTimes.h"
#include "retrieval/RunFlags.h"
#include "retrieval/StatusGrid.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;

// kStem is kStore without its extension; snapshot names are kStem followed by snap and the store's
// modification time.
constexpr const char* kStore = "NE_260704_Sat_Jul_04_81C_67R.blp";
constexpr const char* kStem = "NE_260704_Sat_Jul_04_81C_67R.";

// The sample map showing the fixture day, whose store was written at 8:15 in the morning.
struct SnapshotFlowTest : ::testing::Test {
    // The store's time is set after the fixture day is written because snapshot names are built
    // from it; showMap then loads the day so the flow has a store to work on.
    SnapshotFlowTest() {
        EXPECT_TRUE(prepareProgramFolder(dir.path(), GLIDARA_DATA_DIR).ok());
        EXPECT_TRUE(scene.loadGrid().ok());
        settings.currentMap = "Sample Mifflin";
        EXPECT_TRUE(test::writeFixtureDay(dir.path()));
        EXPECT_TRUE(setFileModifiedLocal(store(), {2026, 7, 4, 8, 15, 0}).ok());
        flow.showMap("Sample Mifflin");
    }

    fs::path folder() const { return dir / "Blipmap Data"; }
    fs::path store() const { return folder() / kStore; }
    // dir.read takes a path relative to the temp folder, so absolute paths are made relative
    // first.
    std::string read(const fs::path& path) const {
        return dir.read(path.lexically_relative(dir.path()).string());
    }
    // The store as a later download rewrote it.
    void storeRewrittenAt(const DateTime& time) {
        // The bytes are copied unchanged, so only the modification time differs from before.
        dir.write(std::string("Blipmap Data/") + kStore, read(store()));
        EXPECT_TRUE(setFileModifiedLocal(store(), time).ok());
    }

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
    SnapshotFlow snapshots{dir.path(), scene, flow, dialogs};
};

TEST_F(SnapshotFlowTest, SavingTwiceWithoutANewDownloadSaysItIsSavedAlready) {
    // The name takes the store's time with ~ in place of the colons; a second save with an
    // unchanged store time finds that name and reports it instead of copying again.
    const fs::path snapshot = folder() / (std::string(kStem) + "snap07-04-2026_08~15~00");
    snapshots.saveDaySnapshot();
    snapshots.saveDaySnapshot();
    EXPECT_EQ(dialogs.messages(),
              (std::vector<std::string>{"Saved as " + snapshot.string(),
                                        "Already saved this snapshot as " + snapshot.string()}));
    // The snapshot is a byte copy of the store.
    EXPECT_EQ(read(snapshot), read(store()));

    // The same clock reading in the afternoon is another snapshot.
    storeRewrittenAt({2026, 7, 4, 20, 15, 0});
    snapshots.saveDaySnapshot();
    EXPECT_EQ(dialogs.messages().back(),
              "Saved as " + (folder() / (std::string(kStem) + "snap07-04-2026_20~15~00")).string());
}

TEST_F(SnapshotFlowTest, ReloadingNeedsASnapshotOtherThanTheStore) {
    // With no snapshot there is nothing to reload; with one that matches the current store the
    // list is filled but not shown, since choosing it would change nothing.
    snapshots.reloadDaySnapshot();
    EXPECT_EQ(dialogs.messages().back(), "No previous snapshots saved");
    snapshots.saveDaySnapshot();
    snapshots.reloadDaySnapshot();
    EXPECT_EQ(dialogs.messages().back(),
              "There is only one saved snapshot and it is the same as what is currently loaded");
    EXPECT_FALSE(snapshots.list().shown);
    EXPECT_EQ(snapshots.list().files.size(), 1u);
}

TEST_F(SnapshotFlowTest, ReloadingKeepsThePresentStoreAndBringsBackTheChosenOne) {
    snapshots.saveDaySnapshot();
    const std::string morning = std::string(kStem) + "snap07-04-2026_08~15~00";
    const std::string morningBytes = read(store());
    // A later download changed the store; an older snapshot is there too.
    dir.write(std::string("Blipmap Data/") + kStore, "not a store");
    EXPECT_TRUE(setFileModifiedLocal(store(), {2026, 7, 4, 14, 0, 0}).ok());
    dir.write("Blipmap Data/" + std::string(kStem) + "snap07-04-2026_07~00~00", "older");
    const std::size_t shown = dialogs.messages().size();

    // Reloading first saves the changed store as a snapshot under its new time, then shows all
    // three, sorted by name, which here puts the earliest time first.
    snapshots.reloadDaySnapshot();
    EXPECT_EQ(dialogs.messages().size(), shown);  // the present store is kept silently
    EXPECT_TRUE(snapshots.list().shown);
    EXPECT_EQ(snapshots.list().files,
              (std::vector<std::string>{std::string(kStem) + "snap07-04-2026_07~00~00", morning,
                                        std::string(kStem) + "snap07-04-2026_14~00~00"}));
    EXPECT_EQ(read(folder() / (std::string(kStem) + "snap07-04-2026_14~00~00")), "not a store");

    // Choosing copies the chosen bytes over the store and reloads the day, so the scene shows the
    // fixture grid again without any message.
    snapshots.chooseSnapshot(morning);
    EXPECT_FALSE(snapshots.list().shown);
    EXPECT_EQ(read(store()), morningBytes);
    EXPECT_EQ(scene.day().nx, 81);
    EXPECT_TRUE(scene.day().status.at(1, test::kFixtureSlot).held());
    EXPECT_EQ(dialogs.messages().size(), shown);

    // The reload button hides a shown list.
    snapshots.reloadDaySnapshot();
    ASSERT_TRUE(snapshots.list().shown);
    snapshots.reloadDaySnapshot();
    EXPECT_FALSE(snapshots.list().shown);
}

TEST_F(SnapshotFlowTest, AFailedRestoreIsToldAndLeavesTheStore) {
    const std::string before = read(store());
    // Choosing a snapshot that does not exist is reported, and the message says the store was left
    // as it was, which the byte comparison confirms.
    snapshots.chooseSnapshot(std::string(kStem) + "snap07-04-2026_23~00~00");
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_NE(dialogs.messages().back().find("the store is as it was"), std::string::npos);
    EXPECT_EQ(read(store()), before);
}

TEST_F(SnapshotFlowTest, WithoutAStoreSavingDoesNothingAndReloadingFindsNone) {
    // Without a store there is nothing to copy, so saving is silent and leaves no snap file.
    fs::remove(store());
    snapshots.saveDaySnapshot();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(listFiles(folder(), "*snap*").empty());
    snapshots.reloadDaySnapshot();
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"No previous snapshots saved"});
}

TEST_F(SnapshotFlowTest, NotesAreKeptAndMarkTheDayInTheDateList) {
    const std::string entry = "Sat_Jul_04_2026";
    const auto listed = [&](const std::string& text) {
        const auto& dates = flow.bar().dates;
        return std::find(dates.begin(), dates.end(), text) != dates.end();
    };
    ASSERT_TRUE(listed(entry));

    const NotesForm& form = snapshots.openNotes();
    EXPECT_TRUE(form.open);
    EXPECT_EQ(form.title, "NE_260704_Sat_Jul_04_2026.rtf");
    EXPECT_TRUE(form.notes.paragraphs.empty());

    RichDocument notes;
    notes.paragraphs.resize(1);
    notes.paragraphs[0].append("Blue thermals to 6000 ft");
    // A non-empty note writes an .rtf next to the store and marks the date entry with a trailing
    // asterisk; closing with an empty document deletes the file and takes the mark away.
    snapshots.closeNotes(notes);
    EXPECT_TRUE(fs::exists(folder() / "NE_260704_Sat_Jul_04_2026.rtf"));
    EXPECT_TRUE(listed(entry + "*"));
    EXPECT_EQ(snapshots.openNotes().notes, notes);

    snapshots.closeNotes(RichDocument{});
    EXPECT_FALSE(fs::exists(folder() / "NE_260704_Sat_Jul_04_2026.rtf"));
    EXPECT_TRUE(listed(entry));
    EXPECT_FALSE(listed(entry + "*"));
}

}  // namespace
}  // namespace glidara
