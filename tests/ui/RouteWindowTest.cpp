/*
 * Exercises the Route Forecast window opened from the map menu over the fixture day, with a task
 * written into the folder before the window opens. open() triggers the menu item and returns the
 * window only if it ended up visible, and cellCentre turns an hour-and-sample cell into chart
 * pixels from the chart's layout. The tests hover and click cells and check the label, the
 * selected hour and the ring drawn on the canvas. They also check that the chart follows a new
 * task, that a typed threshold is kept in the map's view file and converted for metric units, and
 * that a first-start session with no task shows a problem and then forecasts once a task is
 * entered.
 */
#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <cmath>

#include "FixtureDay.h"
#include "FixtureWindow.h"
#include "TempFolder.h"
#include "app/SampleMap.h"
#include "app/Session.h"
#include "common/ScriptedDialogs.h"
#include "display/Task.h"
#include "forecast/ForecastTime.h"
#include "ui/MainWindow.h"
#include "ui/RouteForecastWindow.h"

using namespace glidara;

// "Route Forecast" on the sample map with the fixture day (thermal strength at 17Z, 18Z and
// 19Z) and a task in "Task.txt", as the pilot left it.
class RouteWindowTest : public test::FixtureWindowTest {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void aClickOnACellShowsItsHourAndRingsItsPoint();
    void theWindowFollowsTheTaskAndKeepsThePilotsThreshold();
    void inMetricTheThresholdAndTheValuesAreInMetresPerSecond();
    void fromAFirstStartItAsksForATaskThenForecastsTheSampleDay();

  private:
    RouteForecastWindow* open() {
        auto* item = window_->findChild<QMenu*>("mapMenu")->findChild<QAction*>("mnuRouteForecast");
        if (item == nullptr) {
            return nullptr;
        }
        item->trigger();
        auto* route = window_->findChild<RouteForecastWindow*>("RouteForecast");
        // A window that exists but stayed hidden counts as a failure, just like a missing item.
        return route != nullptr && route->isVisible() ? route : nullptr;
    }
    // The middle of a cell of the chart, in the chart's pixels.
    static QPoint cellCentre(const RouteChartView& chart, RouteCell cell) {
        const RouteChartLayout& l = chart.chartLayout();
        // x is the midpoint of the sample's two column edges and y is the middle of the hour's
        // row. For example, top 10, rowHeight 20 and hour 2 give y = 10 + 2.5 × 20 = 60.
        return QPointF((l.columnEdges[cell.sample] + l.columnEdges[cell.sample + 1]) / 2,
                       l.top + (cell.hour + 0.5) * l.rowHeight)
            .toPoint();
    }
};

void RouteWindowTest::init() {
    // The callback writes the task before the window opens. Its four turnpoints give the three
    // legs checked below.
    QVERIFY(openFixtureWindow([](const std::filesystem::path& folder) {
        QVERIFY(writeTaskFile(folder, "1-5,3-3,7-3,1-1").ok());
    }));
    // Precondition for the later checks: the fixture slot is selected before any cell is clicked.
    QCOMPARE(session_->selection().slot(), test::kFixtureSlot);
}

void RouteWindowTest::cleanup() {
    closeFixtureWindow();
}

void RouteWindowTest::aClickOnACellShowsItsHourAndRingsItsPoint() {
    RouteForecastWindow* route = open();
    QVERIFY(route != nullptr);
    auto* chart = route->findChild<RouteChartView*>("RouteChart");
    QVERIFY(chart != nullptr && chart->isVisible());
    const RouteForecast& f = route->flow().forecast();
    QCOMPARE(f.hours.size(), std::size_t{3});
    QCOMPARE(f.course.legs.size(), std::size_t{3});
    QVERIFY(QTest::qWaitForWindowExposed(route));

    // The pointer over the last hour's cell halfway along the course tells its values.
    const RouteCell cell{2, f.course.samples.size() / 2};
    const QPoint at = cellCentre(*chart, cell);
    // A move with no buttons pressed is sent straight to the chart, so only the hover handling
    // runs and nothing is selected.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), chart->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    const QString told = route->findChild<QLabel*>("RouteCell")->text();
    const std::string local = localTimeLabel(f.hours[2].local);
    QVERIFY2(told.contains(QString::fromStdString(local + " (19Z)")) &&
                 told.contains("Thermal Strength: "),
             qPrintable(told));

    // Nothing is ringed before the click, so the ring found later comes from it.
    QVERIFY(session_->scene().markedPoint() == std::nullopt);
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(session_->selection().slot(), f.hours[2].slot);
    QCOMPARE(session_->selection().bar().timeLabel, local);
    // The point is ringed on the map: its place, and the ring drawn around it.
    const CourseSample& sample = f.course.samples[cell.sample];
    const auto marked = session_->scene().markedPoint();
    QVERIFY(marked.has_value());
    QCOMPARE(marked->first, sample.lat);
    QCOMPARE(marked->second, sample.lon);
    const GeoTransform& t = session_->scene().transform();
    // The ring radius is 1.8 times the pixel width of circleRadiusUnits of longitude at the
    // sample. The pixel that far right of the point, on the same row, must lie on the black ring.
    const double radius =
        1.8 * std::abs(t.column(sample.lon + t.circleRadiusUnits) - t.column(sample.lon));
    const QColor ring =
        canvas_->image().pixelColor(static_cast<int>(std::lround(t.column(sample.lon) + radius)),
                                    static_cast<int>(std::lround(t.row(sample.lat))));
    QCOMPARE(ring, QColor(0, 0, 0));
}

