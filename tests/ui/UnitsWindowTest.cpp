/*
 * Checks that switching the units preset in the map menu's Units window changes every value shown
 * at once: the drawn circles, the pointer readout, the colour panel's labels, the day summary and
 * the saved settings. middleCircle finds a data point near the canvas centre and turns its
 * coordinates back into widget pixels, and readoutAt sends a pointer move there and reads the
 * Readout label. A value typed in the chosen unit is written back in fpm to the map's scale file.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <numbers>

#include "FixtureWindow.h"
#include "app/Session.h"
#include "common/TextFile.h"
#include "ui/MainWindow.h"
#include "ui/UnitsWindow.h"

using namespace glidara;

// The "Units" window of the map menu, on the sample map with the fixture day.
class UnitsWindowTest : public test::FixtureWindowTest {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void choosingMetricChangesEveryValueShownAtOnce();

  private:
    // The widget that receives pointer moves and shows the picture.
    QWidget* map() { return window_->findChild<QWidget*>("MapArea"); }
    // A data circle near the middle of the picture, where the map area shows it.
    QPoint middleCircle() {
        // Asks the scene for the readout at the canvas centre, then maps that readout's latitude
        // and longitude back through the transform, scaled by the zoom and offset by the picture's
        // placement; returns (0,0) when no readout exists there.
        const MapScene& scene = session_->scene();
        const auto r = scene.readoutAt(canvas_->width() / 2.0, canvas_->height() / 2.0);
        if (!r) {
            return {};
        }
        // The readout holds degrees while the transform's column and row take radians, so 45
        // degrees becomes about 0.785.
        constexpr double kDeg = std::numbers::pi / 180;
        const GeoTransform& t = scene.transform();
        const PicturePlacement at = scene.placement();
        return QPointF(at.left + t.column(r->longitude * kDeg) * scene.zoom(),
                       at.top + t.row(r->latitude * kDeg) * scene.zoom())
            .toPoint();
    }
    QString readoutAt(QPoint at) {
        QMouseEvent event(QEvent::MouseMove, at, map()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(map(), &event);
        return window_->findChild<QLabel*>("Readout")->text();
    }
    // The colour panel holds labels and push buttons under these names; a label is tried first,
    // then a button.
    QString panelText(const char* name) {
        auto* panel = window_->findChild<QWidget*>("slider");
        if (auto* label = panel->findChild<QLabel*>(name)) {
            return label->text();
        }
        return panel->findChild<QPushButton*>(name)->text();
    }
};

void UnitsWindowTest::init() {
    QVERIFY(openFixtureWindow());
}

void UnitsWindowTest::cleanup() {
    closeFixtureWindow();
}

void UnitsWindowTest::choosingMetricChangesEveryValueShownAtOnce() {
    QTest::mouseClick(window_->findChild<QPushButton*>("colorsButton"), Qt::LeftButton);
    QVERIFY(window_->findChild<QWidget*>("slider")->isVisible());
    QCOMPARE(panelText("unit"), QString("fpm"));
    const QPoint circle = middleCircle();
    QVERIFY2(readoutAt(circle).contains(" fpm"), qPrintable(readoutAt(circle)));
    // Kept to prove the circles are redrawn once the units change.
    const QImage before = canvas_->composed();

    auto* menu = window_->findChild<QMenu*>("mapMenu");
    menu->findChild<QAction*>("mnuUnits")->trigger();
    auto* units = window_->findChild<UnitsWindow*>("Units");
    QVERIFY(units != nullptr && units->isVisible());
    auto* preset = units->findChild<QComboBox*>("UnitsPreset");
    QCOMPARE(preset->currentText(), QString("As delivered"));
    preset->setFocus();
    // Down moves the preset from "As delivered" to the next entry, "Metric", which applies at once
    // without a confirm.
    QTest::keyClick(preset, Qt::Key_Down);
    QCOMPARE(preset->currentText(), QString("Metric"));
    QCOMPARE(units->findChild<QComboBox*>("SpeedUnit")->currentText(), QString("km/h"));

    // The circles, the readout, the panel's labels and the day summary follow at once.
    QVERIFY(canvas_->composed() != before);
    const QString readout = readoutAt(circle);
    QVERIFY2(readout.contains(QRegularExpression("Thermal Strength -?\\d+\\.\\d m/s")) &&
                 readout.contains(" km/h from "),
             qPrintable(readout));
    QCOMPARE(panelText("unit"), QString("m/s"));
    QVERIFY2(panelText("maxLabel").contains('.'), qPrintable(panelText("maxLabel")));
    const QString summary = window_->findChild<QPushButton*>("DaySummary")->text();
    QVERIFY2(summary.contains(" m/s at "), qPrintable(summary));
    const auto ini = readTextLines(dir_->path() / "program.ini");
    // The unit is written to program.ini right away, before the window closes.
    QVERIFY(ini && std::find(ini->begin(), ini->end(), "VerticalSpeedUnit = m/s") != ini->end());

    // A pointer typed in m/s is kept in fpm in the map's scales once saved.
    dialogs_->answer("2.5");
    QTest::mouseClick(
        window_->findChild<QWidget*>("slider")->findChild<QPushButton*>("pointerValue2"),
        Qt::LeftButton);
    QCOMPARE(panelText("pointerValue2"), QString("2.5"));
    // The yes for the question about saving the changed scheme that hiding the panel asks.
    dialogs_->answerYesNo(true);  // save the changed scheme
    QTest::mouseClick(window_->findChild<QPushButton*>("hidePanel"), Qt::LeftButton);
    const auto sca = readTextLines(dir_->path() / (session_->scene().mapName() + ".sca"));
    QVERIFY(sca && !sca->empty());
    // 2.5 m/s divided by 0.00508 m/s per fpm gives about 492.1, stored as 492 followed by a letter
    // between tabs.
    QVERIFY2(QString::fromStdString(sca->front()).contains(QRegularExpression("\t492[A-Z]\t")),
             sca->front().c_str());

    // Back to "As delivered": the texts are today's again.
    QTest::keyClick(preset, Qt::Key_Up);
    QCOMPARE(preset->currentText(), QString("As delivered"));
    QVERIFY2(readoutAt(circle).contains(" fpm"), qPrintable(readoutAt(circle)));
}

QTEST_MAIN(UnitsWindowTest)
#include "UnitsWindowTest.moc"
