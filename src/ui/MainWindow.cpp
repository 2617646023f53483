/*
 * The main window stacks the top row, the day notice, the map view and the day summary in a
 * column. The options grid and the colour scale float over the map, and the map's right-button
 * menu is built from command objects. render redraws every part from the session between releasing
 * and applying the run hold, and the session calls render whenever its view changes. An
 * application-wide event filter turns F1, the arrows and Space into session keys, refits the
 * options grid when the map resizes and clears the readout over floating panels. Closing stores
 * the window's place, closes notes and the session, then ends the program.
 */
#include "ui/MainWindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "app/PublishFlow.h"
#include "app/Session.h"
#include "common/Dialogs.h"
#include "display/qt/QImagePictureMaker.h"
#include "forecast/ForecastTime.h"
#include "ui/ColorScalePanel.h"
#include "ui/DaySummaryBar.h"
#include "ui/ImportWindow.h"
#include "ui/MapCommands.h"
#include "ui/MapOptionsPanel.h"
#include "ui/MapView.h"
#include "ui/NewMapCommands.h"
#include "ui/PageWindows.h"
#include "ui/PanelPlace.h"
#include "ui/PointReadoutView.h"
#include "ui/PrintPicture.h"
#include "ui/QtProgress.h"
#include "ui/QtText.h"
#include "ui/RouteForecastWindow.h"
#include "ui/RunHold.h"
#include "ui/SnapshotWindows.h"
#include "ui/TopRow.h"
#include "ui/ViewCommands.h"

namespace glidara {

namespace {

// Only these four keys are mapped. Any other key becomes Key::Other, which handleKey lets pass on
// to Qt.
Key keyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_F1:
            return Key::F1;
        case Qt::Key_Left:
            return Key::Left;
        case Qt::Key_Right:
            return Key::Right;
        case Qt::Key_Space:
            return Key::Space;
        default:
            return Key::Other;
    }
}

// A control the pilot types into, where the arrow keys move the text cursor.
bool editsText(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        return !line->isReadOnly();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !plain->isReadOnly();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->isEditable();
    }
    // Any spin box counts as editing text, whatever its read-only state.
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

// This size is used only when the settings hold no window place kept by an earlier close.
constexpr QSize kFirstSize(1200, 860);

}  // namespace

MainWindow::MainWindow(Session& session, QImageCanvas& canvas, std::function<void()> endProgram,
                       QWidget* parent)
    : QMainWindow(parent), session_(session), canvas_(canvas), endProgram_(std::move(endProgram)) {
    // createCentral must run first: it creates mapView_, which the menu and the readout connect
    // to.
    setCentralWidget(createCentral());
    createMenu();
    createReadout();

    placeWindow();
    // This gives the map view a size from the window before any layout pass, so reportGeometry has
    // a map size to report before the first render.
    mapView_->resize(width() - 4, height() - 40);
    mapView_->reportGeometry();
    // The filter is installed on qApp, so key presses from every widget reach it, including
    // widgets created later. eventFilter keeps only the presses aimed at this window.
    qApp->installEventFilter(this);

    startMinuteTimer();
    // The callback is set before the first render, so later session changes redraw the window.
    session_.setViewChanged([this] { render(); });
    render();
}

void MainWindow::placeWindow() {
    const std::optional<WindowPlace>& place = session_.settings().window;
    // With no stored place, the window takes the first-run size at Qt's default position.
    if (!place) {
        resize(kFirstSize);
        return;
    }
    resize(place->width, place->height);
    move(place->left, place->top);
}

// The top row above the map; the data grid panel floats over the map, the lists over both.
QWidget* MainWindow::createCentral() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(2, 2, 2, 2);
    topRow_ = new TopRow(session_, central);
    column->addWidget(topRow_);
    dayNotice_ = new QLabel(central);
    dayNotice_->setObjectName("DayNotice");
    dayNotice_->setWordWrap(true);
    dayNotice_->hide();
    column->addWidget(dayNotice_);
    mapView_ = new MapView(session_, canvas_, central);
    column->addWidget(mapView_, 1);
    daySummary_ = new DaySummaryBar(
        session_, [this] { render(); }, central);
    column->addWidget(daySummary_);
    createOptionsPanel();
    colors_ = new ColorScalePanel(
        session_.scene().editor(), [this] { render(); }, mapView_);
    topRow_->raiseLists();
    return central;
}

