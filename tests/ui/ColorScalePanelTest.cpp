/*
 * Drives a ColorScalePanel on top of a ScaleEditor and ScaleSchemes that are loaded from a
 * temporary folder. The tests send mouse events and check the caption, the pointer value buttons,
 * the colour palette and the scale file on disk. init builds the chain in order: folder, dialogs,
 * schemes, editor, panel. Each object takes a reference to an earlier one, and cleanup tears them
 * down in reverse. Two counters record how often the editor asks the map to redraw and how often
 * the panel asks to be rendered again. Scripted dialogs supply the values a pilot would type.
 */
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "TempFolder.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"
#include "display/ScaleEditor.h"
#include "ui/ColorScalePanel.h"

using namespace glidara;

namespace {

// Builds a table of 15 identical tab-separated rows with CRLF endings; both scale files in init
// are written from it, so the loaded scheme starts out the same as the defaults.
std::string defaultsText() {
    std::string text;
    for (int p = 1; p <= 15; ++p) {
        text += "Label\tweak\tgood\tstrong\t\tMinB\tLinear\tMiddleG\tLinear\tMaxR\r\n";
    }
    return text;
}

}  // namespace

class ColorScalePanelTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void draggingAMarkerRedrawsTheMap();
    void typingAValueAndPickingAColour();
    void theHideButtonHidesThePanel();
    void theColorBlindButtonSavesTheSafeScale();

  private:
    QPoint markerPoint(int pointer) const;

    std::unique_ptr<test::TempFolder> dir_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<ScaleSchemes> schemes_;
    std::unique_ptr<ScaleEditor> editor_;
    std::unique_ptr<ColorScalePanel> panel_;
    // Both counters are reset in init, so each test counts only the redraws and renders its own
    // actions cause.
    int redraws_ = 0;
    int renders_ = 0;
};

void ColorScalePanelTest::init() {
    dir_ = std::make_unique<test::TempFolder>();
    dir_->write("default scales.sca", defaultsText());
    dir_->write("Ridge.sca", defaultsText());
    dialogs_ = std::make_unique<ScriptedDialogs>();
    schemes_ = std::make_unique<ScaleSchemes>(*dialogs_);
    schemes_->loadScaleTable(dir_->path(), "Ridge");
    schemes_->setParameter(1);
    schemes_->prepareScale(0, 100);
    editor_ = std::make_unique<ScaleEditor>(*schemes_, *dialogs_);
    redraws_ = 0;
    renders_ = 0;
    // The map's redraw: the plot prepares the scale again and the panel follows.
    editor_->setRedrawData([this] {
        ++redraws_;
        schemes_->prepareScale(0, 100);
        editor_->refresh();
    });
    editor_->setDataLabels(1, "Thermal Strength", 0);
    editor_->show();
    panel_ = std::make_unique<ColorScalePanel>(*editor_, [this] { ++renders_; });
    // The first render lays out the buttons and markers that the tests look up by name and
    // position.
    panel_->render();
}

// The objects are destroyed in reverse order of creation, so no object outlives one it holds a
// reference to.
void ColorScalePanelTest::cleanup() {
    panel_.reset();
    editor_.reset();
    schemes_.reset();
    dialogs_.reset();
    dir_.reset();
}

// Maps a 1-based pointer number to a panel point halfway down that marker. markerX is an offset
// from the bar's left edge, so pointer 2 reads markerX[1].
QPoint ColorScalePanelTest::markerPoint(int pointer) const {
    const double x = editor_->view().markerX[static_cast<std::size_t>(pointer - 1)];
    return QPoint(ScaleEditorLayout::kBarLeft + static_cast<int>(x),
                  ScaleEditorLayout::kMarkerTop + ScaleEditorLayout::kMarkerHeight / 2);
}

