#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/RichText.h"

namespace glidara {

class Dialogs;
class MapScene;
class SelectionFlow;

// The list of a day's snapshots, shown for the pilot to choose one to bring back.
struct SnapshotList {
    bool shown = false;
    std::vector<std::string> files;
};

// The notes window: the notes file name, the window's title (the day's date and that name),
// and the day's notes.
struct NotesForm {
    bool open = false;
    std::string title;
    std::string caption;
    RichDocument notes;
};

// Keeping the day: snapshots of the current day store, bringing one back, and the day's notes.
class SnapshotFlow {
  public:
    SnapshotFlow(std::filesystem::path programFolder, MapScene& scene, SelectionFlow& selection,
                 Dialogs& dialogs);

    // Called after a change of what the window shows, to redraw it.
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    // The save button: copies the day store to a snapshot named after its time.
    void saveDaySnapshot();
    // The reload button: shows the day's snapshots to choose from (or hides the list).
    void reloadDaySnapshot();
    // A snapshot chosen in the list becomes the day store, which is loaded and plotted. It
    // holds the program folder's lock while it replaces the store, so that a retrieval saving
    // meanwhile never overwrites it: another holder is waited for up to the lock wait, after
    // which the pilot is told the folder is busy and nothing changes.
    void chooseSnapshot(const std::string& name);
    void setLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
    const SnapshotList& list() const { return list_; }
    // True while the list is being filled, when its own selection changes mean nothing.
    bool filling() const { return filling_; }

    // The notes button: the day's notes, to be shown in the notes window.
    const NotesForm& openNotes();
    // The notes window closed holding `notes`: they are kept, or their file removed when empty,
    // and the date list marks the day accordingly. The file is written under the program
    // folder's lock, waited for up to the notes' lock wait; when another holder (a retrieval,
    // an import, a restore) keeps it longer, the pilot is told and false is returned: the notes
    // stay open, so that nothing typed is lost.
    bool closeNotes(const RichDocument& notes);
    // Short: the window waits while the notes close, and a busy folder costs the pilot nothing.
    static constexpr std::chrono::seconds kNotesLockWait{2};
    void setNotesLockWait(std::chrono::milliseconds wait) { notesLockWait_ = wait; }
    const NotesForm& notes() const { return notes_; }

  private:
    std::filesystem::path storeFolder() const;
    std::string regionCode() const;
    int storeYear() const;
    std::string stem() const;
    void takeSnapshot(bool silent);
    void changed();

    std::filesystem::path folder_;
    MapScene& scene_;
    SelectionFlow& selection_;
    Dialogs& dialogs_;
    SnapshotList list_;
    NotesForm notes_;
    std::filesystem::path notesFolder_;
    bool filling_ = false;
    std::chrono::milliseconds lockWait_{std::chrono::seconds(120)};
    std::chrono::milliseconds notesLockWait_ = kNotesLockWait;
    std::function<void()> changed_;
};

}  // namespace glidara