void MainWindow::createOptionsPanel() {
    options_ = new MapOptionsPanel(session_.statusGrid(), optionsCallbacks(), mapView_);
    options_->setObjectName("MapOptions");
    // The grid starts hidden at the map's top-left corner. renderOptions shows it when the
    // selection asks for it.
    options_->move(8, 8);
    options_->hide();
}

MapOptionsCallbacks MainWindow::optionsCallbacks() {
    MapOptionsCallbacks callbacks;
    // Only a definition change saves. Shown changes and the two size dialogs redraw the window,
    // while the second-line choice and minutes-before go to the session without a redraw here.
    callbacks.definitionChanged = [this] { session_.scene().saveDefinition(); };
    callbacks.shownChanged = [this] { render(); };
    callbacks.addDataChosen = [this](int row) { session_.scene().setSecondLine(row); };
    callbacks.minutesBeforeClicked = [this] { session_.askMinutesBefore(); };
    callbacks.circleDiameterClicked = [this] {
        session_.scene().askCircleDiameter();
        render();
    };
    callbacks.fontSizeClicked = [this] {
        session_.scene().askDataFontSize();
        render();
    };
    return callbacks;
}

// The map's right-button menu.
void MainWindow::createMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName("mapMenu");
    pages_ = new PageWindows(session_, this);
    pages_->addSoundingItems(menu_);
    menu_->addAction(tr("Save Current display to a BMP file"), this, [this] { savePrint(); });
    menu_->addAction(tr("Publish Day as Web Page…"), this, [this] { publishDay(); })
        ->setObjectName("mnuPublishDay");
    mapCommands_ = new MapCommands(session_, *statusBar(), this, [this] { render(); });
    mapCommands_->addTaskItems(*menu_);
    route_ = new RouteForecastWindow(
        session_, [this] { render(); }, this);
    menu_->addAction(tr("Route Forecast"), route_, &RouteForecastWindow::showInFront)
        ->setObjectName("mnuRouteForecast");
    pages_->addHelpItem(menu_);
    menu_->addSeparator();
    viewCommands_ = new ViewCommands(session_, *mapView_, *this, [this] { render(); });
    viewCommands_->addItems(*menu_);
    menu_->addSeparator();
    // Both redraw the map at once, in the new size.
    menu_->addAction(tr("Circle Dia. (km)..."), this, [this] {
        session_.scene().askCircleDiameter();
        render();
    });
    menu_->addAction(tr("Data Font Size (pts)..."), this, [this] {
        session_.scene().askDataFontSize();
        render();
    });
    mapCommands_->addTurnpointItems(*menu_);
    mapCommands_->addUnitsItem(*menu_);
    menu_->addSeparator();
    auto* newMaps = new NewMapCommands(session_, *this);
    menu_->addAction(tr("Capture New Background Map"), newMaps, &NewMapCommands::capture)
        ->setObjectName("mnuCaptureMap");
    menu_->addAction(tr("New Map from Picture File…"), newMaps, &NewMapCommands::fromPictureFile)
        ->setObjectName("mnuNewMapFromPicture");
    addToolsMenu();
    menu_->addSeparator();
    snapshots_ = new SnapshotWindows(session_, mapView_, this);
    snapshots_->addItems(menu_);
    (new ImportWindow(session_, this))->addItem(menu_);
    // A zoom redraws only the map commands, not the whole window.
    connect(mapView_, &MapView::zoomed, mapCommands_, &MapCommands::render);
    connect(mapView_, &MapView::menuRequested, this,
            [this](const QPoint& at) { menu_->popup(at); });
}

void MainWindow::savePrint() {
    const auto file = session_.scene().choosePrintFile();
    // An empty result ends the command with no message.
    if (!file) {
        return;
    }
    const QString name = qs(file->string());
    // A name without a known ending is written as the BMP the command is named after.
    const char* format = file->extension() == ".png" || file->extension() == ".PNG" ? "PNG" : "BMP";
    // A failed save goes to the session's message dialog and leaves the status line unchanged.
    if (!printPicture(session_, canvas_).save(name, format)) {
        session_.dialogs().message("Could not save the picture as \"" + file->string() + "\"");
        return;
    }
    statusBar()->showMessage(tr("The map was saved as \"%1\"").arg(name));
}

