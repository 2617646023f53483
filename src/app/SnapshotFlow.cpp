/*
 * Carries out the snapshot and notes buttons for the day the scene holds. Each action builds the
 * day's store stem from the scene's region code, store year and date, and then calls the snapshot
 * or notes functions on the store folder under the program folder. The reload list is filled in
 * two passes around a silent snapshot of the present state. filling_ is set meanwhile, so
 * chooseSnapshot ignores selection changes. Restoring a snapshot and keeping notes both take the
 * program folder's lock, then refill the date list and call the changed callback to redraw.
 */
#include "app/SnapshotFlow.h"

#include "app/MapScene.h"
#include "app/SelectionFlow.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/FolderLock.h"
#include "forecast/Catalogue.h"
#include "forecast/DayNotes.h"
#include "forecast/DayStore.h"
#include "forecast/Snapshots.h"
#include "retrieval/Availability.h"

namespace glidara {

namespace fs = std::filesystem;

SnapshotFlow::SnapshotFlow(fs::path programFolder, MapScene& scene, SelectionFlow& selection,
                           Dialogs& dialogs)
    : folder_(std::move(programFolder)), scene_(scene), selection_(selection), dialogs_(dialogs) {}

fs::path SnapshotFlow::storeFolder() const {
    return findNoCase(folder_, kStoreFolder);
}

std::string SnapshotFlow::regionCode() const {
    // An unset region index falls back to index 0, and a region with no code gives "?", so a stem
    // can still be built.
    return regionCodeOf(scene_.definition().regionIndex.value_or(0)).value_or("?");
}

// The year the day's store is saved under.
int SnapshotFlow::storeYear() const {
    const ForecastDay& day = scene_.day();
    // A nonzero yearOverride wins over the day's year: a day of 2003 with override 2004 is stored
    // and named under 2004.
    return day.yearOverride != 0 ? day.yearOverride : day.year;
}

std::string SnapshotFlow::stem() const {
    const ForecastDay& day = scene_.day();
    return storeStem(regionCode(), storeYear(), day.month, day.day, day.weekday, day.nx, day.ny);
}

void SnapshotFlow::changed() {
    // changed_ is empty until setChanged is called, so it is tested before each call.
    if (changed_) {
        changed_();
    }
}

void SnapshotFlow::saveDaySnapshot() {
    takeSnapshot(false);
}

void SnapshotFlow::takeSnapshot(bool silent) {
    const Result<SnapshotSave> saved = saveSnapshot(storeFolder(), stem());
    if (!saved.ok()) {
        // Without a store for the day there is nothing to keep.
        if (!saved.status().isNotFound()) {
            report(dialogs_, saved.status());
        }
        return;
    }
    // reloadDaySnapshot passes silent to keep the present state, so the pilot sees no message
    // there.
    if (!silent) {
        dialogs_.message((saved->alreadySaved ? "Already saved this snapshot as " : "Saved as ") +
                         saved->path.string());
    }
}

void SnapshotFlow::reloadDaySnapshot() {
    // The reload button toggles the list: a shown list is only hidden and redrawn, and the folder
    // is not read.
    if (list_.shown) {
        list_.shown = false;
        changed();
        return;
    }
    const std::string dayStem = stem();
    // Every return below clears filling_ again. While it is set, chooseSnapshot ignores the
    // selection changes that refilling list_.files causes.
    filling_ = true;
    list_.files = listSnapshots(storeFolder(), dayStem);
    if (list_.files.empty()) {
        filling_ = false;
        dialogs_.message("No previous snapshots saved");
        return;
    }
    if (list_.files.size() == 1) {
        // When the one snapshot is the file currently loaded, there is nothing different to bring
        // back, so the list is not shown.
        const Result<fs::path> current = currentSnapshot(storeFolder(), dayStem);
        if (current.ok() && current->filename().string() == list_.files.front()) {
            filling_ = false;
            dialogs_.message(
                "There is only one saved snapshot and it is the same as what is currently "
                "loaded");
            return;
        }
    }
    // The present state is kept first, so that it can be brought back too.
    takeSnapshot(true);
    // Listed again because the silent snapshot may have added a file for the present state.
    list_.files = listSnapshots(storeFolder(), dayStem);
    filling_ = false;
    list_.shown = true;
    changed();
}

void SnapshotFlow::chooseSnapshot(const std::string& name) {
    if (filling_) {
        return;
    }
    // The lock object lives until the method returns, so it covers both the restore and the reload
    // of the day.
    const Result<FolderLock> lock = FolderLock::acquire(folder_, lockWait_);
    if (!lock.ok()) {
        report(dialogs_, lock.status());
        return;
    }
    const Result<std::string> restored = restoreSnapshot(storeFolder(), name);
    if (!restored.ok()) {
        report(dialogs_, restored.status());
        return;
    }
    const ForecastDay& day = scene_.day();
    scene_.loadStoredDay(day.year, day.month, day.day, selection_);
    // A snapshot may bring back a day whose store had gone from the list.
    selection_.fillDateList();
    // The list is hidden only after a successful restore. On any failure above it stays shown.
    list_.shown = false;
    changed();
}

const NotesForm& SnapshotFlow::openNotes() {
    const ForecastDay& day = scene_.day();
    // The folder and file name are fixed at opening. closeNotes then keeps the notes under the day
    // the window opened for, even if the scene's day changes first.
    notesFolder_ = storeFolder();
    notes_.title = notesFileName(regionCode(), storeYear(), day.month, day.day, day.weekday);
    notes_.caption = "Notes for " + longDateText(DateTime{storeYear(), day.month, day.day}) + " (" +
                     notes_.title + ")";
    Result<RichDocument> read = readNotes(notesFolder_, notes_.title);
    if (!read.ok()) {
        report(dialogs_, read.status());
    }
    // A failed read is reported and the window opens with empty notes.
    notes_.notes = read.ok() ? std::move(*read) : RichDocument{};
    notes_.open = true;
    return notes_;
}

bool SnapshotFlow::closeNotes(const RichDocument& notes) {
    // Closing when no notes window is open does nothing and counts as closed.
    if (!notes_.open) {
        return true;
    }
    // Copied before the lock is tried, so notes() still holds the typed text if the window has to
    // stay open.
    notes_.notes = notes;
    const Result<FolderLock> lock = FolderLock::acquire(folder_, notesLockWait_);
    if (!lock.ok()) {
        dialogs_.message("The notes \"" + notes_.title +
                         "\" were not kept: " + lock.status().message());
        return false;
    }
    notes_.open = false;
    report(dialogs_, keepNotes(notesFolder_, notes_.title, notes));
    selection_.fillDateList();
    changed();
    return true;
}

}  // namespace glidara