void ColorScalePanelTest::draggingAMarkerRedrawsTheMap() {
    QVERIFY(panel_->isVisible());
    auto* caption = panel_->findChild<QLabel*>("caption");
    QCOMPARE(caption->text(), QStringLiteral(" Dr. Tarvels Default Color Scheme "
                                             "(Please adjust pointers to suit)"));
    auto* middleValue = panel_->findChild<QPushButton*>("pointerValue2");
    QCOMPARE(middleValue->text(), QStringLiteral("Middle"));

    const QPoint from = markerPoint(2);
    QTest::mousePress(panel_.get(), Qt::LeftButton, Qt::NoModifier, from);
    // The move is built by hand with LeftButton held in the buttons argument, so the panel treats
    // it as a drag rather than a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(-21, 0)),
                     panel_->mapToGlobal(QPointF(from + QPoint(-21, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel_.get(), &move);
    QCOMPARE(middleValue->text(), QStringLiteral("39"));  // 79 of 200 on 0..100, rounded down
    QTest::mouseRelease(panel_.get(), Qt::LeftButton, Qt::NoModifier, from + QPoint(-21, 0));

    // The release ends the drag and causes exactly one redraw. After it, the scale's middle holds
    // the dragged value, and the caption shows that the scheme has unsaved changes.
    QCOMPARE(redraws_, 1);
    QCOMPARE(schemes_->scale().mid(), 39.0);
    QCOMPARE(caption->text(), QStringLiteral(" Unsaved User Defined Color Scheme "));
    QVERIFY(panel_->findChild<QPushButton*>("revertToDefault")->isEnabled());
    QVERIFY(!panel_->findChild<QPushButton*>("revertToUnsavedUser")->isEnabled());
}

void ColorScalePanelTest::typingAValueAndPickingAColour() {
    auto* caption = panel_->findChild<QLabel*>("caption");
    // The queued answer is used by the value prompt that the click on pointerValue1 opens.
    dialogs_->answer("20");
    QTest::mouseClick(panel_->findChild<QPushButton*>("pointerValue1"), Qt::LeftButton);
    QCOMPARE(panel_->findChild<QPushButton*>("pointerValue1")->text(), QStringLiteral("20"));
    QCOMPARE(schemes_->scale().min(), 20.0);
    QCOMPARE(redraws_, 1);

    auto* palette = panel_->findChild<QFrame*>("Colors");
    QVERIFY(!palette->isVisible());
    // A right click on the third marker opens the palette. Picking a box closes the palette and
    // rewrites that pointer's colour and definition.
    QTest::mouseClick(panel_.get(), Qt::RightButton, Qt::NoModifier, markerPoint(3));
    QVERIFY(palette->isVisible());
    QTest::mouseClick(panel_->findChild<QPushButton*>("YellowBox"), Qt::LeftButton);
    QVERIFY(!palette->isVisible());
    QCOMPARE(schemes_->scale().definition().pointers[2], std::string("MaxY"));
    QCOMPARE(schemes_->scale().colors()[2], (Rgb{255, 255, 0}));
    QCOMPARE(redraws_, 2);
    QCOMPARE(caption->text(), QStringLiteral(" Unsaved User Defined Color Scheme "));
    // Only a lower bound is checked, because the panel may render more than once for each change.
    QVERIFY(renders_ >= 2);
    QVERIFY(dialogs_->allAnswersUsed());
}

void ColorScalePanelTest::theHideButtonHidesThePanel() {
    QTest::mouseClick(panel_->findChild<QPushButton*>("hidePanel"), Qt::LeftButton);
    QVERIFY(!panel_->isVisible());
    QCOMPARE(editor_->view().toggleCaption, std::string("Show Colors"));
}

void ColorScalePanelTest::theColorBlindButtonSavesTheSafeScale() {
    auto* button = panel_->findChild<QPushButton*>("colorBlindSafe");
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QVERIFY(!button->toolTip().isEmpty());
    // The button's bottom edge must lie inside the panel, so it is not clipped.
    QVERIFY(button->geometry().bottom() < panel_->height());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(panel_->findChild<QLabel*>("caption")->text(),
             QStringLiteral(" User Defined Color Scheme "));
    QVERIFY((editor_->view().markerColors[1] == Rgb{255, 0, 255}));
    QVERIFY(redraws_ >= 1);
    QVERIFY(renders_ >= 1);
    // Saving rewrites the table file loaded in init, so its first row now names the safe scale's
    // pointer colours.
    const auto lines = readTextLines(dir_->path() / "Ridge.sca");
    QVERIFY(lines && !lines->empty());
    QVERIFY(lines->front().find("MinB\tLinear\tMiddleM\tLinear\tMaxY") != std::string::npos);
}

QTEST_MAIN(ColorScalePanelTest)
#include "ColorScalePanelTest.moc"
