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
    PreparedSession();

    test::TempFolder dir;
    ScriptedDialogs dialogs;
    FixedClock clock{DateTime{2026, 7, 4, 12, 0, 0}};
    QImageCanvas canvas;
    std::unique_ptr<Session> session;
    bool ready = false;  // the folder, the day and the settings were all written
};

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void splashHandsOverToTheMainWindow();
    void theSelectionBarChoosesParameterAndTime();
    void closingTheMainWindowWritesTheSettings();
    void everyControlOfTheTopRowAndTheStatusGridExplainsItself();
    void theDaySummaryGoesToTheBestHour();
    void aProgramFolderWithoutMapsNeverShowsTheMainWindow();

  private:
    static QString text(QWidget& window, const char* name) {
        return window.findChild<QPushButton*>(name)->text();
    }
};

PreparedSession::PreparedSession() {
    ready = test::prepareFixtureFolder(dir.path());
    session = std::make_unique<Session>(dir.path(), dialogs, clock, canvas);
    // Showing the day offers to fetch what became due since it was stored: not now.
    dialogs.answerYesNo(false);
}

void StartupTest::splashHandsOverToTheMainWindow() {
    PreparedSession prepared;
    QVERIFY(prepared.ready);
    Session& session = *prepared.session;
    QImageCanvas& canvas = prepared.canvas;
    std::unique_ptr<MainWindow> window;

    SplashWindow splash([&]() -> QWidget* {
        if (session.load() == Session::Outcome::End) {
            return nullptr;
        }
        window = std::make_unique<MainWindow>(session, canvas, [] {});
        return window.get();
    });
    splash.show();
    QVERIFY(splash.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(window && window->isVisible(), 5000);
    QVERIFY(!splash.isVisible());
    QCOMPARE(splash.mainWindow(), window.get());

    window->activateWindow();
    QTRY_COMPARE(text(*window, "SeeMap"), QString("Mifflin"));
    QCOMPARE(text(*window, "SeeDate"), QString("Today"));
    QCOMPARE(window->windowTitle(), QString::fromStdString(session.mainTitle()));

    QTest::keyClick(window.get(), Qt::Key_F1);
    QVERIFY(session.view().helpVisible);
}

void StartupTest::theSelectionBarChoosesParameterAndTime() {
    PreparedSession prepared;
    QVERIFY(prepared.ready);
    Session& session = *prepared.session;
    QCOMPARE(session.load(), Session::Outcome::Running);
    MainWindow window(session, prepared.canvas, [] {});
    window.show();
    session.activate();

    QCOMPARE(text(window, "SeeParameter"), QString("Thermal Strength"));
    QCOMPARE(text(window, "SeeTime"), QString("2:00p"));
    QCOMPARE(window.findChild<QLabel*>("Fcst")->text(), QString("12hr"));

    // The parameter list holds what the day holds; choosing one replots it.
    auto* parameterLabel = window.findChild<QPushButton*>("SeeParameter");
    QTest::mouseClick(parameterLabel, Qt::LeftButton);
    auto* parameters = window.findChild<QListWidget*>("ParameterCombo");
    QVERIFY(parameters->isVisible());
    // It drops right under its label.
    QCOMPARE(parameters->mapToGlobal(QPoint(0, 0)),
             parameterLabel->mapToGlobal(QPoint(0, parameterLabel->height())));
    QCOMPARE(parameters->count(), 4);
    QListWidgetItem* wind = parameters->findItems("Wind Speed", Qt::MatchExactly).front();
    QTest::mouseClick(parameters->viewport(), Qt::LeftButton, {},
                      parameters->visualItemRect(wind).center());
    QCOMPARE(text(window, "SeeParameter"), QString("Wind Speed"));
    QVERIFY(!parameters->isVisible());
    QCOMPARE(session.settings().currentParameter, 6);

    // Thermal strength has three hours: the arrow keys and buttons step through them.
    session.selection().chooseParameter("Thermal Strength");
    QCOMPARE(text(window, "SeeTime"), QString("2:00p"));
    QTest::mouseClick(window.findChild<QPushButton*>("NextTime"), Qt::LeftButton);
    QCOMPARE(text(window, "SeeTime"), QString("3:00p"));
    QTest::keyClick(&window, Qt::Key_Right);
    QCOMPARE(text(window, "SeeTime"), QString("3:00p"));
    QTest::keyClick(&window, Qt::Key_Left);
    QTest::keyClick(&window, Qt::Key_Left);
    QCOMPARE(text(window, "SeeTime"), QString("1:00p"));
    QCOMPARE(session.settings().currentTime, 17);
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

    for (const char* name :
         {"SeeMap", "SeeDate", "SeeParameter", "SeeTime", "PrevTime", "NextTime", "Fcst",
          "optionson", "slideron", "AutoRetrieve", "GetForecast", "DrTarvel"}) {
        auto* control = window.findChild<QWidget*>(name);
        QVERIFY2(control, name);
        QVERIFY2(!control->toolTip().isEmpty(), name);
    }
    auto* panel = window.findChild<QWidget*>("MapOptions");
    QVERIFY(panel);
    int explained = 0;
    for (QWidget* control : panel->findChildren<QWidget*>()) {
        const QString name = control->objectName();
        // The time cells and period labels carry the availability and fetch texts of the grid.
        if (name.startsWith("ptime") || name.startsWith("forcast")) {
            continue;
        }
        if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
            name == "statusLine" || name == "NumBMs") {
            QVERIFY2(!control->toolTip().isEmpty(),
                     qPrintable(name + " " + control->metaObject()->className()));
            ++explained;
        }
    }
    QVERIFY(explained > 15 * 3 + 16 * 2);
    QVERIFY(panel->findChild<QWidget*>("SelAll10")->toolTip().contains("cumulus"));
    QVERIFY(panel->findChild<QWidget*>("mzoff")->toolTip().contains("Zulu"));
    QVERIFY(panel->findChild<QWidget*>("MinBef")->toolTip().contains("Minutes Before"));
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
    auto* summary = window.findChild<QPushButton*>("DaySummary");
    QVERIFY(summary && summary->isVisible());
    QVERIFY(summary->text().startsWith("Best Thermal Strength of the day on the map: "));
    QVERIFY(summary->text().contains("at 3:00p (19Z)"));
    QTest::mouseClick(summary, Qt::LeftButton);
    QCOMPARE(text(window, "SeeTime"), QString("3:00p"));
    QCOMPARE(session.settings().currentTime, 19);

    // Wind direction has no better end: nothing to say.
    session.selection().chooseParameter("Wind Direction");
    QVERIFY(!summary->isVisible());
}