void RouteWindowTest::theWindowFollowsTheTaskAndKeepsThePilotsThreshold() {
    RouteForecastWindow* route = open();
    QVERIFY(route != nullptr);
    // A new task on the map: the window follows it.
    session_->scene().showTask(evaluateTask("1-5,7-3", session_->scene().turnpoints()));
    window_->render();
    QCOMPARE(route->flow().forecast().course.legs.size(), std::size_t{1});

    // The pilot's threshold: typed, it judges the day again and is kept for the map.
    auto* threshold = route->findChild<QDoubleSpinBox*>("RouteThreshold");
    QVERIFY(threshold != nullptr);
    QCOMPARE(threshold->value(), route->flow().defaultThreshold());
    threshold->setFocus();
    threshold->selectAll();
    QTest::keyClicks(threshold, "100");
    QTest::keyClick(threshold, Qt::Key_Return);
    // The typed value becomes the flow's threshold; at 100 all three hours are judged flyable.
    QCOMPARE(route->flow().threshold(), 100.0);
    QVERIFY(route->flow().forecast().flyable.has_value());
    QCOMPARE(route->flow().forecast().flyable->hours, 3);
    QCOMPARE(session_->scene().routeThreshold(), std::optional<double>(100));
    // The threshold is saved to the map's view file as well as the scene, so it survives a
    // restart.
    QVERIFY(dir_->read("Mifflin.view").find("RouteThreshold = 100") != std::string::npos);
}

void RouteWindowTest::inMetricTheThresholdAndTheValuesAreInMetresPerSecond() {
    session_->setUnits(Units::metric());
    window_->render();
    RouteForecastWindow* route = open();
    QVERIFY(route != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(route));
    QVERIFY(route->findChild<QLabel*>("RouteThresholdLabel")->text().contains("(m/s)"));
    auto* threshold = route->findChild<QDoubleSpinBox*>("RouteThreshold");
    // The scale's default in m/s with every decimal the verdict judges and prints it by.
    const double given = route->flow().defaultThreshold();
    const std::string printed = thresholdText(given, Units::metric(), false);
    const auto point = printed.find('.');
    QVERIFY(point != std::string::npos);
    // The spin box shows exactly as many decimals as the printed default has after its point; for
    // example, "0.51" means 2.
    QCOMPARE(threshold->decimals(), static_cast<int>(printed.size() - point - 1));
    QCOMPARE(threshold->value(), thresholdAsShown(given, Units::metric()));

    // Typed in m/s, kept in the unit the day holds.
    threshold->setFocus();
    threshold->selectAll();
    QTest::keyClicks(threshold, "2.5");
    QTest::keyClick(threshold, Qt::Key_Return);
    QVERIFY(session_->scene().routeThreshold().has_value());
    // Kept in the day's unit: 2.5 divided by 0.00508 is about 492.13, compared within 1e-6, while
    // the box still shows 2.5.
    QVERIFY(std::abs(*session_->scene().routeThreshold() - 2.5 / 0.00508) < 1e-6);
    QCOMPARE(threshold->value(), 2.5);

    // The pointer over a cell tells its values in m/s.
    auto* chart = route->findChild<RouteChartView*>("RouteChart");
    const RouteForecast& f = route->flow().forecast();
    const QPoint at = cellCentre(*chart, RouteCell{1, f.course.samples.size() / 2});
    QMouseEvent move(QEvent::MouseMove, QPointF(at), chart->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    const QString told = route->findChild<QLabel*>("RouteCell")->text();
    QVERIFY2(told.contains(" m/s") && !told.contains("fpm") && told.contains("km/h"),
             qPrintable(told));
}

void RouteWindowTest::fromAFirstStartItAsksForATaskThenForecastsTheSampleDay() {
    // The fixture's window is closed first, since this test builds its own folder, session and
    // window.
    closeFixtureWindow();
    // An empty program folder: the first start asks for the account and offers a fetch.
    test::TempFolder dir;
    const std::filesystem::path home = dir / "glidara";
    QVERIFY(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    ScriptedDialogs dialogs;
    FixedClock clock{DateTime{2026, 12, 13, 10, 0, 0}};
    QImageCanvas canvas;
    Session session(home, dialogs, clock, canvas);
    // Answers to the two account prompts that a first start asks, in order.
    dialogs.answer("pilot");
    dialogs.answer("secret");
    QCOMPARE(session.load(), Session::Outcome::Running);
    // Declines the offered fetch, so the window works from the delivered sample day only.
    dialogs.answerYesNo(false);
    MainWindow window(session, canvas, [] {});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    session.activate();

    auto* menu = window.findChild<QMenu*>("mapMenu");
    menu->findChild<QAction*>("mnuRouteForecast")->trigger();
    auto* route = window.findChild<RouteForecastWindow*>("RouteForecast");
    QVERIFY(route != nullptr && route->isVisible());
    auto* problem = route->findChild<QLabel*>("RouteProblem");
    QVERIFY(problem->isVisible());
    // With no task, the window explains the problem instead of drawing a chart.
    QVERIFY2(problem->text().contains("There is no task"), qPrintable(problem->text()));
    QVERIFY(!route->findChild<RouteChartView*>("RouteChart")->isVisible());

    // The pilot enters a task: the window follows it over the delivered sample day.
    dialogs.answer("1-5,3-3,7-3,1-1");
    menu->findChild<QAction*>("mnuEditTask")->trigger();
    QVERIFY(!problem->isVisible());
    QVERIFY(route->findChild<RouteChartView*>("RouteChart")->isVisible());
    const RouteForecast& f = route->flow().forecast();
    QCOMPARE(f.course.legs.size(), std::size_t{3});
    // The delivered sample day gives eight hours, each with a weakest value.
    QCOMPARE(f.hours.size(), std::size_t{8});
    QVERIFY(f.hours.front().weakest.has_value());
    window.close();
}

QTEST_MAIN(RouteWindowTest)
#include "RouteWindowTest.moc"
