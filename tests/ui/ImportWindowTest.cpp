/*
 * Tests the import window, opened from the main window's menu. Choosing a folder in its tree lists
 * the recognised text files, the import button brings them in, and a result label names what was
 * taken and what was refused. For each test, ImportMainWindow builds the whole program: a prepared
 * fixture folder, a Session loaded under a fixed clock, the shown main window, and a second folder
 * holding copies of older-layout fixture files. currentField writes files in the current layout.
 * The checks cover the stored day file, the date list while the window is open, and the day shown
 * after it closes.
 */
#include <QAction>
#include <QCheckBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "FixtureDay.h"
#include "FixtureFolder.h"
#include "TempFolder.h"
#include "app/ImportForm.h"
#include "app/Session.h"
#include "app/SettingsFile.h"
#include "common/Clock.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "display/qt/QImageCanvas.h"
#include "ui/ImportWindow.h"
#include "ui/MainWindow.h"

using namespace glidara;

namespace {

namespace fs = std::filesystem;

// The main window on the sample map (region NE) with the fixture day shown.
struct ImportMainWindow {
    // Throws if the folder cannot be prepared or the session does not reach Running, so a test
    // fails before it touches the window.
    ImportMainWindow();

    // Finds the import window by object name among the main window's children; returns null if it
    // is not found.
    ImportWindow* importWindow() const { return window->findChild<ImportWindow*>("GetFiles"); }

    // dir is the program folder the session loads; kept is a separate folder the tree is pointed
    // at.
    test::TempFolder dir;
    test::TempFolder kept;
    ScriptedDialogs dialogs;
    FixedClock clock{DateTime{2026, 7, 4, 12, 0, 0}};
    QImageCanvas canvas;
    // Declared after dialogs, clock and canvas, which it references, so those are built first and
    // destroyed after it.
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
    // Set by the main window's end callback; the tests check that closing the import window never
    // sets it.
    bool ended = false;
};

ImportMainWindow::ImportMainWindow() {
    if (!test::prepareFixtureFolder(dir.path())) {
        throw std::runtime_error("cannot prepare the program folder");
    }
    session = std::make_unique<Session>(dir.path(), dialogs, clock, canvas);
    if (session->load() != Session::Outcome::Running) {
        throw std::runtime_error("the session did not load");
    }
    window = std::make_unique<MainWindow>(*session, canvas, [this] { ended = true; });
    dialogs.answerYesNo(false);  // the offer to fetch what became due since the day was stored
    window->show();
    session->activate();
    // Drops whatever activation showed, so later message checks see only the import's.
    dialogs.clear();
    // Copies each older fixture into kept, giving the tree a folder of importable files apart from
    // the program folder.
    for (const auto& entry : fs::directory_iterator(GLIDARA_OLDER_FIXTURES)) {
        fs::copy_file(entry.path(), kept / entry.path().filename().string());
    }
}

// A field in the provider's current layout, as its files come today, padded to `size` bytes.
std::string currentField(std::size_t size, const std::string& code) {
    // Writes four header lines, then a 21 by 17 grid in which every cell holds the same value.
    // resize then pads the text with spaces up to size, or cuts it if it is longer.
    std::string text =
        "--------- NE = Northeast, 20 km grid 21x17 ---------\nTitle    Param= " + code +
        " Fcst= 12 hr\nValidZ= 1800 ValidLST= 1400 EDT Day= 2004 3 30 TUE\n"
        "Subgrid= NE Indexs= 209 229 103 119 AnalZ= 6\n";
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 21; ++x) {
            // The last of the 21 columns ends its row with a newline instead of a space.
            text += "450" + std::string(x == 20 ? "\n" : " ");
        }
    }
    text.resize(size, ' ');
    return text;
}

}  // namespace

class ImportWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void theChosenFolderIsImportedAndItsDayShownAfterClosing();
    void currentFilesAreListedAndEachRefusalIsTold();
};

