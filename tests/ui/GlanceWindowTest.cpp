/*
 * Exercises the main window on the fixture day, using window_, session_, canvas_ and dir_ from the
 * FixtureWindowTest base. It covers the readout on hover, the values pinned by a click, the hour
 * slider and animation timer, wheel zoom and the fit and actual-size actions, dragging and Home,
 * and the overlay opacity. Helpers translate between grid points, picture pixels and map-area
 * positions. middlePoint asks the scene for the grid point at the picture centre, onScreen applies
 * the scene's placement and zoom, and moveTo sends a hover move. Several tests also check files:
 * looking around leaves the folder unchanged, while changing opacity writes a view file.
 */
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <map>
#include <memory>

#include "FixtureDay.h"
#include "FixtureWindow.h"
#include "TempFolder.h"
#include "app/Session.h"
#include "common/Clock.h"
#include "common/ScriptedDialogs.h"
#include "display/qt/QImageCanvas.h"
#include "forecast/ForecastTime.h"
#include "ui/MainWindow.h"

using namespace glidara;

namespace {

// Converts degrees to radians: readouts give latitude and longitude in degrees, while the
// transform's column and row take radians.
constexpr double kDeg = 3.14159265358979323846 / 180;

// Every file of a folder tree with its size and modification time.
std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> filesOf(
    const std::filesystem::path& folder) {
    // Keying by path string lets two snapshots be compared with ==. Any added or removed file, or
    // any change in size or write time, makes them differ.
    std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
        }
    }
    return files;
}

}  // namespace

// Reading the day at a glance on the sample map with the fixture day: the value under the
// pointer, the hour slider and its animation, zoom and the overlay opacity.
class GlanceWindowTest : public test::FixtureWindowTest {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void hoverOverACircleShowsItsValueAndUnit();
    void aClickPinsEveryParameterAtThePoint();
    void theSliderAndPlayStepThroughTheHeldHoursAndStopAtPause();
    void zoomKeepsThePointUnderThePointerFixed();
    void theDraggedMapStaysInViewAndHomeCentresIt();
    void halfOpacityBlendsACircleWithTheMapUnderIt();

