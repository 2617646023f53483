/*
 * Checks the notes window and the snapshot commands on a main window built over a prepared fixture
 * folder, with a session and a fixed clock. NotesMainWindow builds them in order (folder, session,
 * window), queues a no to the offer to fetch what became due before activating, then clears the
 * dialogs so each test counts only its own messages. The notes for the shown day are written as a
 * file in the Blipmap Data folder when their window closes, and the date bar marks the day with a
 * trailing asterisk while that file exists. Snapshot commands are checked on the store file's
 * bytes and the snapshot list's entries, and a FolderLock held by the test shows what closing the
 * notes does when the folder is taken.
 */
#include <QAction>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "FixtureDay.h"
#include "FixtureFolder.h"
#include "TempFolder.h"
#include "app/Session.h"
#include "app/SettingsFile.h"
#include "common/Clock.h"
#include "common/FileTime.h"
#include "common/FolderLock.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "display/qt/QImageCanvas.h"
#include "forecast/DayNotes.h"
#include "ui/MainWindow.h"
#include "ui/NotesWindow.h"

using namespace glidara;

namespace {

// The notes file name for the fixture day; the window title and the not-kept message both quote
// it.
constexpr const char* kNotes = "NE_260704_Sat_Jul_04_2026.rtf";

// The main window on the sample map with the fixture day shown, at noon of that day.
struct NotesMainWindow {
    // Throws if the folder cannot be prepared or the session does not reach Running, so a test
    // fails at construction and never on a half-built window.
    NotesMainWindow();

    QAction* item(const char* name) const { return window->findChild<QAction*>(name); }
    NotesWindow* notes() const { return window->findChild<NotesWindow*>("Comments"); }
    // Exact match against the date bar's entries, so "Sat_Jul_04_2026" and "Sat_Jul_04_2026*" are
    // told apart.
    bool dateListed(const std::string& entry) const {
        const auto& dates = session->selection().bar().dates;
        return std::find(dates.begin(), dates.end(), entry) != dates.end();
    }

    // Members are built in declaration order, so dir, dialogs, clock and canvas exist before the
    // constructor makes session and window from them; destruction runs in reverse, removing window
    // before session.
    test::TempFolder dir;
    ScriptedDialogs dialogs;
    FixedClock clock{DateTime{2026, 7, 4, 12, 0, 0}};
    QImageCanvas canvas;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

NotesMainWindow::NotesMainWindow() {
    if (!test::prepareFixtureFolder(dir.path())) {
        throw std::runtime_error("cannot prepare the program folder");
    }
    session = std::make_unique<Session>(dir.path(), dialogs, clock, canvas);
    if (session->load() != Session::Outcome::Running) {
        throw std::runtime_error("the session did not load");
    }
    window = std::make_unique<MainWindow>(*session, canvas, [] {});
    // Queued before show and activate, which can raise that offer; the clear afterwards drops
    // anything left unused.
    dialogs.answerYesNo(false);  // the offer to fetch what became due since the day was stored
    window->show();
    session->activate();
    dialogs.clear();
}

}  // namespace

class NotesWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void typedNotesAreKeptAndAnEmptyBoxRemovesThem();
    void theSnapshotListBringsBackAChosenSnapshot();
    void closingTheProgramKeepsOpenNotes();
    void notesStayOpenWhileAnotherHoldsTheFolder();
};

void NotesWindowTest::typedNotesAreKeptAndAnEmptyBoxRemovesThem() {
    NotesMainWindow w;
    const std::filesystem::path file = w.dir / "Blipmap Data" / kNotes;
    QVERIFY(w.dateListed("Sat_Jul_04_2026"));

    w.item("mnuNotes")->trigger();
    NotesWindow* notes = w.notes();
    QVERIFY(notes != nullptr);
    QTRY_VERIFY(notes->isVisible());
    QCOMPARE(notes->windowTitle(), QString("Notes for Saturday Jul 04 2026 (%1)").arg(kNotes));
    // An empty box showing a placeholder: no notes exist yet for the day.
    QVERIFY(!notes->box()->placeholderText().isEmpty());
    QVERIFY(notes->box()->toPlainText().isEmpty());
    // The box fills a window the pilot can resize.
    notes->resize(640, 400);
    // After a resize the box's size equals the window's, so it fills it with no margin.
    QCOMPARE(notes->box()->size(), notes->size());

    QTest::keyClicks(notes->box(), "Blue to 6000 ft");
    // Closing is what writes the file; the day's entry then gains a trailing asterisk.
    notes->close();
    QVERIFY(std::filesystem::exists(file));
    const Result<RichDocument> kept = readNotes(file.parent_path(), kNotes);
    QVERIFY(kept.ok());
    QCOMPARE(QString::fromStdString(kept->plainText()).trimmed(), QString("Blue to 6000 ft"));
    QVERIFY(w.dateListed("Sat_Jul_04_2026*"));

    w.item("mnuNotes")->trigger();
    QTRY_VERIFY(notes->isVisible());
    QCOMPARE(notes->box()->toPlainText(), QString("Blue to 6000 ft"));
    // Emptying the box and closing deletes the file and removes the asterisk, with no message
    // shown.
    notes->box()->selectAll();
    QTest::keyClick(notes->box(), Qt::Key_Delete);
    notes->close();
    QVERIFY(!std::filesystem::exists(file));
    QVERIFY(w.dateListed("Sat_Jul_04_2026"));
    QVERIFY(w.dialogs.messages().empty());
}

