/*
 * Drives the main window on the fixture day through Qt Test the way a pilot would, each slot
 * checking one behaviour from click to result. init opens a fresh fixture window and clears the
 * scripted dialog answers before every slot, and cleanup closes it, so no slot sees another's
 * panels, settings or queued answers. Answers to the dialogs the window will ask are queued on
 * dialogs_ before the click or menu action that asks them, and the messages and questions shown
 * are read back afterwards. The private helpers find menu actions and buttons by name, and make
 * list choices and pointer entries by clicking rather than by calling the code directly.
 */
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "FixtureWindow.h"
#include "app/SettingsFile.h"
#include "common/FileLookup.h"
#include "common/TextFile.h"
#include "display/PointReadout.h"
#include "display/ScaleEditor.h"
#include "display/ScaleLegend.h"
#include "display/Task.h"
#include "forecast/DayStore.h"
#include "ui/ChildWindow.h"
#include "ui/ColorScalePanel.h"
#include "ui/HelpWindow.h"
#include "ui/MapOptionsPanel.h"
#include "ui/TaskSettingsWindow.h"
#include "ui/ToolkitSettings.h"
#include "ui/TopRow.h"

using namespace glidara;

namespace {

namespace fs = std::filesystem;

// A mouse move with the left button held, sent where a drag would send it.
void dragTo(QWidget* widget, QPoint at) {
    // The changed-button argument is NoButton because a move changes no button; the held left
    // button goes in the buttons mask, which drag handlers read. The global point is derived from
    // the local one so both positions agree.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // Sent synchronously rather than posted, so the widget has already moved before the test's
    // next step reads its geometry.
    QApplication::sendEvent(widget, &move);
}

}  // namespace

// The main window as a pilot uses it on the sample map with the fixture day: what is saved,
// dragged, read, remembered and asked.
class WindowUseTest : public test::FixtureWindowTest {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test runs init before every test slot and cleanup after it, so each slot starts from a
    // newly opened fixture window.
    void init();
    void cleanup();
    void aSavedPictureNeverReplacesTheProgramsFiles();
    void aSavedPictureSaysWhatItShows();
    void draggingAPanelMovesOnlyThePanel();
    void theUnitShownIsThatOfTheValuesHeld();
    void eachPointerLabelOpensItsOwnPointer();
    void theReadoutFollowsTheHourShown();
    void cancellingAnInvalidTaskKeepsTheTaskShown();
    void unsavedColourEditsAreOfferedBeforeTheyAreLost();
    void theParameterLastShownIsShownAtTheNextStart();
    void theManualNamesEveryMenuCommandAndTopRowControl();
    void theFileChoosersHistoryStaysInTheProgramFolder();
    void aChildWindowOpensOverItsOwnerWholeOnTheScreen();
    void childWindowsOpenOverTheMainWindow();
    void theStatusGridIsWholeInALargeWindow();
    void theRowNamesStayInSightWhileTheHoursScroll();
    void theTopRowNeitherOverlapsNorCutsInANarrowWindow();

  private:
    // Searches every descendant of the main window by object name and returns null when none
    // matches.
    QPushButton* button(const char* name) const { return window_->findChild<QPushButton*>(name); }
    QAction* menuAction(const QString& text) const {
        // Only the map menu's top-level actions are searched, not its submenus, and the caption
        // must match exactly; null when no action has it.
        for (QAction* a : window_->findChild<QMenu*>("mapMenu")->actions()) {
            if (a->text() == text) {
                return a;
            }
        }
        return nullptr;
    }
    // Picks an entry of a choice's list as the pilot does: the label, then the entry.
    void choose(const char* label, const char* list, const QString& entry) {
        // The label button opens the list first. The entry is then clicked at the centre of its
        // visual rect on the viewport, because item clicks are handled by the viewport and not by
        // the list widget itself.
        QTest::mouseClick(button(label), Qt::LeftButton);
        auto* items = window_->findChild<QListWidget*>(list);
        const auto found = items->findItems(entry, Qt::MatchExactly);
        // On a missing entry this fails with the entry text as the message; QVERIFY2 returns from
        // this helper only, so the calling slot goes on.
        QVERIFY2(!found.isEmpty(), qPrintable(entry));
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                          items->visualItemRect(found.front()).center());
    }
    // Brings up the colour-scale panel with the top row's button.
    ColorScalePanel* colourPanel() {
        // The colour-scale panel's object name is "slider". The button is clicked only while the
        // panel is hidden, so calling this again on a panel that is already up presses nothing.
        auto* panel = window_->findChild<ColorScalePanel*>("slider");
        if (!panel->isVisible()) {
            QTest::mouseClick(button("colorsButton"), Qt::LeftButton);
        }
        return panel;
    }
    // Types a pointer's value as the pilot does: a click on its label, then the answer.
    void typePointer(int pointer, const std::string& value) {
        // The answer must be queued before the click, because the click is what asks for the
        // value.
        dialogs_->answer(value);
        // Labels are named pointerValue1, pointerValue2 and so on, one per pointer.
        QTest::mouseClick(
            colourPanel()->findChild<QPushButton*>(QString("pointerValue%1").arg(pointer)),
            Qt::LeftButton);
    }
};

