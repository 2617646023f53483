/*
 * Checks the map menu's turnpoint and task commands, the hint shown when the pointer is over a
 * turnpoint, and the resolution label, on the window FixtureWindowTest opens before each slot and
 * closes after it. Menu entries are found by their exact caption, and dialog answers are queued on
 * dialogs_ before the command that asks for them is triggered.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <cmath>
#include <memory>

#include "FixtureDay.h"
#include "FixtureWindow.h"
#include "TempFolder.h"
#include "app/Session.h"
#include "app/SettingsFile.h"
#include "common/Clock.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "display/qt/QImageCanvas.h"
#include "ui/MainWindow.h"
#include "ui/TaskSettingsWindow.h"

using namespace glidara;

// The turnpoint and task commands of the map menu, the pointer hint and the resolution label,
// on the sample map with the fixture day.
class TurnpointsWindowTest : public test::FixtureWindowTest {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void theMapMenuOffersTheTurnpointCommands();
    void aValidTaskOpensTheTaskSettingsWindow();
    void thePointerOverATurnpointShowsItsName();
    void theResolutionLabelShowsTheMapsScale();

  private:
    // Matches the caption exactly, so "…" and "..." are different characters here; returns nullptr
    // when no entry matches.
    QAction* action(const QString& text) {
        for (QAction* a : window_->findChild<QMenu*>("mapMenu")->actions()) {
            if (a->text() == text) {
                return a;
            }
        }
        return nullptr;
    }
};

void TurnpointsWindowTest::init() {
    QVERIFY(openFixtureWindow());
    // Every slot relies on the fixture's fourteen turnpoints being loaded, so a failed load stops
    // each test at its start.
    QCOMPARE(session_->scene().turnpoints().points.size(), std::size_t{14});
}

void TurnpointsWindowTest::cleanup() {
    closeFixtureWindow();
}

void TurnpointsWindowTest::theMapMenuOffersTheTurnpointCommands() {
    for (const char* text : {"Edit Task", "Export Task…", "Import Task…", "Hide Circles",
                             "Load Turnpoints…", "Turnpoint Size...", "Leszno"}) {
        QVERIFY2(action(text) != nullptr, text);
    }
    // The circles command's caption says what choosing it does next.
    auto* circles = window_->findChild<QMenu*>("mapMenu")->findChild<QAction*>("mnuHideCircles");
    QVERIFY(circles != nullptr);
    // Each trigger flips both the scene's and the view's flag, and the caption then names the
    // opposite command.
    circles->trigger();
    QVERIFY(!session_->scene().circlesShown());
    QVERIFY(!session_->view().circlesShown);
    QCOMPARE(circles->text(), QString("Show Circles"));
    circles->trigger();
    QVERIFY(session_->scene().circlesShown());
    QVERIFY(session_->view().circlesShown);
    QCOMPARE(circles->text(), QString("Hide Circles"));

    // The command takes the queued answers in order; only the first, 2, shows in the turnpoint
    // diameter.
    dialogs_->answer("2");
    dialogs_->answer("");
    action("Turnpoint Size...")->trigger();
    QCOMPARE(session_->scene().definition().turnpointDiameter, 2.0f);
}

void TurnpointsWindowTest::aValidTaskOpensTheTaskSettingsWindow() {
    // The task text is answered when the command asks for it, and the form shows it unchanged.
    dialogs_->answer("1-5,2-2,1-1");
    action("Edit Task")->trigger();
    auto* form = window_->findChild<TaskSettingsWindow*>("TaskForm");
    QVERIFY(form != nullptr);
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QString("Task Settings"));
    QCOMPARE(form->findChild<QLineEdit*>("TaskText")->text(), QString("1-5,2-2,1-1"));
    QCOMPARE(form->findChild<QLabel*>("CenterDistance")->text(), QString("27.4"));
    form->close();
    // Closing the form clears the scene's record of it being visible.
    QVERIFY(!session_->scene().taskForm().visible);
}

void TurnpointsWindowTest::thePointerOverATurnpointShowsItsName() {
    auto* map = window_->findChild<QWidget*>("MapArea");
    auto* hint = map->findChild<QLabel*>("cursorReadout");
    QVERIFY(hint != nullptr);
    QVERIFY(!hint->isVisible());
    const MapScene& scene = session_->scene();
    const GeoTransform& t = scene.transform();
    const Turnpoint& airport = scene.turnpoints().points.front();
    // The first turnpoint's place on the map widget: the picture's offset plus the transform's
    // column and row for its coordinates.
    const QPointF over(scene.placement().left + t.column(*airport.lon),
                       scene.placement().top + t.row(*airport.lat));
    // Sends a bare move event straight to the map widget, so the hint updates without a real
    // pointer.
    auto move = [&](QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, map->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(map, &event);
    };
    move(over);
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QString(" MIFFLIN COUNTY AIRPORT "));
    // The hint sits to the right of the pointer by its own height, level with the pointer's top.
    QCOMPARE(hint->x(), static_cast<int>(std::lround(over.x())) + hint->height());
    QCOMPARE(hint->y(), static_cast<int>(std::lround(over.y())));
    // 60 pixels below the turnpoint is far enough off it for the hint to hide.
    move(over + QPointF(0, 60));
    QVERIFY(!hint->isVisible());
}

void TurnpointsWindowTest::theResolutionLabelShowsTheMapsScale() {
    auto* res = window_->findChild<QLabel*>("resolution");
    QVERIFY(res != nullptr);
    // Labelled, and following the zoom: zoomed in, a screen pixel spans less ground.
    QVERIFY2(res->text().contains(" ft/pixel"), qPrintable(res->text()));
    // The number before the first space, such as 120 in "120 ft/pixel".
    const int feet = res->text().section(' ', 0, 0).toInt();
    QVERIFY(feet > 0);
    action("Zoom In")->trigger();
    const int zoomed = res->text().section(' ', 0, 0).toInt();
    QVERIFY2(zoomed > 0 && zoomed < feet, qPrintable(res->text()));
}

QTEST_MAIN(TurnpointsWindowTest)
#include "TurnpointsWindowTest.moc"