void NotesWindowTest::theSnapshotListBringsBackAChosenSnapshot() {
    NotesMainWindow w;
    const std::filesystem::path store = w.dir / "Blipmap Data" / "NE_260704_Sat_Jul_04_81C_67R.blp";
    // Setting the store's modified time to 08:15 gives the snapshot saved next that time in its
    // list entry and file name.
    QVERIFY(setFileModifiedLocal(store, {2026, 7, 4, 8, 15, 0}).ok());
    w.item("mnuSaveSnapshot")->trigger();
    QCOMPARE(w.dialogs.messages().size(), std::size_t{1});
    QVERIFY(w.dialogs.messages().front().starts_with("Saved as "));
    const auto list = w.window->findChild<QListWidget*>("snapshotList");
    QVERIFY(list != nullptr);
    // The list stays hidden until the reload command asks for a choice.
    QVERIFY(!list->isVisible());

    // A later download rewrote the store in the afternoon.
    const std::string morning = w.dir.read("Blipmap Data/NE_260704_Sat_Jul_04_81C_67R.blp");
    // Marks the store as rewritten at 14:00; the reload then offers two entries.
    QVERIFY(setFileModifiedLocal(store, {2026, 7, 4, 14, 0, 0}).ok());
    w.item("mnuReloadSnapshot")->trigger();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->count(), 2);
    // The time first, which tells the day's snapshots apart; the file name as a tip.
    QCOMPARE(list->item(0)->text(), QString("08:15:00  07/04/2026"));
    QCOMPARE(list->item(0)->toolTip(),
             QString("NE_260704_Sat_Jul_04_81C_67R.snap07-04-2026_08~15~00"));
    // Damages the store, so choosing entry 0 must bring back the morning's bytes exactly.
    w.dir.write("Blipmap Data/NE_260704_Sat_Jul_04_81C_67R.blp", "damaged");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(w.dir.read("Blipmap Data/NE_260704_Sat_Jul_04_81C_67R.blp"), morning);
    // Still only the one message from the save: the restore shows none.
    QCOMPARE(w.dialogs.messages().size(), std::size_t{1});
}

void NotesWindowTest::closingTheProgramKeepsOpenNotes() {
    NotesMainWindow w;
    w.item("mnuNotes")->trigger();
    QTRY_VERIFY(w.notes()->isVisible());
    QTest::keyClicks(w.notes()->box(), "Sea breeze by 2p");
    // Closing the main window while the notes are open still writes them.
    w.window->close();
    QVERIFY(std::filesystem::exists(w.dir / "Blipmap Data" / kNotes));
}

void NotesWindowTest::notesStayOpenWhileAnotherHoldsTheFolder() {
    NotesMainWindow w;
    // A zero wait makes the notes' lock attempt give up at once while the test holds the folder.
    w.session->snapshots().setNotesLockWait(std::chrono::milliseconds(0));
    const std::filesystem::path file = w.dir / "Blipmap Data" / kNotes;
    w.item("mnuNotes")->trigger();
    QTRY_VERIFY(w.notes()->isVisible());
    QTest::keyClicks(w.notes()->box(), "Blue to 6000 ft");
    {
        // A retrieval, an import or a restore writing into the store folder meanwhile.
        Result<FolderLock> other = FolderLock::acquire(w.dir.path(), std::chrono::milliseconds(0));
        QVERIFY(other.ok());
        // With the folder held, closing is refused: the window stays visible, no file appears and
        // exactly one message says the notes were not kept.
        w.notes()->close();
        QVERIFY(w.notes()->isVisible());
        QVERIFY(!std::filesystem::exists(file));
        QCOMPARE(w.dialogs.messages().size(), std::size_t{1});
        QVERIFY(w.dialogs.messages().front().starts_with("The notes \"" + std::string(kNotes) +
                                                         "\" were not kept: "));
    }
    // Once the folder is free the notes close as ever, holding what was typed.
    w.notes()->close();
    QVERIFY(!w.notes()->isVisible());
    const Result<RichDocument> kept = readNotes(file.parent_path(), kNotes);
    QVERIFY(kept.ok());
    QCOMPARE(QString::fromStdString(kept->plainText()).trimmed(), QString("Blue to 6000 ft"));
}

QTEST_MAIN(NotesWindowTest)
#include "NotesWindowTest.moc"