void ImportWindowTest::theChosenFolderIsImportedAndItsDayShownAfterClosing() {
    ImportMainWindow w;
    QAction* item = w.window->findChild<QAction*>("mnuImportTextFiles");
    QVERIFY(item != nullptr);
    QCOMPARE(item->text(), QString("Get Data from text files for Use in this program"));
    item->trigger();
    ImportWindow* import = w.importWindow();
    QVERIFY(import != nullptr);
    QTRY_VERIFY(import->isVisible());
    QCOMPARE(import->windowTitle(), QString("Get Data from Text Files"));
    QCOMPARE(import->includeSubs()->text(),
             QString("Include all folders one folder below this one"));
    QCOMPARE(import->importButton()->text(),
             QString("Get These Files (select one whose date you wish to use)"));
    QCOMPARE(import->files()->toolTip(),
             QString("All files with the date of the selected file will be imported and archived "
                     "in a zipped format."));

    // The pilot picks the folder in the tree: its recognised files are listed.
    const QModelIndex folder = import->folderModel()->index(QString::fromStdString(w.kept.path()));
    QVERIFY(folder.isValid());
    import->folders()->setCurrentIndex(folder);
    // Each listed item shows the parameter name, then >>> and the file name.
    QCOMPARE(import->files()->count(), 4);
    QVERIFY(import->files()->item(0)->text().endsWith(">>>ne_hft_0330_21z.txt"));
    QVERIFY(import->files()->item(0)->text().startsWith(" Height of BL Top"));

    // ne_hft_0330_21z.txt asks the year; ne_nodate.txt its month, day and weekday.
    for (const char* answer : {"2004", "3", "30", "Tue"}) {
        w.dialogs.answer(answer);
    }
    QTest::mouseClick(import->importButton(), Qt::LeftButton);
    QVERIFY(w.dialogs.allAnswersUsed());
    // received counts the files actually taken in: all four, once the queued answers have dated
    // them.
    QCOMPARE(w.session->importForm().lastImport().received, 4);
    QCOMPARE(import->importButton()->text(),
             QString("Get These Files (select one whose date you wish to use)"));
    // The imported day is stored under Blipmap Data in the program folder.
    QVERIFY(fs::exists(w.dir / "Blipmap Data" / "NE_040330_Tue_Mar_30_21C_17R.blp"));
    QVERIFY(w.dialogs.messages().empty());
    // The date list holds the day at once, while the window is still open.
    const std::vector<std::string>& dates = w.session->selection().bar().dates;
    QVERIFY(std::find(dates.begin(), dates.end(), "Tue_Mar_30_2004") != dates.end());

    // Closing the window returns to the main window, on the day imported for the map's region.
    import->close();
    QVERIFY(!import->isVisible());
    QVERIFY(!w.ended);
    QVERIFY(w.window->isVisible());
    QCOMPARE(QString::fromStdString(w.session->selection().bar().dateLabel),
             QString("Tue_Mar_30_2004"));
}

void ImportWindowTest::currentFilesAreListedAndEachRefusalIsTold() {
    ImportMainWindow w;
    test::TempFolder current;
    // Three field texts that differ in parameter code and size, beside notes.txt, which is not a
    // field at all.
    current.write("ne_wfpm.txt", currentField(19000, "wfpm"));
    current.write("ne_hft.txt", currentField(26000, "hft"));
    current.write("ne_new.txt", currentField(20000, "newparm"));
    current.write("notes.txt", "--- the day's notes ---\n" + std::string(2000, 'n'));
    w.window->findChild<QAction*>("mnuImportTextFiles")->trigger();
    ImportWindow* import = w.importWindow();
    QTRY_VERIFY(import->isVisible());
    import->folders()->setCurrentIndex(
        import->folderModel()->index(QString::fromStdString(current.path())));
    // Only the three field texts are listed; notes.txt is left out.
    QCOMPARE(import->files()->count(), 3);

    QTest::mouseClick(import->importButton(), Qt::LeftButton);
    // Two files are taken in, and ne_new.txt is refused because its parameter code is not
    // recognised.
    QCOMPARE(w.session->importForm().lastImport().received, 2);
    QCOMPARE(import->importButton()->text(),
             QString("Get These Files (select one whose date you wish to use)"));
    // What the import did stays readable in the window, naming the file refused and why.
    auto* result = import->findChild<QLabel*>("ImportResult");
    QVERIFY(result != nullptr && result->isVisible());
    QVERIFY2(result->text().startsWith("Got 2 OK and got 1 wrong in "), qPrintable(result->text()));
    QVERIFY2(result->text().contains("ne_new.txt: Can't determine what Blipmap file this is"),
             qPrintable(result->text()));
    // Every other file not taken is named too, and one already held is no error.
    QVERIFY2(result->text().contains("notes.txt: skipped, not a field text"),
             qPrintable(result->text()));
    // A second import finds both good files already held: none is received and neither counts as
    // wrong, while ne_new.txt is still refused.
    QTest::mouseClick(import->importButton(), Qt::LeftButton);
    QCOMPARE(w.session->importForm().lastImport().received, 0);
    QVERIFY2(result->text().startsWith("Got 0 OK and got 1 wrong in "), qPrintable(result->text()));
    QVERIFY2(result->text().contains("ne_wfpm.txt: already held"), qPrintable(result->text()));
    import->close();
}

QTEST_MAIN(ImportWindowTest)
#include "ImportWindowTest.moc"
