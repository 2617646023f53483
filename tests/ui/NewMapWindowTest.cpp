#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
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
#include "display/qt/QImageCanvas.h"
#include "ui/MainWindow.h"
#include "ui/NewMapCommands.h"
#include "ui/PictureCornersWindow.h"

using namespace glidara;

// A new map from a picture file: the picture is shown, its two corners are clicked, the
// questions are answered, and the new map is loaded and plots the stored day.
class NewMapWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void twoClicksOnAPictureMakeAMapThatPlotsTheDay();
};

void NewMapWindowTest::twoClicksOnAPictureMakeAMapThatPlotsTheDay() {
    test::TempFolder dir;
    QVERIFY(test::prepareFixtureFolder(dir.path()));
    ScriptedDialogs dialogs;
    FixedClock clock{DateTime{2026, 7, 4, 12, 0, 0}};
    QImageCanvas canvas;
    Session session(dir.path(), dialogs, clock, canvas);
    QCOMPARE(session.load(), Session::Outcome::Running);
    MainWindow window(session, canvas, [] {});
    window.show();
    dialogs.answerYesNo(false);  // no fetch of what became due
    session.activate();

    // A map whose offset from Zulu differs from the day's: the new map made from it learns the
    // day's offset while its day loads.
    session.scene().setZuluOffset(-6);

    QStringList menu;
    for (const QAction* action : window.findChild<QMenu*>("mapMenu")->actions()) {
        menu << action->text();
    }
    QVERIFY(menu.contains("Capture New Background Map"));
    QVERIFY(menu.contains(QString::fromUtf8("New Map from Picture File…")));

    // A chart exported from another program: the sample map's picture as a PNG.
    const QString chart = QString::fromStdString((dir / "chart.png").string());
    QVERIFY(QImage(QString::fromStdString((dir / "Mifflin.bmp").string())).save(chart));
    auto* commands = window.findChild<NewMapCommands*>("NewMapCommands");
    QVERIFY(commands != nullptr);
    commands->openPicture(chart);
    PictureCornersWindow* pictureWindow = commands->pictureWindow();
    QVERIFY(pictureWindow != nullptr);
    QVERIFY(pictureWindow->isVisible());
    QWidget* pane = pictureWindow->picturePane();
    QCOMPARE(pane->size(), QSize(1000, 700));
    QCOMPARE(pictureWindow->windowTitle(),
             QString("Click the top left corner of the map you want to use."));

    dialogs.answer("40.8997");
    dialogs.answer("-78.1697");
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(session.mapCapture().view().step, 2);
    QVERIFY(pictureWindow->windowTitle().endsWith(
        "Click the bottom right corner of the map you want to use."));

    dialogs.answer("40.3983");
    dialogs.answer("-77.1277");
    dialogs.answer("Ridge");
    dialogs.answer("8");
    dialogs.answer("ne");
    dialogs.answerYesNo(false);  // the new map's day: no fetch
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(900, 600));
    QVERIFY(dialogs.allAnswersUsed());
    QTRY_VERIFY(commands->pictureWindow() == nullptr);

    QCOMPARE(window.findChild<QPushButton*>("SeeMap")->text(), QString("Ridge"));
    // The status line tells the next ideal time as choosing the map again does.
    auto* statusLine = window.findChild<QLabel*>("statusLine");
    const QString made = statusLine->text();
    QVERIFY2(made.contains("ideal time"), qPrintable(made));
    dialogs.answerYesNo(false);  // offers to fetch what is due, should they come
    dialogs.answerYesNo(false);
    session.selection().chooseMap("Mifflin");
    session.selection().chooseMap("Ridge");
    QCOMPARE(statusLine->text(), made);
    QCOMPARE(window.findChild<QPushButton*>("SeeParameter")->text(), QString("Thermal Strength"));
    QCOMPARE(session.settings().currentMap, std::string("Ridge"));
    QVERIFY(std::filesystem::exists(dir / "Ridge.ini"));
    QVERIFY(session.scene().dataPlot().dataMin() < session.scene().dataPlot().dataMax());

    // The map's picture is white outside the clicked corners; the plot draws inside them.
    const QImage saved(QString::fromStdString((dir / "Ridge.bmp").string()));
    QCOMPARE(saved.size(), QSize(1000, 700));
    QCOMPARE(saved.pixelColor(50, 50), QColor(Qt::white));
    QCOMPARE(saved.pixelColor(950, 650), QColor(Qt::white));
    const QImage original(chart);
    QCOMPARE(saved.pixelColor(500, 300), original.pixelColor(500, 300));
    const QImage drawn = canvas.image();
    int changed = 0;
    for (int y = 100; y <= 600; y += 5) {
        for (int x = 100; x <= 900; x += 5) {
            changed += drawn.pixelColor(x, y) != saved.pixelColor(x, y) ? 1 : 0;
        }
    }
    QVERIFY2(changed > 1000, qPrintable(QString::number(changed)));
}

QTEST_MAIN(NewMapWindowTest)
#include "NewMapWindowTest.moc"
