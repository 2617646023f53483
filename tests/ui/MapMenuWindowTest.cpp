/*
 * Drives the main window's map menu through Qt Test on the fixture window, with scripted dialog
 * answers taking the place of the user's typing. Every slot runs between init, which opens the
 * fixture window and clears what the opening left in the dialogs, and cleanup, which closes it, so
 * answers and messages never carry over from one slot to the next. Commands are found by their
 * visible text and triggered directly. Results are checked on the canvas image, a paint counter on
 * the map widget, the session's scene, files in the fixture's temporary folder and the status bar.
 */
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <filesystem>
#include <memory>

#include "FixtureWindow.h"
#include "PaintCounter.h"
#include "TempFolder.h"
#include "app/Session.h"
#include "common/Clock.h"
#include "common/ScriptedDialogs.h"
#include "display/qt/QImageCanvas.h"
#include "ui/MainWindow.h"

using namespace glidara;

namespace {

using test::PaintCounter;

}  // namespace

// The map menu's size commands, the save command and the Tools submenu, on the sample map with
// the fixture day plotted.
class MapMenuWindowTest : public test::FixtureWindowTest {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void theSizeCommandsRedrawTheMapAtOnce();
    void theMapIsSavedWhereTheUserChoseAndTheStatusBarSaysWhere();
    void theDevelopersCommandsAreInTheToolsSubmenu();

  private:
    // Searches only the menu's own actions, by exact visible text, and returns null when none
    // matches. Items inside a submenu are not reached; only the submenu's own entry is, which lets
    // the Tools test tell a top-level command from one inside Tools.
    QAction* action(QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions()) {
            if (a->text() == text) {
                return a;
            }
        }
        return nullptr;
    }
    // Found by object name anywhere under the window; null if no such child exists.
    QMenu* mapMenu() { return window_->findChild<QMenu*>("mapMenu"); }
};

void MapMenuWindowTest::init() {
    QVERIFY(openFixtureWindow());
    // Drops anything the window's opening left queued or recorded, so each slot counts only its
    // own answers, prompts and messages.
    dialogs_->clear();
}

void MapMenuWindowTest::cleanup() {
    closeFixtureWindow();
}

void MapMenuWindowTest::theSizeCommandsRedrawTheMapAtOnce() {
    auto* map = window_->findChild<QWidget*>("MapArea");
    QVERIFY(map != nullptr);
    PaintCounter counter;
    map->installEventFilter(&counter);
    struct Case {
        const char* command;
        const char* answer;
    };
    // Each case queues the one answer its size prompt takes, then checks that the answer was used,
    // that the canvas image changed and that a paint reached the map widget.
    for (const Case c :
         {Case{"Circle Dia. (km)...", "16"}, Case{"Data Font Size (pts)...", "12"}}) {
        // Flushes paints still pending from the previous case before zeroing the counter, so a
        // late paint is not credited to this command.
        QCoreApplication::processEvents();
        counter.paints = 0;
        // A deep copy, so the later comparison is against the pixels as they were and not against
        // shared image data.
        const QImage before = canvas_->image().copy();
        dialogs_->answer(c.answer);
        QAction* command = action(mapMenu(), c.command);
        QVERIFY2(command != nullptr, c.command);
        command->trigger();
        QVERIFY2(dialogs_->allAnswersUsed(), c.command);
        QVERIFY2(canvas_->image() != before, c.command);
        // Painted without waiting for some other redraw.
        QTRY_VERIFY2(counter.paints > 0, c.command);
    }
    // After both cases the scene keeps each answer as the text typed, "16" and "12".
    QCOMPARE(session_->scene().circleDiameterText(), std::string("16"));
    QCOMPARE(session_->scene().dataFontSizeText(), std::string("12"));
}

void MapMenuWindowTest::theMapIsSavedWhereTheUserChoseAndTheStatusBarSaysWhere() {
    QAction* save = action(mapMenu(), "Save Current display to a BMP file");
    QVERIFY(save != nullptr);
    // The default the save prompt must offer: Print.bmp in the fixture's folder.
    const auto expected = dir_->path() / "Print.bmp";

    dialogs_->answer(std::nullopt);  // cancelled: nothing written
    save->trigger();
    // Exactly one prompt appears, its default is the expected path, and cancelling it leaves no
    // file behind.
    QCOMPARE(dialogs_->shown().size(), std::size_t{1});
    QCOMPARE(dialogs_->shown()[0].defaultAnswer, expected.string());
    QVERIFY(!std::filesystem::exists(expected));

    // Forgets the first prompt so it is not counted again on the next trigger.
    dialogs_->clear();
    dialogs_->answer(expected.string());
    save->trigger();
    QVERIFY(std::filesystem::exists(expected));
    // More than 1000 bytes rules out an empty or near-empty file.
    QVERIFY(std::filesystem::file_size(expected) > 1000);
    QVERIFY(
        window_->statusBar()->currentMessage().contains(QString::fromStdString(expected.string())));

    // Another place the user picks.
    const auto elsewhere = dir_->path() / "elsewhere" / "today.bmp";
    std::filesystem::create_directories(elsewhere.parent_path());
    dialogs_->answer(elsewhere.string());
    save->trigger();
    QVERIFY(std::filesystem::exists(elsewhere));
    QVERIFY(window_->statusBar()->currentMessage().contains("today.bmp"));
    // None of the three saves, the cancelled one included, produced an error message.
    QVERIFY(dialogs_->messages().empty());
}

void MapMenuWindowTest::theDevelopersCommandsAreInTheToolsSubmenu() {
    // findChild searches under the map menu recursively and finds the submenu by its object name.
    auto* tools = mapMenu()->findChild<QMenu*>("Tools");
    QVERIFY(tools != nullptr);
    QCOMPARE(tools->title(), QString("Tools"));
    QVERIFY(action(mapMenu(), "Tools") != nullptr);
    // Each developer command must sit inside Tools and not directly on the map menu; since
    // action() does not look into submenus, the second check fails only if the command also
    // appears at top level.
    for (const QString& text : {QString("Dots and LatLons to bmp"), QString("Make RUC Binary"),
                                QString("Tarvels Elev")}) {
        QVERIFY2(action(tools, text) != nullptr, qPrintable(text));
        QVERIFY2(action(mapMenu(), text) == nullptr, qPrintable(text));
    }
    bool terrainInTools = false;
    for (QAction* a : tools->actions()) {
        // The terrain item is matched by object name, not by caption.
        terrainInTools = terrainInTools || a->objectName() == "mnuTerrainHeights";
    }
    QVERIFY(terrainInTools);

    // The builder says what it needs before anything else.
    action(tools, "Make RUC Binary")->trigger();
    // Triggered with nothing prepared, the builder shows exactly one message naming the file it
    // needs and the folder it looks in.
    QCOMPARE(dialogs_->messages().size(), std::size_t{1});
    QVERIFY(dialogs_->messages()[0].find("RUC20kmlatlon.txt") != std::string::npos);
    QVERIFY(dialogs_->messages()[0].find(dir_->path().string()) != std::string::npos);
}

QTEST_MAIN(MapMenuWindowTest)
#include "MapMenuWindowTest.moc"