void WindowUseTest::init() {
    // If the window fails to open, the slot fails at its start.
    QVERIFY(openFixtureWindow());
    // Drops any answers or messages left over from opening, so each slot counts only its own
    // dialogs.
    dialogs_->clear();
}

void WindowUseTest::cleanup() {
    closeFixtureWindow();
}

void WindowUseTest::aSavedPictureNeverReplacesTheProgramsFiles() {
    QAction* save = menuAction("Save Current display to a BMP file");
    QVERIFY(save != nullptr);
    // findNoCase finds the store folder whatever its letter case; the first .blp file listed in it
    // stands for the day's data file.
    const std::string store = listFiles(findNoCase(dir_->path(), kStoreFolder), "*.blp").front();
    const std::string owned[] = {
        "Mifflin.bmp", "MIFFLIN.BMP", "Mifflin.ini", "Mifflin.sca",
        "Mifflin.bin", "RUC20.bin",   "program.ini", std::string(kStoreFolder) + "/" + store};
    for (const std::string& name : owned) {
        const fs::path file = findNoCase(dir_->path(), name);
        // A file that cannot be read compares as an empty string both before and after, so only
        // the content is compared.
        const std::string before = readWholeFile(file).value_or("");
        // Cleared on each pass so that the single-message check counts only this name's save.
        dialogs_->clear();
        dialogs_->answer(file.string());
        save->trigger();
        QVERIFY2(dialogs_->messages().size() == 1, name.c_str());
        QVERIFY2(dialogs_->messages()[0].find("is not replaced") != std::string::npos,
                 name.c_str());
        QVERIFY2(readWholeFile(file).value_or("") == before, name.c_str());
    }
}

void WindowUseTest::aSavedPictureSaysWhatItShows() {
    // A .png name is given even though the caption says BMP, and the result is loaded as PNG, so
    // the picture is expected in the format of the chosen name.
    const fs::path file = dir_->path() / "Print.png";
    dialogs_->answer(file.string());
    menuAction("Save Current display to a BMP file")->trigger();
    // No message means the save was not refused.
    QVERIFY(dialogs_->messages().empty());
    const QImage saved(QString::fromStdString(file.string()), "PNG");
    QVERIFY(!saved.isNull());
    const QImage map = canvas_->composed();
    // The picture has the composed map's width and is taller than the map plus the legend, so some
    // caption strip was added; the test does not fix that strip's height.
    QCOMPARE(saved.width(), map.width());
    // A caption strip above the map and the legend below it.
    QVERIFY(saved.height() > map.height() + ScaleLegend::kHeight);
    QVERIFY(window_->statusBar()->currentMessage().contains("Print.png"));
}

