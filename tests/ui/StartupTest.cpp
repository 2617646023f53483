/*
 * Drives the program's start and its main window through Qt Test, each slot building its own
 * session on a temporary program folder with scripted dialogs, a fixed clock and an offscreen
 * image canvas, so no state carries from one test to the next. PreparedSession gives a folder
 * filled from the fixture with the fetch offer already declined, and FirstStart gives a folder
 * prepared as a first start with the account answers queued. Session::load must return Running
 * before a MainWindow is built over the session, and activate afterwards makes the window take up
 * the folder's state before its labels are read.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "FixtureDay.h"
#include "FixtureFolder.h"
#include "TempFolder.h"
#include "app/SampleMap.h"
#include "app/Session.h"
#include "app/SettingsFile.h"
#include "common/Clock.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"
#include "display/qt/QImageCanvas.h"
#include "ui/MainWindow.h"
#include "ui/SplashWindow.h"

using namespace glidara;

namespace {

// A session on a program folder as the first start fills it, with an account and the fixture
// day, at noon of the fixture day.
struct PreparedSession {
    // Defined after the test class: it fills the folder before the session is made over it, so
    // each test first checks ready.
    PreparedSession();

    // Members are built in declaration order, so the folder, dialogs, clock and canvas all exist
    // before the constructor body makes the session that is given them, and the session, declared
    // last, is destroyed first.
    test::TempFolder dir;
    ScriptedDialogs dialogs;
    // Fixed, so every reading of the current time during a test gives the same instant.
    FixedClock clock{DateTime{2026, 7, 4, 12, 0, 0}};
    QImageCanvas canvas;
    // A pointer so the session can be created in the constructor body, after the folder has been
    // prepared.
    std::unique_ptr<Session> session;
    bool ready = false;  // the folder, the day and the settings were all written
};

// A program folder that does not exist yet, prepared as the program's start prepares it, and a
// session over it on a day no forecast is held for. The pilot gives the account when asked.
struct FirstStart {
    // The session is built even when preparation fails, so every test using this checks ready
    // before going on.
    FirstStart() {
        // home does not exist yet; the preparation makes it from the files under GLIDARA_DATA_DIR,
        // and ok() reduces its result to success or failure.
        ready = prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok();
        session = std::make_unique<Session>(home, dialogs, clock, canvas);
        // Queued in the order the questions come: the user name, then the password, matching the
        // Ask and AskSecret kinds checked in aFirstStartInAnEmptyFolderShowsTheSampleMap.
        dialogs.answer("pilot");
        dialogs.answer("secret");
    }
    // Every file of the folder whose name starts with `prefix`.
    QStringList filesStartingWith(const QString& prefix) const {
        QStringList found;
        // Recursive, so a store under "Blipmap Data" is found; only file names are kept, so one
        // name in two subfolders is listed twice.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
            const QString name = QString::fromStdString(entry.path().filename().string());
            if (name.startsWith(prefix)) {
                found << name;
            }
        }
        return found;
    }

    test::TempFolder dir;
    // A subfolder of the temporary folder, left uncreated so the start has to make it.
    std::filesystem::path home = dir / "glidara";
    ScriptedDialogs dialogs;
    FixedClock clock{DateTime{2026, 12, 13, 10, 0, 0}};
    QImageCanvas canvas;
    std::unique_ptr<Session> session;
    bool ready = false;
};

// The caption the SeeDate button shows instead of "Today" when the session falls back to the
// delivered sample day.
const char* const kSampleDayEntry = "Sat_Jun_20_2026";

}  // namespace

// Each slot makes its own prepared folder or first start and its own window, and tears them down
// when it returns.
class StartupTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void splashHandsOverToTheMainWindow();
    void theSelectionBarChoosesParameterAndTime();
    void closingTheMainWindowWritesTheSettings();
    void everyControlOfTheTopRowAndTheStatusGridExplainsItself();
    void theDaySummaryGoesToTheBestHour();
    void aProgramFolderWithoutMapsNeverShowsTheMainWindow();
    void aFirstStartInAnEmptyFolderShowsTheSampleMap();
    void aStartWithoutAProviderSaysSoOnceAndShowsTheSampleDay();

  private:
    // The selection bar's map, date, parameter and time are push buttons, so their captions are
    // read through this by object name.
    static QString text(QWidget& window, const char* name) {
        return window.findChild<QPushButton*>(name)->text();
    }
};

// The folder is filled before the session is built over it, and ready records whether filling
// succeeded.
PreparedSession::PreparedSession() {
    ready = test::prepareFixtureFolder(dir.path());
    session = std::make_unique<Session>(dir.path(), dialogs, clock, canvas);
    // Showing the day offers to fetch what became due since it was stored: not now.
    dialogs.answerYesNo(false);
}

// The splash's factory loads the session and builds the window; the splash then shows that window
// and hides itself.
void StartupTest::splashHandsOverToTheMainWindow() {
    PreparedSession prepared;
    QVERIFY(prepared.ready);
    Session& session = *prepared.session;
    QImageCanvas& canvas = prepared.canvas;
    std::unique_ptr<MainWindow> window;

    // Returning nullptr tells the splash the start failed; otherwise it switches to the returned
    // window, which the test owns through the captured unique_ptr.
    SplashWindow splash([&]() -> QWidget* {
        if (session.load() == Session::Outcome::End) {
            return nullptr;
        }
        window = std::make_unique<MainWindow>(session, canvas, [] {});
        return window.get();
    });
    splash.show();
    QVERIFY(splash.isVisible());
    // Polled for up to 5000 ms because the factory runs only once the event loop turns after the
    // splash is shown.
    QTRY_VERIFY_WITH_TIMEOUT(window && window->isVisible(), 5000);
    QVERIFY(!splash.isVisible());
    QCOMPARE(splash.mainWindow(), window.get());

    window->activateWindow();
    // Polled because the labels fill in only after the window has been activated.
    QTRY_COMPARE(text(*window, "SeeMap"), QString("Mifflin"));
    QCOMPARE(text(*window, "SeeDate"), QString("Today"));
    QCOMPARE(window->windowTitle(), QString::fromStdString(session.mainTitle()));

    // F1 on the window sets the session's view to show help.
    QTest::keyClick(window.get(), Qt::Key_F1);
    QVERIFY(session.view().helpVisible);
}

void StartupTest::theSelectionBarChoosesParameterAndTime() {
    PreparedSession prepared;
    QVERIFY(prepared.ready);
    Session& session = *prepared.session;
    // Running means there is a map to show; only then is the window built over the session.
    QCOMPARE(session.load(), Session::Outcome::Running);
    MainWindow window(session, prepared.canvas, [] {});
    window.show();
    session.activate();

    QCOMPARE(text(window, "SeeParameter"), QString("Thermal Strength"));
    QCOMPARE(text(window, "SeeTime"), QString("2:00p"));
    QCOMPARE(window.findChild<QLabel*>("forecastPeriod")->text(), QString("12hr"));

    // The parameter list holds what the day holds; choosing one replots it.
    auto* parameterLabel = window.findChild<QPushButton*>("SeeParameter");
    // Clicking the parameter label opens the parameter list as a popup.
    QTest::mouseClick(parameterLabel, Qt::LeftButton);
    auto* parameters = window.findChild<QListWidget*>("ParameterCombo");
    QVERIFY(parameters->isVisible());
    // It drops right under its label.
    QCOMPARE(parameters->mapToGlobal(QPoint(0, 0)),
             parameterLabel->mapToGlobal(QPoint(0, parameterLabel->height())));
    // The fixture day holds four parameters, and the list offers exactly those.
    QCOMPARE(parameters->count(), 4);
    QListWidgetItem* wind = parameters->findItems("Wind Speed", Qt::MatchExactly).front();
    // Clicked at the centre of the item's rectangle in the viewport, as a pilot would; the list
    // then closes and the setting records the parameter chosen.
    QTest::mouseClick(parameters->viewport(), Qt::LeftButton, {},
                      parameters->visualItemRect(wind).center());
    QCOMPARE(text(window, "SeeParameter"), QString("Wind Speed"));
    QVERIFY(!parameters->isVisible());
    QCOMPARE(session.settings().currentParameter, 6);

    // Thermal strength has three hours: the arrow keys and buttons step through them.
    session.selection().chooseParameter("Thermal Strength");
    QCOMPARE(text(window, "SeeTime"), QString("2:00p"));
    QTest::mouseClick(window.findChild<QPushButton*>("nextTime"), Qt::LeftButton);
    QCOMPARE(text(window, "SeeTime"), QString("3:00p"));
    QTest::keyClick(&window, Qt::Key_Right);
    // 3:00p is the last of the three hours, so Right there stays put instead of wrapping round to
    // the first.
    QCOMPARE(text(window, "SeeTime"), QString("3:00p"));
    QTest::keyClick(&window, Qt::Key_Left);
    QTest::keyClick(&window, Qt::Key_Left);
    QCOMPARE(text(window, "SeeTime"), QString("1:00p"));
    // 17 is the Zulu hour of 1:00p: the labels run four hours behind the stored hour, as "3:00p
    // (19Z)" in the day summary test also shows.
    QCOMPARE(session.settings().currentTime, 17);
    // Stepping and choosing asked nothing; the one dialog is the offer queued by PreparedSession's
    // constructor.
    QCOMPARE(prepared.dialogs.shown().size(), std::size_t{1});  // the offer to fetch, declined
}

void StartupTest::everyControlOfTheTopRowAndTheStatusGridExplainsItself() {
    PreparedSession prepared;
    QVERIFY(prepared.ready);
    Session& session = *prepared.session;
    QCOMPARE(session.load(), Session::Outcome::Running);
    MainWindow window(session, prepared.canvas, [] {});
    window.show();
    session.activate();

    // Each control must exist and carry a tooltip; QVERIFY2 names the failing control.
    for (const char* name : {"SeeMap", "SeeDate", "SeeParameter", "SeeTime", "previousTime",
                             "nextTime", "forecastPeriod", "optionsButton", "colorsButton",
                             "autoRetrieve", "retrieveDue", "accountButton"}) {
        auto* control = window.findChild<QWidget*>(name);
        QVERIFY2(control, name);
        QVERIFY2(!control->toolTip().isEmpty(), name);
    }
    auto* panel = window.findChild<QWidget*>("MapOptions");
    QVERIFY(panel);
    int explained = 0;
    // findChildren searches nested widgets too, so the grid's rows inside inner containers are
    // checked.
    for (QWidget* control : panel->findChildren<QWidget*>()) {
        const QString name = control->objectName();
        // The time cells and period labels carry the availability and fetch texts of the grid.
        if (name.startsWith("timeCell") || name.startsWith("periodLabel")) {
            continue;
        }
        // Only buttons, line edits and the two named labels must explain themselves; other labels
        // and containers are neither checked nor counted.
        if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
            name == "statusLine" || name == "fieldCount") {
            QVERIFY2(!control->toolTip().isEmpty(),
                     qPrintable(name + " " + control->metaObject()->className()));
            ++explained;
        }
    }
    // The lower bound on the count stops the loop from passing merely because few controls were
    // found.
    QVERIFY(explained > 15 * 3 + 16 * 2);
    QVERIFY(panel->findChild<QWidget*>("markRow10")->toolTip().contains("cumulus"));
    QVERIFY(panel->findChild<QWidget*>("zuluOffsetField")->toolTip().contains("Zulu"));
    QVERIFY(panel->findChild<QWidget*>("minutesBeforeField")->toolTip().contains("Minutes Before"));
}

void StartupTest::theDaySummaryGoesToTheBestHour() {
    PreparedSession prepared;
    QVERIFY(prepared.ready);
    Session& session = *prepared.session;
    QCOMPARE(session.load(), Session::Outcome::Running);
    MainWindow window(session, prepared.canvas, [] {});
    window.show();
    session.activate();

    // The fixture's thermals are strongest at 19Z, an hour after the one shown.
    QCOMPARE(text(window, "SeeTime"), QString("2:00p"));
    // The summary button names the best hour of the shown parameter over the map.
    auto* summary = window.findChild<QPushButton*>("DaySummary");
    QVERIFY(summary && summary->isVisible());
    QVERIFY(summary->text().startsWith("Best Thermal Strength of the day on the map: "));
    QVERIFY(summary->text().contains("at 3:00p (19Z)"));
    // Clicking it moves the time to that hour, and the stored time becomes 19, the Zulu hour
    // printed in the text.
    QTest::mouseClick(summary, Qt::LeftButton);
    QCOMPARE(text(window, "SeeTime"), QString("3:00p"));
    QCOMPARE(session.settings().currentTime, 19);

    // Wind direction has no better end: nothing to say.
    session.selection().chooseParameter("Wind Direction");
    // With no better end to the parameter, the button is hidden rather than left showing the old
    // text.
    QVERIFY(!summary->isVisible());
}

void StartupTest::closingTheMainWindowWritesTheSettings() {
    PreparedSession prepared;
    QVERIFY(prepared.ready);
    Session& session = *prepared.session;
    QCOMPARE(session.load(), Session::Outcome::Running);
    // Removed first, so the file read below can only be the one the close wrote.
    std::filesystem::remove(prepared.dir / "program.ini");

    bool ended = false;
    // The window calls this on close; the flag shows that closing reaches it.
    MainWindow window(session, prepared.canvas, [&] { ended = true; });
    window.show();
    // close() returns true when the window accepted the close.
    QVERIFY(window.close());
    QVERIFY(ended);
    const auto lines = readTextLines(prepared.dir / "program.ini");
    QVERIFY(lines.has_value());
    // The thirteen settings, then the window's place for the next start.
    QCOMPARE(lines->size(), std::size_t{14});
    QCOMPARE(QString::fromStdString(lines->front()),
             QString("Current Map = Mifflin   'map file name .bmp file without extension"));
    QVERIFY(QString::fromStdString(lines->back()).startsWith("Window = "));
}

// An empty, unprepared folder: load has nothing to start with.
void StartupTest::aProgramFolderWithoutMapsNeverShowsTheMainWindow() {
    test::TempFolder dir;
    ScriptedDialogs dialogs;
    FixedClock clock(DateTime{2004, 3, 30, 12, 0, 0});
    QImageCanvas canvas;
    Session session(dir.path(), dialogs, clock, canvas);
    int created = 0;
    // The factory counts its calls, and returns null when load ends, so the splash reports a
    // failed start.
    SplashWindow splash([&]() -> QWidget* {
        ++created;
        return session.load() == Session::Outcome::End ? nullptr : new QWidget();
    });
    QSignalSpy failed(&splash, &SplashWindow::startFailed);
    splash.show();
    // Waits for the failure signal, since the factory runs only once the event loop turns.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 5000);
    QVERIFY(!splash.isVisible());
    // Called once: a failed start is not tried again.
    QCOMPARE(created, 1);
    // No availability table, no sounding template, no map.
    QCOMPARE(dialogs.messages().size(), std::size_t{3});
    QCOMPARE(QString::fromStdString(dialogs.messages().back()),
             QString("No map files, please put a map in the Glidara directory"));
}

void StartupTest::aFirstStartInAnEmptyFolderShowsTheSampleMap() {
    FirstStart start;
    QVERIFY(start.ready);
    // A first start writes no settings of its own; program.ini appears only once the window
    // closes.
    QVERIFY(!std::filesystem::exists(start.home / "program.ini"));
    QCOMPARE(start.session->load(), Session::Outcome::Running);
    // Queued after load, then checked in order below with the account questions.
    start.dialogs.answerYesNo(false);  // the offer to fetch today's forecast: not now
    MainWindow window(*start.session, start.canvas, [] {});
    window.show();
    // Waits until the window is active before the session is activated, as a real start would.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    start.session->activate();

    QCOMPARE(text(window, "SeeMap"), QString("Mifflin"));
    QCOMPARE(start.session->settings().currentMap, std::string("Mifflin"));
    // A non-null composed image means something was drawn on the canvas.
    QVERIFY(!start.canvas.composed().isNull());
    // Nothing but the account questions and the offer was shown.
    const std::vector<ScriptedDialogs::Shown>& shown = start.dialogs.shown();
    QCOMPARE(shown.size(), std::size_t{3});
    QVERIFY(shown[0].kind == ScriptedDialogs::Kind::Ask);
    QVERIFY(shown[1].kind == ScriptedDialogs::Kind::AskSecret);
    QVERIFY(shown[2].kind == ScriptedDialogs::Kind::YesNo);
    // Every queued answer was taken, so no question was skipped or left waiting.
    QVERIFY(start.dialogs.allAnswersUsed());

    // Without a day of its own the pilot sees the delivered sample day, and is told so.
    QCOMPARE(text(window, "SeeDate"), QString(kSampleDayEntry));
    QCOMPARE(text(window, "SeeParameter"), QString("Thermal Strength"));
    auto* notice = window.findChild<QLabel*>("DayNotice");
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->text(), QString(kSampleDayNotice));

    window.close();
    // Showing the sample day leaves no file named after it in the folder; the message lists any
    // that were found.
    QVERIFY2(start.filesStartingWith("Sample Mifflin").isEmpty(),
             qPrintable(start.filesStartingWith("Sample Mifflin").join(", ")));
    // Closing the window wrote the settings the first start had not.
    QVERIFY(std::filesystem::exists(start.home / "program.ini"));
}

void StartupTest::aStartWithoutAProviderSaysSoOnceAndShowsTheSampleDay() {
    FirstStart start;
    QVERIFY(start.ready);
    // Nothing listens on this port.
    QVERIFY(writeTextLines(start.home / "Provider.txt", {"http://127.0.0.1:1"}).ok());
    QCOMPARE(start.session->load(), Session::Outcome::Running);
    // Answering yes makes the session try the provider, which cannot be reached.
    start.dialogs.answerYesNo(true);  // fetch today's forecast
    MainWindow window(*start.session, start.canvas, [] {});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    start.session->activate();

    const std::vector<std::string> messages = start.dialogs.messages();
    // The failed fetch is reported in exactly one message, which names the provider address and
    // the account entry.
    QCOMPARE(messages.size(), std::size_t{1});
    QVERIFY2(messages[0].find("http://127.0.0.1:1") != std::string::npos, messages[0].c_str());
    QVERIFY2(messages[0].find("\"Dr Tarvel Account\"") != std::string::npos, messages[0].c_str());
    QCOMPARE(text(window, "SeeDate"), QString(kSampleDayEntry));
    QCOMPARE(text(window, "SeeParameter"), QString("Thermal Strength"));
    QVERIFY(window.findChild<QLabel*>("DayNotice")->isVisible());
    // The sample day is never fetched into: its store is the one delivered.
    const QStringList stores = start.filesStartingWith("NE_");
    // The folder holds one store file, and it is compared below with the delivered file of the
    // same name.
    QCOMPARE(stores.size(), 1);
    const std::string name = stores.front().toStdString();
    QCOMPARE(readWholeFile(start.home / "Blipmap Data" / name),
             readWholeFile(std::filesystem::path(GLIDARA_DATA_DIR) / "Blipmap Data" / name));
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
