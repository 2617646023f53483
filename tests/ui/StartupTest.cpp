#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "TempFolder.h"
#include "app/Session.h"
#include "app/SettingsFile.h"
#include "common/Clock.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"
#include "ui/MainWindow.h"
#include "ui/SplashWindow.h"

using namespace glidara;

class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splashHandsOverToTheMainWindow();
    void closingTheMainWindowWritesTheSettings();
    void aProgramFolderWithoutMapsNeverShowsTheMainWindow();

private:
    static void prepareFolder(const test::TempFolder& dir);
};

void StartupTest::prepareFolder(const test::TempFolder& dir) {
    dir.write("Ridge.bmp", "");
    dir.write("SoundingURL.txt", "https://soundings.example/{latdec},{londec}\r\n");
    Settings s;
    s.currentMap = "Ridge";
    s.currentDate = "040330";
    s.userid = "u";
    s.password = "p";
    QVERIFY(SaveSettings(dir.path(), s).ok());
}

void StartupTest::splashHandsOverToTheMainWindow() {
    test::TempFolder dir;
    prepareFolder(dir);
    ScriptedDialogs dialogs;
    FixedClock clock(DateTime{2004, 3, 30, 12, 0, 0});
    Session session(dir.path(), dialogs, clock);
    std::unique_ptr<MainWindow> window;

    SplashWindow splash([&]() -> QWidget* {
        if (session.load() == Session::Outcome::End) {
            return nullptr;
        }
        window = std::make_unique<MainWindow>(session, [] {});
        return window.get();
    });
    splash.show();
    QVERIFY(splash.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(window && window->isVisible(), 5000);
    QVERIFY(!splash.isVisible());
    QCOMPARE(splash.mainWindow(), window.get());

    window->activateWindow();
    auto* mapLabel = window->findChild<QLabel*>("SeeMap");
    QVERIFY(mapLabel != nullptr);
    QTRY_COMPARE(mapLabel->text(), QString("Ridge"));
    QCOMPARE(window->windowTitle(), QString::fromStdString(session.mainTitle()));

    QTest::keyClick(window.get(), Qt::Key_F1);
    QVERIFY(session.view().helpVisible);
}

void StartupTest::closingTheMainWindowWritesTheSettings() {
    test::TempFolder dir;
    prepareFolder(dir);
    ScriptedDialogs dialogs;
    FixedClock clock(DateTime{2004, 3, 30, 12, 0, 0});
    Session session(dir.path(), dialogs, clock);
    QCOMPARE(session.load(), Session::Outcome::Running);
    std::filesystem::remove(dir / "program.ini");

    bool ended = false;
    MainWindow window(session, [&] { ended = true; });
    window.show();
    QVERIFY(window.close());
    QVERIFY(ended);
    const auto lines = readTextLines(dir / "program.ini");
    QVERIFY(lines.has_value());
    QCOMPARE(lines->size(), std::size_t{13});
    QCOMPARE(QString::fromStdString(lines->front()),
             QString("Current Map = Ridge   'map file name .bmp file without extension"));
}

void StartupTest::aProgramFolderWithoutMapsNeverShowsTheMainWindow() {
    test::TempFolder dir;
    ScriptedDialogs dialogs;
    FixedClock clock(DateTime{2004, 3, 30, 12, 0, 0});
    Session session(dir.path(), dialogs, clock);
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
    QCOMPARE(dialogs.messages().size(), std::size_t{2});  // no sounding template, no map
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