void MainWindow::publishDay() {
    // The window answers while the pictures are drawn; the command does not start twice.
    if (publishing_) {
        return;
    }
    publishing_ = true;
    std::optional<std::string> said;
    {
        // The progress object is scoped to the call, so it is gone before the result is written to
        // the status line.
        QtProgress progress(statusBar());
        said = publishDayAsWebPage(session_, QImagePictureMaker::factory(), progress);
    }
    publishing_ = false;
    // If the flow returns no text, nothing is shown.
    if (said) {
        statusBar()->showMessage(qs(*said));
    }
}

// Commands for preparing the program's data and checking the grid, which pilots rarely need.
void MainWindow::addToolsMenu() {
    QMenu* tools = menu_->addMenu(tr("Tools"));
    tools->setObjectName("Tools");
    tools->addAction(tr("Dots and LatLons to bmp"), this, [this] {
        const int offset = session_.scene().definition().zuluOffset;
        // The dots are plotted for the hour localHourOf gives from the current time and the
        // definition's zulu offset, and only the map view is repainted.
        session_.scene().plotDots(localHourOf(session_.settings().currentTime, offset));
        mapView_->update();
    });
    QAction* terrain =
        tools->addAction(tr("Elevation Data 1st line = 1 km grid ave elev                 "
                            "2nd line = model diff"));
    terrain->setObjectName("mnuTerrainHeights");
    terrain->setCheckable(true);
    connect(terrain, &QAction::toggled, this, [this](bool on) {
        session_.scene().setTerrain(on);
        // Terrain changes what is plotted, so the selection replots before the window redraws.
        session_.selection().replot();
        render();
    });
    QAction* gridTable = tools->addAction(tr("Make RUC Binary"), this, [this] {
        QtProgress progress(statusBar());
        // begin and end bracket the build. An empty result shows nothing, and a result shows
        // either the success line or its own message.
        progress.begin();
        const auto built = session_.scene().makeGridTable(progress);
        progress.end();
        if (built) {
            session_.showMessage(built->ok() ? std::string("RUC20.bin was built.")
                                             : built->message());
        }
    });
    gridTable->setObjectName("mnuBuildGridTable");
    QAction* terrainFiles = tools->addAction(tr("Tarvels Elev"), this,
                                             [this] { session_.scene().writeTerrainFiles(); });
    terrainFiles->setObjectName("mnuWriteTerrainFiles");
}

void MainWindow::createReadout() {
    readout_ = new PointReadoutView(session_, *statusBar(), mapView_);
    connect(mapView_, &MapView::pointerAt, readout_, &PointReadoutView::pointerAt);
    connect(mapView_, &MapView::pointerLeft, readout_, &PointReadoutView::pointerLeft);
    connect(mapView_, &MapView::clicked, readout_, &PointReadoutView::clicked);
}

void MainWindow::startMinuteTimer() {
    // With 60000 ms, the session gets one tick a minute.
    minuteTimer_.setInterval(60000);
    connect(&minuteTimer_, &QTimer::timeout, this, [this] { session_.onMinuteTick(); });
    minuteTimer_.start();
}

void MainWindow::restartMinuteTimer() {
    // start() on a running QTimer restarts it, so the next tick comes a full minute from now.
    minuteTimer_.start();
}

void MainWindow::render() {
    setWindowTitle(qs(session_.view().title));
    if (session_.selection().takeMaximiseRequest()) {
        // Before the window is first shown, it opens maximised.
        if (isVisible()) {
            showMaximized();
        } else {
            setWindowState(windowState() | Qt::WindowMaximized);
        }
    }
    // runUnderWay is read once, so releasing and applying the hold use the same value around all
    // the redraws.
    const bool runUnderWay = session_.runUnderWay();
    releaseRunHold(*this, runUnderWay);
    topRow_->render();
    // A counter, not the text, decides what is shown: each new disk notice shows once, even when
    // its text repeats the last one.
    if (session_.view().diskNoticeCount != diskNoticesShown_) {
        diskNoticesShown_ = session_.view().diskNoticeCount;
        // For a while: the status line is also where the pointer's readout is shown.
        statusBar()->showMessage(qs(session_.view().diskNotice), 15000);
    }
    const std::string& notice = session_.selection().bar().dayNotice;
    dayNotice_->setText(qs(notice));
    dayNotice_->setVisible(!notice.empty());
    renderOptions();
    pages_->render();
    mapCommands_->render();
    snapshots_->render();
    colors_->render();
    daySummary_->render();
    readout_->render();
    viewCommands_->render();
    route_->render();
    applyRunHold(*this, runUnderWay);
    mapView_->update();
}