void WindowUseTest::draggingAPanelMovesOnlyThePanel() {
    // Each case gives a panel's object name and a grip point: mid-width and 3 pixels down on the
    // colour panel, and 3 by 3 on the options panel.
    const struct {
        const char* panel;
        QPoint grip;  // a bare point of the panel
    } cases[] = {{"slider", QPoint(ScaleEditorLayout::kPanelWidth / 2, 3)},
                 {"MapOptions", QPoint(3, 3)}};
    for (const auto& c : cases) {
        auto* panel = window_->findChild<QWidget*>(c.panel);
        // The colour panel is raised through its helper; the options panel is toggled by its own
        // top-row button, and only when it is hidden.
        if (QString(c.panel) == "slider") {
            colourPanel();
        } else if (!panel->isVisible()) {
            QTest::mouseClick(button("optionsButton"), Qt::LeftButton);
        }
        QVERIFY2(panel->isVisible(), c.panel);
        // Raised so that the press reaches this panel and not a sibling that overlaps the same
        // spot.
        panel->raise();
        const MapDefinition before = session_->scene().definition();
        const PicturePlacement placed = session_->scene().placement();
        // If a child widget still lies under the grip point, the events go to that child at the
        // matching local point, as a real press would.
        QWidget* grip = panel->childAt(c.grip) != nullptr ? panel->childAt(c.grip) : panel;
        const QPoint at = grip->mapFrom(panel, c.grip);
        QTest::mousePress(grip, Qt::LeftButton, {}, at);
        // A small move first, then one far past the map's edge, so the panel is checked to stay
        // inside the map however far it is dragged.
        dragTo(grip, at + QPoint(40, 30));
        dragTo(grip, at + QPoint(5000, 5000));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, at + QPoint(5000, 5000));

        // The map's stored picture offset and its on-screen placement must be unchanged, so the
        // drag has not panned the map under the panel.
        QVERIFY2(session_->scene().definition().pictureX == before.pictureX, c.panel);
        QVERIFY2(session_->scene().definition().pictureY == before.pictureY, c.panel);
        QVERIFY2(session_->scene().placement().left == placed.left, c.panel);
        QVERIFY2(session_->scene().placement().top == placed.top, c.panel);
        QWidget* map = panel->parentWidget();
        // The panel's geometry is in its parent's coordinates, so this checks that the panel lies
        // wholly within the map area.
        QVERIFY2(map->rect().contains(panel->geometry()), c.panel);
    }
}

void WindowUseTest::theUnitShownIsThatOfTheValuesHeld() {
    // Cloudbase is held in feet above sea level, as its values (5200 or so) say.
    choose("SeeParameter", "ParameterCombo", "Cumulus Cloudbase");
    // The colour panel's unit label must name feet above sea level.
    QCOMPARE(colourPanel()->findChild<QLabel*>("unit")->text(), QString("ftMSL"));
    // A minimum above 1000 shows that the values are held in plain feet and not in thousands of
    // feet, which the unit check relies on.
    QVERIFY(session_->scene().dataPlot().dataMin() > 1000);
    const QString summary = window_->findChild<QPushButton*>("DaySummary")->text();
    // ftMSL must stand as a word, at the end or between spaces; a bare substring test would also
    // accept it joined to other text.
    QVERIFY2(summary.endsWith(" ftMSL") || summary.contains(" ftMSL "), qPrintable(summary));
    // No x1000 scaling suffix may appear, since the values are held unscaled.
    QVERIFY2(!summary.contains("x1000"), qPrintable(summary));
}

void WindowUseTest::eachPointerLabelOpensItsOwnPointer() {
    ColorScalePanel* panel = colourPanel();
    // The data maximum is truncated to an int. The three values go in from the top pointer down, 8
    // apart: a maximum of 5200 gives 5200, 5192 and 5184. An empty message list means every value
    // was accepted.
    const int high = static_cast<int>(session_->scene().schemes().dataMax());
    typePointer(3, std::to_string(high));
    typePointer(2, std::to_string(high - 8));
    typePointer(1, std::to_string(high - 16));
    QVERIFY(dialogs_->messages().empty());
    const ScaleEditorView& view = session_->scene().editor().view();
    // In both rows, each pointer's label must not overlap the previous one and must lie inside the
    // panel. previous starts as an empty rect, which intersects nothing.
    for (const char* row : {"pointerValue", "description"}) {
        QRect previous;
        for (int pointer = 1; pointer <= 3; ++pointer) {
            auto* label = panel->findChild<QPushButton*>(QString("%1%2").arg(row).arg(pointer));
            QVERIFY(!label->geometry().intersects(previous));
            QVERIFY(panel->rect().contains(label->geometry()));
            previous = label->geometry();
        }
    }
    for (int pointer = 1; pointer <= 3; ++pointer) {
        auto* label = panel->findChild<QPushButton*>(QString("pointerValue%1").arg(pointer));
        dialogs_->clear();
        // A cancelled answer, so the dialog is shown and closed without changing the pointer.
        dialogs_->answer(std::nullopt);
        // Clicked where the pilot would: the middle of the panel's label at that place.
        QWidget* under = panel->childAt(label->geometry().center());
        // The click goes to whatever widget is topmost at the label's centre, so a label covered
        // by another pointer's label would open the wrong dialog and fail the text check below.
        QTest::mouseClick(under, Qt::LeftButton, {}, under->rect().center());
        // Exactly one dialog per click, and its text must begin with that pointer's own
        // description; descriptions are indexed from 0, so pointer 1 uses index 0.
        QCOMPARE(dialogs_->shown().size(), std::size_t{1});
        const std::string expected =
            "New value for " + view.descriptions[static_cast<std::size_t>(pointer - 1)];
        QVERIFY2(dialogs_->shown()[0].text.starts_with(expected),
                 dialogs_->shown()[0].text.c_str());
    }
}

