#pragma once

#include <QObject>

class QListWidget;
class QMenu;
class QWidget;

namespace glidara {

class NotesWindow;
class Session;

// The map menu's snapshot and notes items, the list of snapshots to bring back (over the map)
// and the notes window, drawn from the session's snapshot flow.
class SnapshotWindows : public QObject {
    Q_OBJECT
  public:
    SnapshotWindows(Session& session, QWidget* mapArea, QWidget* owner);

    void addItems(QMenu* menu);
    void render();
    // Closes the notes window when it is open, which keeps the notes.
    void closeNotes();

    NotesWindow* notesWindow() const { return notes_; }
    QListWidget* snapshotList() const { return list_; }

  private:
    Session& session_;
    QListWidget* list_;
    NotesWindow* notes_;
};

}  // namespace glidara