void StartupTest::closingTheMainWindowWritesTheSettings() {
    PreparedSession prepared;
    QVERIFY(prepared.ready);
    Session& session = *prepared.session;
    QCOMPARE(session.load(), Session::Outcome::Running);
    std::filesystem::remove(prepared.dir / "program.ini");

    bool ended = false;
    MainWindow window(session, prepared.canvas, [&] { ended = true; });
    window.show();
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

void StartupTest::aProgramFolderWithoutMapsNeverShowsTheMainWindow() {
    test::TempFolder dir;
    ScriptedDialogs dialogs;
    FixedClock clock(DateTime{2004, 3, 30, 12, 0, 0});
    QImageCanvas canvas;
    Session session(dir.path(), dialogs, clock, canvas);
    int created = 0;
    SplashWindow splash([&]() -> QWidget* {
        ++created;
        return session.load() == Session::Outcome::End ? nullptr : new QWidget();
    });
    QSignalSpy failed(&splash, &SplashWindow::startFailed);
    splash.show();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 5000);
    QVERIFY(!splash.isVisible());
    QCOMPARE(created, 1);
    // No availability table, no sounding template, no map.
    QCOMPARE(dialogs.messages().size(), std::size_t{3});
    QCOMPARE(QString::fromStdString(dialogs.messages().back()),
             QString("No map files, please put a map in the Glidara directory"));
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
