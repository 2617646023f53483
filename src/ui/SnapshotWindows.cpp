/*
 * Adds the snapshot and notes items to the map menu, keeps a list of snapshots over the map, and
 * owns the notes window. Every pilot action goes to the session's snapshot flow. render redraws
 * the list from the flow's list state, and a chosen item sends the file name kept in its UserRole
 * data.
 */
#include "ui/SnapshotWindows.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

#include "app/Session.h"
#include "forecast/Snapshots.h"
#include "ui/NotesWindow.h"
#include "ui/QtText.h"

namespace glidara {

SnapshotWindows::SnapshotWindows(Session& session, QWidget* mapArea, QWidget* owner)
    : QObject(owner), session_(session) {
    // It is a child of the map area at its top-left corner, and it stays hidden until render shows
    // it.
    list_ = new QListWidget(mapArea);
    list_->setObjectName("snapshotList");
    list_->move(8, 8);
    list_->resize(360, 160);
    list_->hide();
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The stored file name is sent, not the label the pilot sees.
        session_.snapshots().chooseSnapshot(item->data(Qt::UserRole).toString().toStdString());
    });
    // When the window closes, the notes it holds go to the flow's closeNotes.
    notes_ = new NotesWindow(
        [this](const RichDocument& notes) { return session_.snapshots().closeNotes(notes); },
        owner);
}

void SnapshotWindows::addItems(QMenu* menu) {
    SnapshotFlow& flow = session_.snapshots();
    menu->addAction(tr("Save Snapshot"), this, [&flow] { flow.saveDaySnapshot(); })
        ->setObjectName("mnuSaveSnapshot");
    menu->addAction(tr("Reload Snapshot"), this, [&flow] { flow.reloadDaySnapshot(); })
        ->setObjectName("mnuReloadSnapshot");
    menu->addAction(tr("Notes"), this,
                    [this, &flow] {
                        // The form from openNotes supplies the caption and the notes the window
                        // shows.
                        const NotesForm& form = flow.openNotes();
                        notes_->showNotes(form.caption, form.notes);
                    })
        ->setObjectName("mnuNotes");
}

void SnapshotWindows::closeNotes() {
    if (notes_->isVisible()) {
        notes_->close();
    }
}

void SnapshotWindows::render() {
    const SnapshotList& shown = session_.snapshots().list();
    if (shown.shown) {
        // Filled without selecting, so no choice is made by the filling itself.
        const QSignalBlocker quiet(list_);
        list_->clear();
        for (const std::string& file : shown.files) {
            // The time tells the day's snapshots apart; the file name is at hand as a tip.
            auto* item = new QListWidgetItem(qs(snapshotLabel(file)), list_);
            item->setData(Qt::UserRole, qs(file));
            item->setToolTip(qs(file));
        }
        // Raising it keeps the list above the map area's other children.
        list_->raise();
    }
    list_->setVisible(shown.shown);
}

}  // namespace glidara