void MainWindow::renderOptions() {
    const MapScene& scene = session_.scene();
    options_->setMinutesBefore(session_.settings().minutesBefore);
    options_->setCircleDiameter(qs(scene.circleDiameterText()));
    options_->setFontSize(qs(scene.dataFontSizeText()));
    options_->setZuluOffset(scene.definition().zuluOffset);
    options_->setSecondParameter(scene.definition().secondParameter);
    options_->render();
    options_->setHourLabels(session_.selection().bar().hourLabels);
    const bool shown = session_.selection().optionsShown();
    options_->setVisible(shown);
    if (shown) {
        // What the grid shows (rows, columns, hour labels) changes its size.
        fitOptions();
    }
}

void MainWindow::fitOptions() {
    // As large as the whole grid asks for, up to the map area; moved back in when it would
    // reach past the area's edge.
    options_->layout()->activate();
    // Negative map sizes are clamped to zero, so boundedTo never gives a negative size.
    const QSize room(std::max(0, mapView_->width()), std::max(0, mapView_->height()));
    QSize wanted = options_->sizeHint();
    if (wanted.width() > room.width()) {
        // The grid scrolls sideways: its scroll bar takes room of its own below the rows.
        wanted.rheight() += options_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    }
    // For example, with room of 800×600 and a wanted size of 1000×300 plus a 16-pixel scroll bar,
    // the wanted size becomes 1000×316. That is bounded to 800×316 and then grown to at least
    // minimumSizeHint.
    options_->resize(wanted.boundedTo(room).expandedTo(options_->minimumSizeHint()));
    options_->move(keptInParent(options_, options_->pos()));
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only gaining activation counts. Losing it also sends ActivationChange, but that is ignored.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        session_.activate();
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Ask for the focus: the first activation loads the current map.
    activateWindow();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* target = qobject_cast<QWidget*>(watched);
        // Only widgets in this window count, so keys typed in the help or import windows pass
        // through unfiltered.
        if (target != nullptr && target->window() == this &&
            handleKey(static_cast<QKeyEvent*>(event), target)) {
            return true;
        }
    } else if (event->type() == QEvent::Resize && watched == mapView_ && options_ != nullptr) {
        fitOptions();
    } else if (event->type() == QEvent::Enter && readout_ != nullptr) {
        // Over a panel floating on the map, the readout of the map point under it would mislead.
        auto* entered = qobject_cast<QWidget*>(watched);
        if (entered != nullptr && entered != mapView_ && mapView_->isAncestorOf(entered)) {
            readout_->pointerLeft();
        }
    }
    // Every event except a handled key goes on to the base filter, so resize and enter events
    // still reach their widgets.
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::handleKey(QKeyEvent* event, QWidget* target) {
    const Key key = keyOf(event->key());
    // Any Control, Alt or Meta chord passes to Qt, so Ctrl+Left stays with the focused widget.
    // Shift does not block a key.
    if (key == Key::Other ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    // A text field being edited keeps its arrows and spaces.
    if (key != Key::F1 && editsText(target)) {
        return false;
    }
    session_.keyDown(key);
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The timer is stopped first, so no minute tick reaches a session that is closing.
    minuteTimer_.stop();
    // When the window is maximised or full screen, the restore size is kept instead of the
    // screen-filling one, while the position still comes from x() and y().
    const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    session_.keepWindowPlace(WindowPlace{x(), y(), normal.width(), normal.height()});
    // Notes still open are kept as if their window had been closed first.
    snapshots_->closeNotes();
    session_.close();
    event->accept();
    // endProgram_ runs last, after the session has closed.
    endProgram_();
}

}  // namespace glidara