  private:
    // Finds a map-menu action by object name; returns null if there is no such action.
    QAction* action(const char* name) {
        return window_->findChild<QMenu*>("mapMenu")->findChild<QAction*>(name);
    }
    QWidget* map() { return window_->findChild<QWidget*>("MapArea"); }
    // The grid point nearest the middle of the picture, where it lies in the picture and the
    // value the day holds there.
    struct Point {
        QPointF pixel;
        int value;
    };
    // If the scene finds no grid point at the centre, an empty Point comes back whose value is
    // zero, which the hover test rejects. Otherwise the value is read from the day's grid at the
    // currently selected slot.
    Point middlePoint() {
        const MapScene& scene = session_->scene();
        const auto r = scene.readoutAt(canvas_->width() / 2.0, canvas_->height() / 2.0);
        if (!r) {
            return {};
        }
        const GeoTransform& t = scene.transform();
        const int slot = session_->selection().slot();
        // The readout's longitude gives the picture column and its latitude the row, each
        // converted to radians first.
        return {QPointF(t.column(r->longitude * kDeg), t.row(r->latitude * kDeg)),
                session_->scene().day().grid.at(1, slot, r->column, r->row)};
    }
    // Where a picture pixel lies in the map area.
    QPointF onScreen(QPointF pixel) {
        // Scales the picture pixel by zoom and adds the placement offset. For example, pixel (100,
        // 50) at zoom 2 with placement (10, 20) lands at (210, 120).
        const PicturePlacement at = session_->scene().placement();
        const double zoom = session_->scene().zoom();
        return {at.left + pixel.x() * zoom, at.top + pixel.y() * zoom};
    }
    void moveTo(QPointF at) {
        // No button is held, so the map treats this as a hover, not a drag.
        QMouseEvent event(QEvent::MouseMove, at, map()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(map(), &event);
    }
};

void GlanceWindowTest::init() {
    // A failure here ends the test before any check uses an unopened window.
    QVERIFY(openFixtureWindow());
    QCOMPARE(session_->selection().bar().parameterLabel, std::string("Thermal Strength"));
    QCOMPARE(session_->selection().slot(), test::kFixtureSlot);
}

void GlanceWindowTest::cleanup() {
    closeFixtureWindow();
}

void GlanceWindowTest::hoverOverACircleShowsItsValueAndUnit() {
    auto* readout = window_->findChild<QLabel*>("Readout");
    QVERIFY(readout != nullptr);
    const Point point = middlePoint();
    QVERIFY(point.value != 0);
    moveTo(onScreen(point.pixel));
    const QString shown = readout->text();
    QVERIFY2(shown.startsWith(QString("Thermal Strength %1 fpm").arg(point.value)),
             qPrintable(shown));
    // Works out the local label with the same functions the window uses, from hour 18 and the
    // map's Zulu offset, so the check holds whatever the offset is.
    const std::string local =
        localTimeLabel(localHourOf(18, session_->scene().definition().zuluOffset));
    QVERIFY2(shown.contains(QString::fromStdString(local + " local, 18Z")) &&
                 shown.contains("12hr forecast"),
             qPrintable(shown));
    QVERIFY2(shown.contains(" kt from "), qPrintable(shown));  // the fixture day holds wind
    // Off the picture nothing is read.
    moveTo(onScreen(QPointF(-40, -40)));
    QCOMPARE(readout->text(), QString());
}

void GlanceWindowTest::aClickPinsEveryParameterAtThePoint() {
    auto* panel = map()->findChild<QWidget*>("PointPanel");
    QVERIFY(panel != nullptr);
    QVERIFY(!panel->isVisible());
    const Point point = middlePoint();
    QTest::mouseClick(map(), Qt::LeftButton, Qt::NoModifier, onScreen(point.pixel).toPoint());
    QVERIFY(panel->isVisible());
    const QString values = panel->findChild<QLabel*>("PointValues")->text();
    // The label holds 4 + 15 lines separated by newlines, so it has one newline fewer than lines.
    QCOMPARE(values.count('\n'), 4 + 15 - 1);
    QVERIFY2(values.contains(QString("Thermal Strength: %1 fpm").arg(point.value)),
             qPrintable(values));
    // An en dash stands for a parameter that has no value at the point.
    QVERIFY2(values.contains(QString::fromUtf8("BL Top: \u2013")), qPrintable(values));
    QVERIFY2(values.contains(QRegularExpression("Cumulus Cloudbase: \\d+ ftMSL")),
             qPrintable(values));
    // The pinned values follow the hour shown: the fixture day holds cloudbase at 18Z only.
    session_->keyDown(Key::Right);
    QCOMPARE(session_->selection().slot(), test::kFixtureSlot + 1);
    QVERIFY(panel->findChild<QLabel*>("PointValues")
                ->text()
                .contains(QString::fromUtf8("Cumulus Cloudbase: \u2013")));
}

void GlanceWindowTest::theSliderAndPlayStepThroughTheHeldHoursAndStopAtPause() {
    auto* slider = window_->findChild<QSlider*>("HourSlider");
    auto* play = window_->findChild<QPushButton*>("PlayPause");
    auto* timer = window_->findChild<QTimer*>("AnimationTimer");
    QVERIFY(slider && play && timer);
    SelectionFlow& selection = session_->selection();
    // With three held hours the slider runs from 0 to 2.
    QCOMPARE(selection.heldHourCount(), std::size_t{3});
    QCOMPARE(slider->maximum(), 2);

    // The slider, the arrows and the time list move together.
    slider->setValue(0);
    QCOMPARE(selection.shownHourIndex(), std::optional<std::size_t>(0));
    QCOMPARE(selection.bar().timeLabel, selection.bar().times[0]);
    session_->keyDown(Key::Right);
    QCOMPARE(slider->value(), 1);

    const auto before = filesOf(dir_->path());
    std::vector<int> shown;
    std::vector<int> slots;
    // Records the slider value and slot on each timeout. The lambda captures locals by reference,
    // which is why it is disconnected before the test returns.
    const auto recording = connect(timer, &QTimer::timeout, this, [&] {
        shown.push_back(slider->value());
        slots.push_back(selection.slot());
    });
    QCOMPARE(play->text(), QString("Play"));
    play->click();
    QCOMPARE(play->text(), QString("Pause"));
    QVERIFY(timer->isActive());
    // The interval is shortened after Play so the wait below sees four ticks quickly.
    timer->setInterval(10);
    QTRY_VERIFY(shown.size() >= 4);
    // On from the hour shown, after the last hour the first again.
    QCOMPARE(std::vector<int>(shown.begin(), shown.begin() + 4), (std::vector<int>{2, 0, 1, 2}));
    // Indices 0, 1 and 2 match slots kFixtureSlot - 1, kFixtureSlot and kFixtureSlot + 1. This
    // follows from the Right step from index 0 to 1 and the one from kFixtureSlot to kFixtureSlot
    // + 1 in the pin test.
    QCOMPARE(std::vector<int>(slots.begin(), slots.begin() + 4),
             (std::vector<int>{test::kFixtureSlot + 1, test::kFixtureSlot - 1, test::kFixtureSlot,
                               test::kFixtureSlot + 1}));

    // Space pauses as the button does; the hour then stays.
    session_->keyDown(Key::Space);
    QCOMPARE(play->text(), QString("Play"));
    QVERIFY(!timer->isActive());
    // The hour at the pause is kept, and waiting 100 ms, many 10 ms intervals, shows that no later
    // tick moves it.
    const std::size_t stopped = *selection.shownHourIndex();
    QTest::qWait(100);
    QCOMPARE(*selection.shownHourIndex(), stopped);
    QCOMPARE(slider->value(), static_cast<int>(stopped));
    disconnect(recording);
    // Playing wrote nothing.
    QVERIFY(filesOf(dir_->path()) == before);
}

void GlanceWindowTest::zoomKeepsThePointUnderThePointerFixed() {
    const MapScene& scene = session_->scene();
    // pictureUnder turns the fixed pointer into a picture coordinate by removing the placement
    // offset and dividing by zoom; zooming about the pointer must leave this unchanged.
    const QPointF pointer(300, 250);
    auto pictureUnder = [&] {
        return (pointer - QPointF(scene.placement().left, scene.placement().top)) / scene.zoom();
    };
    const QPointF before = pictureUnder();
    const std::string definition = dir_->read("Mifflin.ini");
    QVERIFY(!definition.empty());
    auto wheel = [&](int delta) {
        QWheelEvent event(pointer, map()->mapToGlobal(pointer), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(map(), &event);
    };
    wheel(120);
    // One notch up from 1.0 gives 1.25. Ten more notches stop at 4.0 and twenty down stop at 0.25,
    // so zoom holds within those limits.
    QCOMPARE(scene.zoom(), 1.25);
    // Uses a tolerance rather than equality, because the placement is recomputed in floating
    // point.
    QVERIFY(std::abs(pictureUnder().x() - before.x()) < 1e-9);
    QVERIFY(std::abs(pictureUnder().y() - before.y()) < 1e-9);
    for (int i = 0; i < 10; ++i) {
        wheel(120);
    }
    QCOMPARE(scene.zoom(), 4.0);
    for (int i = 0; i < 20; ++i) {
        wheel(-120);
    }
    QCOMPARE(scene.zoom(), 0.25);

    action("FitToWindow")->trigger();
    const double fitted = scene.zoom();
    // Fitting keeps the whole picture inside the map area and fills it, within a pixel, along at
    // least one side.
    QVERIFY(canvas_->width() * fitted <= map()->width() + 1e-9);
    QVERIFY(canvas_->height() * fitted <= map()->height() + 1e-9);
    QVERIFY(std::abs(canvas_->width() * fitted - map()->width()) < 1 ||
            std::abs(canvas_->height() * fitted - map()->height()) < 1);
    action("ActualSize")->trigger();
    QCOMPARE(scene.zoom(), 1.0);
    // Zoom is a way of looking only: the map definition is left as it was.
    QCOMPARE(dir_->read("Mifflin.ini"), definition);
}

void GlanceWindowTest::theDraggedMapStaysInViewAndHomeCentresIt() {
    const MapScene& scene = session_->scene();
    const QPoint from(400, 300);
    QTest::mousePress(map(), Qt::LeftButton, Qt::NoModifier, from);
    // Ten large steps drag the picture far up and to the left, well past the edge, so the scene
    // must clamp the placement.
    for (int step = 1; step <= 10; ++step) {
        const QPointF at = QPointF(from) + QPointF(-600 * step, -400 * step);
        QMouseEvent event(QEvent::MouseMove, at, map()->mapToGlobal(at), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(map(), &event);
    }
    QTest::mouseRelease(map(), Qt::LeftButton, Qt::NoModifier, from + QPoint(-6000, -4000));
    // A quarter of the picture's width and height stays in the map area.
    QVERIFY(scene.placement().left + canvas_->width() * 0.75 >= -1e-9);
    QVERIFY(scene.placement().top + canvas_->height() * 0.75 >= -1e-9);
    // The dragged left edge is also stored in the map definition, as a float.
    QCOMPARE(scene.definition().pictureX, static_cast<float>(scene.placement().left));

    // The Home key only reaches an active window, so activation is awaited first.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_.get(), Qt::Key_Home);
    // Home centres the picture: for example, an 800-wide area and a 600-wide picture give a left
    // edge of 100.
    QCOMPARE(scene.placement().left, (map()->width() - canvas_->width()) / 2.0);
    QCOMPARE(scene.placement().top, (map()->height() - canvas_->height()) / 2.0);
    QCOMPARE(scene.definition().pictureY, static_cast<float>(scene.placement().top));
}

void GlanceWindowTest::halfOpacityBlendsACircleWithTheMapUnderIt() {
    const MapScene& scene = session_->scene();
    const Point point = middlePoint();
    // Converts the circle radius from the transform's units to pixels by dividing by the longitude
    // per pixel.
    const double radius = scene.transform().circleRadiusUnits / scene.transform().lonPerPixel;
    // Inside the circle, below its value text.
    const double below = std::max(8.0, radius * 0.6);
    // Keeps the sampled pixel at least 2 pixels inside the edge, so it shows the circle's colour
    // and not its outline or the map.
    QVERIFY(below < radius - 2);
    const QPoint inside = (point.pixel + QPointF(0, below)).toPoint();
    // Before the change the circle is drawn opaque, in exactly the colour the scale gives its
    // value.
    const Rgb circle = *session_->scene().schemes().colorOf(point.value);
    QCOMPARE(canvas_->pixel(inside.x(), inside.y()), circle);

    QAction* half = nullptr;
    // Finds the 50 % level by its label in the opacity menu.
    for (QAction* level : window_->findChild<QMenu*>("OverlayOpacity")->actions()) {
        if (level->text() == "50 %") {
            half = level;
        }
    }
    QVERIFY(half != nullptr);
    half->trigger();
    QCOMPARE(scene.opacity(), 50);
    QVERIFY(half->isChecked());
    // Unlike zoom, changing the opacity writes a view file to the program folder.
    QVERIFY(std::filesystem::exists(dir_->path() / "Mifflin.view"));

    // The map bitmap in the folder is what lies under the overlay at the sampled pixel.
    const QImage map(QString::fromStdString((dir_->path() / "Mifflin.bmp").string()));
    const QRgb under = map.pixel(inside);
    const Rgb blended = canvas_->pixel(inside.x(), inside.y());
    // At 50 % each channel should be the mean of the circle and the map, within 2 for rounding.
    // For example, circle red 255 over map red 100 gives 177.5, so 176 to 179 pass.
    auto near = [](int got, int a, int b) { return std::abs(got - (a + b) / 2.0) <= 2; };
    QVERIFY2(near(blended.red, circle.red, qRed(under)) &&
                 near(blended.green, circle.green, qGreen(under)) &&
                 near(blended.blue, circle.blue, qBlue(under)),
             qPrintable(QString("%1 %2 %3").arg(blended.red).arg(blended.green).arg(blended.blue)));
}

QTEST_MAIN(GlanceWindowTest)
#include "GlanceWindowTest.moc"