void WindowUseTest::theReadoutFollowsTheHourShown() {
    auto* map = window_->findChild<QWidget*>("MapArea");
    auto* readout = window_->findChild<QLabel*>("Readout");
    const PicturePlacement placed = session_->scene().placement();
    const double zoom = session_->scene().zoom();
    // A point 500 by 350 picture pixels into the map, turned into widget coordinates through
    // placement and zoom. With left 10 and zoom 2, x is 10 + 500 × 2 = 1010.
    const QPoint at(static_cast<int>(placed.left + 500 * zoom),
                    static_cast<int>(placed.top + 350 * zoom));
    // Recomputed from the truncated integer point, so the expected readout is for the pixel the
    // mouse actually reports: (1010 − 10) / 2 = 500.
    const QPointF picture((at.x() - placed.left) / zoom, (at.y() - placed.top) / zoom);
    // Evaluated again on each call, so it follows the scene's current hour and parameter; it gives
    // an empty string where the scene has no readout.
    auto expected = [&] {
        const auto read = session_->scene().readoutAt(picture.x(), picture.y());
        return read ? QString::fromStdString(readoutLine(*read)) : QString();
    };
    // A move with no buttons held, so it reads as hovering and not as dragging.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), map->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(map, &move);
    const QString first = readout->text();
    QVERIFY(!first.isEmpty());
    QCOMPARE(first, expected());

    // The next hour, a parameter, and back: the readout follows each change at once.
    QTest::keyClick(window_.get(), Qt::Key_Right);
    QCOMPARE(readout->text(), expected());
    // The text must also change, so a readout left at the old hour cannot pass by matching an
    // unchanged expected value.
    QVERIFY(readout->text() != first);
    choose("SeeParameter", "ParameterCombo", "Wind Speed");
    QCOMPARE(readout->text(), expected());
    // Wind speed readouts are in knots.
    QVERIFY(readout->text().contains("kt"));

    // Over a panel floating on the map there is no map point to read.
    auto* panel = window_->findChild<QWidget*>("slider");
    QVERIFY(panel->isVisible());
    // An Enter event on the panel, as when the pointer moves onto it; the readout must then be
    // cleared.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(panel, &enter);
    QVERIFY(readout->text().isEmpty());
}

void WindowUseTest::cancellingAnInvalidTaskKeepsTheTaskShown() {
    // The first edit opens the task form with a valid task, which the later checks expect to find
    // in the task file.
    dialogs_->answer("1-5,2-2,1-1");
    menuAction("Edit Task")->trigger();
    auto* form = window_->findChild<TaskSettingsWindow*>("TaskForm");
    QVERIFY(form != nullptr);

    // Two answers are queued for the second edit: an invalid task, then a cancel for the prompt
    // that follows the error. allAnswersUsed confirms that both were taken.
    dialogs_->answer("1-5,99-1");
    dialogs_->answer(std::nullopt);
    menuAction("Edit Task")->trigger();
    QVERIFY(dialogs_->allAnswersUsed());
    QCOMPARE(dialogs_->messages().back(), std::string("1-5,99-1 is not a valid task"));
    // The task file, the scene and the open form must all still hold the last valid task.
    QCOMPARE(*readTaskFile(dir_->path()), std::string("1-5,2-2,1-1"));
    QCOMPARE(session_->scene().task().text, std::string("1-5,2-2,1-1"));
    QCOMPARE(form->findChild<QLineEdit*>("TaskText")->text(), QString("1-5,2-2,1-1"));
}

