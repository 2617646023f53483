#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/Session.h"
#include "forecast/ForecastTime.h"
#include "ui/ColorScalePanel.h"
#include "ui/MapCommands.h"
#include "ui/MapOptionsPanel.h"
#include "ui/MapView.h"
#include "ui/NewMapCommands.h"
#include "ui/PageWindows.h"
#include "ui/PointReadoutView.h"
#include "ui/QtProgress.h"
#include "ui/QtText.h"
#include "ui/SnapshotWindows.h"
#include "ui/TopRow.h"
#include "ui/ViewCommands.h"

namespace glidara {

namespace {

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

}  // namespace

MainWindow::MainWindow(Session& session, QImageCanvas& canvas, std::function<void()> endProgram,
                       QWidget* parent)
    : QMainWindow(parent), session_(session), canvas_(canvas), endProgram_(std::move(endProgram)) {
    setCentralWidget(createCentral());
    createMenu();
    createReadout();

    resize(1200, 860);
    mapView_->resize(1196, 820);
    mapView_->reportGeometry();

    startMinuteTimer();
    session_.setViewChanged([this] { render(); });
    render();
}

// The top row above the map; the data grid panel floats over the map, the lists over both.
QWidget* MainWindow::createCentral() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(2, 2, 2, 2);
    topRow_ = new TopRow(session_, central);
    column->addWidget(topRow_);
    mapView_ = new MapView(session_, canvas_, central);
    column->addWidget(mapView_, 1);
    createOptionsPanel();
    colors_ = new ColorScalePanel(
        session_.scene().editor(), [this] { render(); }, mapView_);
    topRow_->raiseLists();
    return central;
}

void MainWindow::createOptionsPanel() {
    options_ = new MapOptionsPanel(session_.statusGrid(), optionsCallbacks(), mapView_);
    options_->setObjectName("MapOptions");
    options_->move(8, 8);
    options_->hide();
}

MapOptionsCallbacks MainWindow::optionsCallbacks() {
    MapOptionsCallbacks callbacks;
    callbacks.definitionChanged = [this] { session_.scene().saveDefinition(); };
    callbacks.shownChanged = [this] { render(); };
    callbacks.addDataChosen = [this](int row) { session_.scene().AddData(row); };
    callbacks.minutesBeforeClicked = [this] { session_.MinBef(); };
    callbacks.circleDiameterClicked = [this] {
        session_.scene().CircleDia();
        render();
    };
    callbacks.fontSizeClicked = [this] {
        session_.scene().DFontsize();
        render();
    };
    return callbacks;
}

// The map's right-button menu.
void MainWindow::createMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName("Rightclick");
    pages_ = new PageWindows(session_, this);
    pages_->addSoundingItems(menu_);
    menu_->addAction(tr("Save Current display to a BMP file"), this, [this] {
        const Status saved = session_.scene().savePrint(QDir::currentPath().toStdString());
        if (!saved.ok()) {
            session_.showMessage(saved.message());
        }
    });
    mapCommands_ = new MapCommands(session_, *statusBar(), this, [this] { render(); });
    mapCommands_->addTaskItems(*menu_);
    pages_->addHelpItem(menu_);
    menu_->addSeparator();
    viewCommands_ = new ViewCommands(session_, *mapView_, *this, [this] { render(); });
    viewCommands_->addItems(*menu_);
    menu_->addSeparator();
    menu_->addAction(tr("Dots and LatLons to bmp"), this, [this] {
        const int offset = session_.scene().definition().MapZuluOffset;
        session_.scene().plotDots(MakeLocalTime(session_.settings().currentTime, offset));
        mapView_->update();
    });
    QAction* terrain =
        menu_->addAction(tr("Elevation Data 1st line = 1 km grid ave elev                 "
                            "2nd line = model diff"));
    terrain->setObjectName("TopoHgts");
    terrain->setCheckable(true);
    connect(terrain, &QAction::toggled, this, [this](bool on) {
        session_.scene().setTerrain(on);
        session_.selection().replot();
    });
    menu_->addAction(tr("Circle Dia. (km)..."), this, [this] { session_.scene().CircleDia(); });
    menu_->addAction(tr("Data Font Size (pts)..."), this, [this] { session_.scene().DFontsize(); });
    mapCommands_->addTurnpointItems(*menu_);
    menu_->addSeparator();
    auto* newMaps = new NewMapCommands(session_, *this);
    menu_->addAction(tr("Capture New Background Map"), newMaps, &NewMapCommands::capture);
    menu_->addAction(tr("New Map from Picture File…"), newMaps, &NewMapCommands::fromPictureFile);
    menu_->addAction(tr("Make RUC Binary"), this, [this] {
        QtProgress progress(statusBar());
        progress.begin();
        const Status built = session_.scene().makeGridTable(progress);
        progress.end();
        session_.showMessage(built.ok() ? std::string("RUC20.bin was built.") : built.message());
    });
    menu_->addAction(tr("Tarvels Elev"), this, [this] { session_.scene().writeTerrainFiles(); });
    menu_->addSeparator();
    snapshots_ = new SnapshotWindows(session_, mapView_, this);
    snapshots_->addItems(menu_);
    connect(mapView_, &MapView::menuRequested, this,
            [this](const QPoint& at) { menu_->popup(at); });
}

void MainWindow::createReadout() {
    readout_ = new PointReadoutView(session_, *statusBar(), mapView_);
    connect(mapView_, &MapView::pointerAt, readout_, &PointReadoutView::pointerAt);
    connect(mapView_, &MapView::pointerLeft, readout_, &PointReadoutView::pointerLeft);
    connect(mapView_, &MapView::clicked, readout_, &PointReadoutView::clicked);
}

void MainWindow::startMinuteTimer() {
    minuteTimer_.setInterval(60000);
    connect(&minuteTimer_, &QTimer::timeout, this, [this] { session_.UgreenTimer(); });
    minuteTimer_.start();
}

void MainWindow::restartMinuteTimer() {
    minuteTimer_.start();
}

void MainWindow::render() {
    setWindowTitle(qs(session_.view().title));
    topRow_->render();
    renderOptions();
    pages_->render();
    mapCommands_->render();
    snapshots_->render();
    colors_->render();
    readout_->render();
    viewCommands_->render();
    mapView_->update();
}

void MainWindow::renderOptions() {
    const MapScene& scene = session_.scene();
    options_->setMinutesBefore(session_.settings().minutesBefore);
    options_->setCircleDiameter(qs(scene.circleDiaText()));
    options_->setFontSize(qs(scene.dataFontSizeText()));
    options_->setZuluOffset(scene.definition().MapZuluOffset);
    options_->setAddedParameter(scene.definition().AddedParameter);
    options_->render();
    const bool shown = session_.selection().optionsShown();
    if (shown && !options_->isVisible()) {
        options_->adjustSize();
    }
    options_->setVisible(shown);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (session_.activate() == Session::Outcome::End) {
            endProgram_();
        }
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Ask for the focus: the first activation loads the current map.
    activateWindow();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const Key key = keyOf(event->key());
    if (key == Key::Other) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    session_.keyDown(key);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    minuteTimer_.stop();
    // Notes still open are kept as if their window had been closed first.
    snapshots_->closeNotes();
    session_.close();
    event->accept();
    endProgram_();
}

}  // namespace glidara
