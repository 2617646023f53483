/*
 * Exercises the map options panel as a widget on its own, built over a StatusGrid that reads fixed
 * ideal times, a fixed clock, default run flags and a map definition that init rebuilds before
 * every slot. The grid is given map_ by pointer, so the panel's row and column toggles write
 * straight into the member strings the test then reads. Widgets are found by object name, driven
 * with simulated clicks and keys, and checked against those strings, the grid's view and counters
 * captured in MapOptionsCallbacks lambdas.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/Clock.h"
#include "maps/MapDefinition.h"
#include "retrieval/StatusGrid.h"
#include "ui/MapOptionsPanel.h"

using namespace glidara;

class MapOptionsPanelTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void togglingARowAndAColumnRewritesTheCurrentLook();
    void cellsShowTheGridsViewState();
    void fieldsAndOptionsReportThroughCallbacks();
    void theZuluOffsetFieldOnlyShowsTheOffset();
    void draggingMovesThePanel();

  private:
    IdealTimes times_;
    // Fixed at 05:00 so the grid's view of what is due does not depend on when the test runs.
    FixedClock clock_{DateTime{2008, 6, 14, 5, 0, 0}};
    RunFlags flags_;
    // Handed to the grid by pointer, so edits made through the panel land here.
    MapDefinition map_;
};

void MapOptionsPanelTest::init() {
    // Slots run 1..kTimeSlots inclusive; rows 1 and 2 get 13 * 60 + 30 = 810 minutes (13:30) and
    // 10 * 60 + 30 = 630 minutes (10:30).
    for (int t = 1; t <= kTimeSlots; ++t) {
        times_.minutes[1][t] = 13 * 60 + 30;
        times_.minutes[2][t] = 10 * 60 + 30;
    }
    // Reset each slot, as Qt Test runs init before every slot, so one slot's toggles never leak
    // into the next.
    flags_ = RunFlags{};
    map_ = MapDefinition{};
    map_.regionList = "NE";
    map_.regionIndex = 8;  // last forecast 18Z: columns 1..13
    map_.zuluOffset = -5;
    // Four looks: the first three show all 15 parameter rows and all 16 time columns; the fourth
    // is empty.
    map_.shownParameterRows = {"111111111111111", "111111111111111", "111111111111111", ""};
    map_.shownTimeColumns = {"1111111111111111", "1111111111111111", "1111111111111111", ""};
}

void MapOptionsPanelTest::togglingARowAndAColumnRewritesTheCurrentLook() {
    StatusGrid grid(times_, clock_, flags_);
    grid.setMap(&map_);
    grid.setSelectedDate(DateTime{2008, 6, 14, 0, 0, 0});
    // Look 1 is current, so the toggles rewrite index 1 of each list and leave look 0 untouched,
    // as the later check on index 0 confirms.
    grid.applyLook(1);
    int writes = 0;
    MapOptionsCallbacks callbacks;
    // Counts writes to the definition; one toggle of a row and one of a column must give exactly
    // two.
    callbacks.definitionChanged = [&] { ++writes; };
    MapOptionsPanel panel(grid, callbacks);
    panel.show();

    auto* row3 = panel.findChild<QPushButton*>("hideShowRow3");
    auto* column5 = panel.findChild<QPushButton*>("hideShowColumn5");
    QVERIFY(row3 && column5);
    QCOMPARE(row3->text(), QString("Hide"));
    QTest::mouseClick(row3, Qt::LeftButton);
    QCOMPARE(row3->text(), QString("Show"));
    // Row 3 is the third character: "110111111111111".
    QCOMPARE(QString::fromStdString(map_.shownParameterRows[1]), QString("110111111111111"));
    QTest::mouseClick(column5, Qt::LeftButton);
    QCOMPARE(column5->text(), QString("Show"));
    // The column string comes back 13 characters long, one per column the region's forecasts
    // reach, with the fifth cleared.
    QCOMPARE(QString::fromStdString(map_.shownTimeColumns[1]), QString("1111011111111"));
    QCOMPARE(writes, 2);
    QCOMPARE(QString::fromStdString(map_.shownParameterRows[0]), QString("111111111111111"));
    // Cells are named row_column: hiding row 3 hides timeCell3_1 and hiding column 5 hides
    // timeCell1_5, while timeCell1_4 stays visible.
    QVERIFY(!panel.findChild<QCheckBox*>("timeCell3_1")->isVisible());
    QVERIFY(!panel.findChild<QCheckBox*>("timeCell1_5")->isVisible());
    QVERIFY(panel.findChild<QCheckBox*>("timeCell1_4")->isVisible());
    // Column 14 lies past the 13 the region reaches, so its toggle is disabled.
    QVERIFY(!panel.findChild<QPushButton*>("hideShowColumn14")->isEnabled());
}

void MapOptionsPanelTest::cellsShowTheGridsViewState() {
    StatusGrid grid(times_, clock_, flags_);
    grid.setMap(&map_);
    grid.setSelectedDate(DateTime{2008, 6, 14, 0, 0, 0});
    grid.applyLook(0);
    MapOptionsPanel panel(grid, {});
    panel.show();
    auto* time = panel.findChild<QCheckBox*>("timeCell1_1");
    // Cell 1,1 takes its colour and tooltip from the grid's view; with no data requested its
    // period label says so.
    QCOMPARE(time->palette().color(QPalette::Window), QColor(255, 255, 0));
    QVERIFY(time->toolTip().startsWith("The next shortest forecast period is 9hr"));
    QCOMPARE(panel.findChild<QLabel*>("periodLabel1_1")->toolTip(),
             QString("Data has not been requested yet"));
    QCOMPARE(panel.findChild<QLabel*>("fieldCount")->text(),
             QString("182 Blipmaps in set and 0 downloaded"));
    QCOMPARE(panel.findChild<QPushButton*>("showing0")->palette().color(QPalette::Button),
             QColor(255, 255, 255));
    QCOMPARE(panel.findChild<QPushButton*>("showing1")->palette().color(QPalette::Button),
             QColor(128, 255, 255));

    // After a click on cell 6,2, the panel shows cell 7,2 checked and the grid's view holds mark 1
    // at [7][2], so the click reaches the grid's state.
    panel.findChild<QCheckBox*>("timeCell6_2")->click();
    QVERIFY(panel.findChild<QCheckBox*>("timeCell7_2")->isChecked());
    QCOMPARE(grid.view().cells[7][2].mark, std::int16_t{1});
}

void MapOptionsPanelTest::fieldsAndOptionsReportThroughCallbacks() {
    StatusGrid grid(times_, clock_, flags_);
    int minBef = 0;
    // -1 means addDataChosen has not been called yet.
    int chosen = -1;
    MapOptionsCallbacks callbacks;
    callbacks.addDataChosen = [&](int k) { chosen = k; };
    callbacks.minutesBeforeClicked = [&] { ++minBef; };
    MapOptionsPanel panel(grid, callbacks);
    panel.show();
    // Setting the second parameter from code must not call addDataChosen; only the user's click
    // does.
    panel.setSecondParameter(4);
    QCOMPARE(chosen, -1);
    QVERIFY(panel.findChildren<QRadioButton*>().size() == 16);
    // The panel holds 16 radio buttons; clicking the third reports index 2.
    panel.findChildren<QRadioButton*>().at(2)->click();
    QCOMPARE(chosen, 2);
    // Filling the field from code fires nothing; the mouse click on the field calls
    // minutesBeforeClicked exactly once.
    panel.setMinutesBefore(30);
    auto* field = panel.findChild<QLineEdit*>("minutesBeforeField");
    QCOMPARE(field->text(), QString("30"));
    QTest::mouseClick(field, Qt::LeftButton);
    QCOMPARE(minBef, 1);
}

void MapOptionsPanelTest::theZuluOffsetFieldOnlyShowsTheOffset() {
    StatusGrid grid(times_, clock_, flags_);
    MapOptionsPanel panel(grid, {});
    panel.show();
    auto* field = panel.findChild<QLineEdit*>("zuluOffsetField");
    QVERIFY(field);
    panel.setZuluOffset(-5);
    QCOMPARE(field->text(), QString("-5"));

    // The field is read-only: Backspace and typing leave "-5", and only setZuluOffset changes what
    // it shows.
    QVERIFY(field->isReadOnly());
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, "7");
    QCOMPARE(field->text(), QString("-5"));

    panel.setZuluOffset(-4);
    QCOMPARE(field->text(), QString("-4"));
}

void MapOptionsPanelTest::draggingMovesThePanel() {
    StatusGrid grid(times_, clock_, flags_);
    QWidget window;
    // A parent much larger than the panel, leaving room for the panel to move within it.
    window.resize(1600, 900);
    MapOptionsPanel panel(grid, {}, &window);
    panel.resize(800, 500);
    panel.move(10, 20);
    window.show();
    auto* status = panel.findChild<QLabel*>("statusLine");
    // Press at (2,2) and release at (32,12) give a drag of 30 across and 10 down, taking the panel
    // from (10,20) to (40,30).
    QTest::mousePress(status, Qt::LeftButton, {}, QPoint(2, 2));
    // Built by hand so that its buttons argument carries the left button as held while the mouse
    // moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(32, 12), status->mapToGlobal(QPointF(32, 12)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(status, &move);
    QTest::mouseRelease(status, Qt::LeftButton, {}, QPoint(32, 12));
    QCOMPARE(panel.pos(), QPoint(40, 30));
}

QTEST_MAIN(MapOptionsPanelTest)
#include "MapOptionsPanelTest.moc"