void WindowUseTest::unsavedColourEditsAreOfferedBeforeTheyAreLost() {
    const std::string question = "Would you like to save this";
    // Scans every dialog shown since the last clear for the question as a substring.
    auto asked = [&] {
        for (const auto& shown : dialogs_->shown()) {
            if (shown.text.find(question) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    // Another date.
    const int high = static_cast<int>(session_->scene().schemes().dataMax());
    // Typing a pointer value makes an unsaved colour edit. answerYesNo(false) declines the offer
    // to save it when the date changes.
    typePointer(2, std::to_string(high - 50));
    dialogs_->clear();
    dialogs_->answerYesNo(false);
    const std::vector<std::string>& dates = session_->selection().bar().dates;
    // At least three dates are needed to pick the third one.
    QVERIFY(dates.size() > 2);
    choose("SeeDate", "DateCombo", QString::fromStdString(dates[2]));
    QVERIFY(asked());

    // Back to the edits after the defaults, then the panel hidden.
    typePointer(2, std::to_string(high - 60));
    QTest::mouseClick(colourPanel()->findChild<QPushButton*>("revertToDefault"), Qt::LeftButton);
    QTest::mouseClick(colourPanel()->findChild<QPushButton*>("revertToUnsavedUser"),
                      Qt::LeftButton);
    dialogs_->clear();
    dialogs_->answerYesNo(false);
    QTest::mouseClick(colourPanel()->findChild<QPushButton*>("hidePanel"), Qt::LeftButton);
    QVERIFY(asked());
}

void WindowUseTest::theParameterLastShownIsShownAtTheNextStart() {
    // The window opened by init is closed first; the callback writes settings into the folder
    // before the window opens again.
    closeFixtureWindow();
    QVERIFY(openFixtureWindow([](const fs::path& folder) {
        Settings settings = test::fixtureSettings();
        settings.currentParameter = 6;  // Wind Speed
        // Slot 18 is expected to read 2:00p on the time button.
        settings.currentTime = 18;
        if (!saveSettings(folder, settings).ok()) {
            throw std::runtime_error("cannot write the settings");
        }
    }));
    QCOMPARE(button("SeeParameter")->text(), QString("Wind Speed"));
    QCOMPARE(button("SeeTime")->text(), QString("2:00p"));
    // Both the stored settings and the colour schemes must be on parameter 6, not only the button
    // caption.
    QCOMPARE(session_->settings().currentParameter, 6);
    QCOMPARE(session_->scene().schemes().parameter(), 6);
}

// The manual as the help window (F1) shows it names every command of the map's menu (and its
// submenus) and every control of the top row by the caption the pilot sees.
void WindowUseTest::theManualNamesEveryMenuCommandAndTopRowControl() {
    // F1 opens the help window, which is then found as a child named Help.
    QTest::keyClick(window_.get(), Qt::Key_F1);
    auto* help = window_->findChild<HelpWindow*>("Help");
    QVERIFY(help != nullptr);
    // simplified() folds line breaks and runs of spaces into single spaces, so a caption wrapped
    // across lines in the manual still matches.
    const QString manual = help->view()->toPlainText().simplified();
    QVERIFY(!manual.isEmpty());

    QStringList names;
    // A std::function so that the lambda can call itself for submenus; a submenu's own caption is
    // added as well as its items.
    const std::function<void(const QMenu*)> addMenu = [&](const QMenu* menu) {
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                continue;
            }
            if (action->menu() != nullptr) {
                addMenu(action->menu());
            }
            // The sounding item's caption ends in the hour chosen.
            names << (action->objectName() == "mnuSounding" ? QString("Sounding here for")
                                                            : action->text());
        }
    };
    addMenu(window_->findChild<QMenu*>("mapMenu"));
    // Both captions of the commands that say what they do next.
    names << "Hide Circles"
          << "Show Circles"
          << "Show Data Grid"
          << "Hide Data Grid"
          << "Show Colors"
          << "Hide Colors"
          << "Play"
          << "Pause";
    // These four buttons show the current choice rather than a fixed caption, so they are left
    // out, as are buttons with no text.
    const char* choices[] = {"SeeMap", "SeeDate", "SeeParameter", "SeeTime"};
    for (const QAbstractButton* control :
         window_->findChild<TopRow*>()->findChildren<QAbstractButton*>()) {
        if (std::find(std::begin(choices), std::end(choices), control->objectName()) ==
                std::end(choices) &&
            !control->text().isEmpty()) {
            names << control->text();
        }
    }
    QStringList missing;
    for (QString name : names) {
        // Ellipses, whether one character or three dots, are stripped from each caption so that
        // the manual's wording without them still matches.
        name.remove(QString::fromUtf8("…")).remove("...");
        if (!manual.contains(name.simplified())) {
            missing << name;
        }
    }
    // Every missing name is listed, joined by bars, so one run shows all the gaps.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
}

void WindowUseTest::theFileChoosersHistoryStaysInTheProgramFolder() {
    // Qt's own settings, such as a file dialog's history, are directed into the test folder. The
    // dialog is destroyed at the end of the block, and that destruction is what the test relies on
    // to store its history, so QtProject.conf must then exist.
    keepToolkitSettingsIn(dir_->path());
    {
        QFileDialog chooser(window_.get(), "New Map from Picture File",
                            QString::fromStdString(dir_->path().string()));
        chooser.show();
    }
    QVERIFY(existsNoCase(dir_->path(), "QtProject.conf"));
}

void WindowUseTest::aChildWindowOpensOverItsOwnerWholeOnTheScreen() {
    // A fixed 1600 by 1000 screen, so placedOver is checked as pure geometry.
    const QRect screen(0, 0, 1600, 1000);
    const struct {
        const char* label;
        QRect owner;
        QSize size;
        QRect placed;
    } rows[] = {
        {"centred over the owner", {100, 100, 1200, 800}, {400, 200}, {500, 400, 400, 200}},
        {"kept off the bottom", {0, 700, 600, 600}, {300, 400}, {150, 600, 300, 400}},
        {"kept off the right", {1300, 100, 600, 400}, {400, 300}, {1200, 150, 400, 300}},
        {"shrunk to the screen", {0, 0, 1600, 1000}, {2000, 1200}, {0, 0, 1600, 1000}},
    };
    for (const auto& row : rows) {
        // Centred over the owner, then moved or shrunk onto the screen. Owner centre (700,500)
        // with 400×200 gives left 500, top 400. Centre (300,1000) with height 400 would end at
        // 1200, so the top moves up to 600. Centre (1600,300) would reach x 1800, so the left
        // moves to 1200. 2000×1200 is shrunk to the whole screen.
        QCOMPARE(placedOver(row.owner, row.size, screen), row.placed);
    }
}

void WindowUseTest::childWindowsOpenOverTheMainWindow() {
    // A valid task answer lets the task form open; both child windows are then checked.
    dialogs_->answer("1-5,2-2,1-1");
    menuAction("Edit Task")->trigger();
    menuAction("Sounding Options")->trigger();
    for (const char* name : {"TaskForm", "soundingOptions"}) {
        auto* child = window_->findChild<QWidget*>(name);
        QVERIFY2(child != nullptr && child->isVisible(), name);
        // Each child's frame must lie wholly within its screen's available area, and its centre
        // must fall within the part of the main window on that screen.
        QVERIFY2(child->screen()->availableGeometry().contains(child->frameGeometry()), name);
        const QRect over =
            window_->frameGeometry().intersected(child->screen()->availableGeometry());
        QVERIFY2(over.contains(child->frameGeometry().center()), name);
    }
}

// Every row and column, the second-line column among them, is shown without scrolling in a
// large window; in a smaller one the hours scroll sideways under row names that stay in sight.
void WindowUseTest::theStatusGridIsWholeInALargeWindow() {
    // At 1600 by 1000 the status grid's scroll area must need no scrolling either way.
    window_->resize(1600, 1000);
    auto* panel = window_->findChild<MapOptionsPanel*>("MapOptions");
    if (!panel->isVisible()) {
        QTest::mouseClick(button("optionsButton"), Qt::LeftButton);
    }
    QVERIFY(panel->isVisible());
    auto* scroll = panel->findChild<QScrollArea*>();
    // QTRY retries until the values are equal or it times out, because the layout settles through
    // queued events after the resize and show.
    QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    QVERIFY(panel->parentWidget()->rect().contains(panel->geometry()));
}

void WindowUseTest::theRowNamesStayInSightWhileTheHoursScroll() {
    // 1200 wide is narrow enough that the hours need sideways scrolling, which QTRY waits for.
    window_->resize(1200, 860);
    auto* panel = window_->findChild<MapOptionsPanel*>("MapOptions");
    if (!panel->isVisible()) {
        QTest::mouseClick(button("optionsButton"), Qt::LeftButton);
    }
    auto* scroll = panel->findChild<QScrollArea*>();
    QTRY_VERIFY(scroll->horizontalScrollBar()->maximum() > 0);
    QScrollBar* sideways = scroll->horizontalScrollBar();
    auto* name = panel->findChild<QPushButton*>("markRow1");
    auto* hideShow = panel->findChild<QPushButton*>("hideShowRow1");
    // The last hour label of row 1, numbered by kTimeSlots.
    auto* lastHour = panel->findChild<QWidget*>(QString("periodLabel1_%1").arg(kTimeSlots));
    // Start, middle and end scroll positions. Events are processed after each, so the scroll is
    // applied before any position is read.
    for (const int at : {0, sideways->maximum() / 2, sideways->maximum()}) {
        sideways->setValue(at);
        QApplication::processEvents();
        const QPoint left = name->mapTo(scroll->viewport(), QPoint(0, 0));
        // The row name's left edge must stay within the viewport's first 4 pixels at every
        // position, pinned rather than scrolled away.
        QVERIFY2(left.x() >= 0 && left.x() < 4, qPrintable(QString::number(left.x())));
        // What scrolls under the names goes under them, never over them.
        QCOMPARE(scroll->viewport()->childAt(
                     hideShow->mapTo(scroll->viewport(), hideShow->rect().center())),
                 hideShow);
    }
    // At the far end the last hour is in sight beside the names.
    const QRect viewport = scroll->viewport()->rect();
    QVERIFY(viewport.contains(lastHour->mapTo(scroll->viewport(), lastHour->rect().center())));
    // The names still work as the pilot clicks them.
    auto* cell = panel->findChild<QCheckBox*>("timeCell1_1");
    const bool before = cell->isChecked();
    // Clicking row 1's name is expected to toggle its first hour cell, so the pinned name still
    // takes clicks.
    QTest::mouseClick(name, Qt::LeftButton);
    QCOMPARE(cell->isChecked(), !before);
}

void WindowUseTest::theTopRowNeitherOverlapsNorCutsInANarrowWindow() {
    auto* row = window_->findChild<TopRow*>();
    for (const int width : {1024, 1300, 1600}) {
        window_->resize(width, 860);
        // The row's width follows the central widget's width less 4 pixels once the resize is laid
        // out, so it is waited for at each width.
        QTRY_COMPARE(row->width(), window_->centralWidget()->width() - 4);
        QList<QWidget*> controls;
        for (QWidget* control : row->findChildren<QWidget*>()) {
            // Only visible buttons, spin boxes and sliders are counted. More than ten must be
            // found, so an empty or collapsed row cannot pass.
            if (control->isVisible() && (qobject_cast<QAbstractButton*>(control) != nullptr ||
                                         qobject_cast<QAbstractSpinBox*>(control) != nullptr ||
                                         qobject_cast<QSlider*>(control) != nullptr)) {
                controls << control;
            }
        }
        QVERIFY(controls.size() > 10);
        for (QWidget* control : controls) {
            // Each control's rect is mapped into the row's coordinates, so nested controls are
            // compared on one frame.
            const QRect at(control->mapTo(row, QPoint(0, 0)), control->size());
            const QString name = QString("%1 at %2").arg(control->objectName()).arg(width);
            QVERIFY2(row->rect().contains(at), qPrintable(name));
            // Not squeezed below what its caption needs (a width fixed by design excepted).
            const bool fixed = control->minimumWidth() == control->maximumWidth();
            QVERIFY2(fixed || control->width() >= control->minimumSizeHint().width(),
                     qPrintable(name));
            // Every pair is checked against each other, and a control is skipped only against
            // itself.
            for (QWidget* other : controls) {
                const QRect otherAt(other->mapTo(row, QPoint(0, 0)), other->size());
                QVERIFY2(other == control || !at.intersects(otherAt), qPrintable(name));
            }
        }
    }
}

// QTEST_MAIN creates the QApplication and runs every private slot; the moc include supplies the
// meta-object for the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(WindowUseTest)
#include "WindowUseTest.moc"
