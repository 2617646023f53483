#include "ui/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/Session.h"
#include "forecast/ForecastTime.h"
#include "ui/MapOptionsPanel.h"
#include "ui/MapView.h"
#include "ui/NewMapCommands.h"
#include "ui/QtProgress.h"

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
        default:
            return Key::Other;
    }
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

MainWindow::MainWindow(Session& session, QImageCanvas& canvas, std::function<void()> endProgram,
                       QWidget* parent)
    : QMainWindow(parent), session_(session), canvas_(canvas), endProgram_(std::move(endProgram)) {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(2, 2, 2, 2);
    auto* topRow = new QHBoxLayout();

    addChoice(SelectionBar::List::Map, "SeeMap", "MapCombo", central, topRow);
    addChoice(SelectionBar::List::Date, "SeeDate", "DateCombo", central, topRow);
    addChoice(SelectionBar::List::Parameter, "SeeParameter", "ParameterCombo", central, topRow);
    prevTime_ = new QPushButton(QStringLiteral("<"), central);
    prevTime_->setObjectName("PrevTime");
    prevTime_->setFixedWidth(28);
    topRow->addWidget(prevTime_);
    addChoice(SelectionBar::List::Time, "SeeTime", "TimeCombo", central, topRow);
    nextTime_ = new QPushButton(QStringLiteral(">"), central);
    nextTime_->setObjectName("NextTime");
    nextTime_->setFixedWidth(28);
    topRow->addWidget(nextTime_);
    fcst_ = new QLabel(central);
    fcst_->setObjectName("Fcst");
    topRow->addWidget(fcst_);
    wait_ = new QLabel(tr("Please wait..."), central);
    wait_->setObjectName("Pwait");
    topRow->addWidget(wait_);
    topRow->addStretch(1);
    optionsButton_ = new QPushButton(central);
    optionsButton_->setObjectName("optionson");
    topRow->addWidget(optionsButton_);
    autoRetrieve_ = new QCheckBox(central);
    autoRetrieve_->setObjectName("AutoRetrieve");
    topRow->addWidget(autoRetrieve_);
    getForecast_ = new QPushButton(tr("Get Yellow Data"), central);
    getForecast_->setObjectName("GetForecast");
    topRow->addWidget(getForecast_);
    accountButton_ = new QPushButton(tr("Dr Tarvel Account"), central);
    accountButton_->setObjectName("DrTarvel");
    topRow->addWidget(accountButton_);
    column->addLayout(topRow);

    mapView_ = new MapView(session_, canvas_, central);
    column->addWidget(mapView_, 1);

    MapOptionsCallbacks callbacks;
    callbacks.definitionChanged = [this] { session_.scene().saveDefinition(); };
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
    callbacks.zuluOffsetEdited = [](const QString&) {};
    options_ = new MapOptionsPanel(session_.statusGrid(), std::move(callbacks), mapView_);
    options_->setObjectName("MapOptions");
    options_->move(8, 8);
    options_->hide();
    connect(optionsButton_, &QPushButton::clicked, this, [this] {
        if (session_.selection().optionsShown()) {
            session_.selection().hideOptions();
        } else {
            session_.selection().showOptions();
        }
    });
    setCentralWidget(central);
    for (const Choice& choice : choices_) {
        choice.items->raise();
    }

    menu_ = new QMenu(this);
    menu_->setObjectName("Rightclick");
    menu_->addAction(tr("Save Current display to a BMP file"), this, [this] {
        const Status saved = session_.scene().savePrint(QDir::currentPath().toStdString());
        if (!saved.ok()) {
            session_.showMessage(saved.message());
        }
    });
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
    connect(mapView_, &MapView::menuRequested, this, &MainWindow::showMenu);

    connect(prevTime_, &QPushButton::clicked, this, [this] { session_.selection().PrevTime(); });
    connect(nextTime_, &QPushButton::clicked, this, [this] { session_.selection().NextTime(); });
    connect(accountButton_, &QPushButton::clicked, this, [this] { session_.DrTarvel(); });
    connect(getForecast_, &QPushButton::clicked, this, [this] { session_.GetForecast(); });
    // Only the pilot's click reaches the session: render() setting the box never calls back.
    connect(autoRetrieve_, &QCheckBox::clicked, this,
            [this](bool checked) { session_.AutoRetrieve(checked); });

    resize(1200, 860);
    mapView_->resize(1196, 820);
    mapView_->reportGeometry();

    minuteTimer_.setInterval(60000);
    connect(&minuteTimer_, &QTimer::timeout, this, [this] { session_.UgreenTimer(); });
    minuteTimer_.start();

    session_.setViewChanged([this] { render(); });
    render();
}

void MainWindow::restartMinuteTimer() {
    minuteTimer_.start();
}

void MainWindow::addChoice(SelectionBar::List list, const char* name, const char* listName,
                           QWidget* parent, QHBoxLayout* row) {
    auto* label = new QPushButton(parent);
    label->setObjectName(name);
    label->setMinimumWidth(list == SelectionBar::List::Time ? 80 : 170);
    label->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
    row->addWidget(label);
    auto* items = new QListWidget(parent);
    items->setObjectName(listName);
    items->hide();
    connect(label, &QPushButton::clicked, this,
            [this, list] { session_.selection().toggleList(list); });
    connect(items, &QListWidget::itemClicked, this,
            [this, list](QListWidgetItem* item) { chosen(list, item->text()); });
    choices_.push_back({list, label, items});
}

void MainWindow::chosen(SelectionBar::List list, const QString& text) {
    const std::string choice = text.toStdString();
    SelectionFlow& flow = session_.selection();
    switch (list) {
        case SelectionBar::List::Map:
            flow.chooseMap(choice);
            break;
        case SelectionBar::List::Date:
            flow.chooseDate(choice);
            break;
        case SelectionBar::List::Parameter:
            flow.chooseParameter(choice);
            break;
        case SelectionBar::List::Time:
            flow.chooseTime(choice);
            break;
        case SelectionBar::List::None:
            break;
    }
}

void MainWindow::showMenu(const QPoint& at) {
    menu_->popup(at);
}

void MainWindow::render() {
    const MainView& view = session_.view();
    const SelectionBar& bar = session_.selection().bar();
    setWindowTitle(qs(view.title));
    for (const Choice& choice : choices_) {
        const std::string* text = nullptr;
        const std::vector<std::string>* entries = nullptr;
        switch (choice.list) {
            case SelectionBar::List::Map:
                text = &bar.mapLabel, entries = &bar.maps;
                break;
            case SelectionBar::List::Date:
                text = &bar.dateLabel, entries = &bar.dates;
                break;
            case SelectionBar::List::Parameter:
                text = &bar.parameterLabel, entries = &bar.parameters;
                break;
            default:
                text = &bar.timeLabel, entries = &bar.times;
                break;
        }
        choice.label->setText(qs(*text));
        choice.label->setEnabled(bar.enabled);
        QStringList items;
        for (const std::string& entry : *entries) {
            items << qs(entry);
        }
        if (choice.items->count() != items.size() || [&] {
                for (int i = 0; i < items.size(); ++i) {
                    if (choice.items->item(i)->text() != items[i]) {
                        return true;
                    }
                }
                return false;
            }()) {
            choice.items->clear();
            choice.items->addItems(items);
        }
        const bool open = bar.open == choice.list;
        if (open) {
            const QPoint below = choice.label->geometry().bottomLeft();
            const int rows = std::min<int>(static_cast<int>(items.size()), 20);
            choice.items->setGeometry(below.x(), below.y() + 1,
                                      std::max(choice.label->width(), 200), rows * 20 + 6);
            choice.items->raise();
        }
        choice.items->setVisible(open);
    }
    prevTime_->setEnabled(bar.enabled);
    nextTime_->setEnabled(bar.enabled);
    fcst_->setText(qs(bar.fcst));
    fcst_->setVisible(bar.fcstVisible);
    wait_->setVisible(bar.waitVisible);
    accountButton_->setEnabled(bar.enabled);
    getForecast_->setToolTip(qs(view.getForecastTooltip));
    getForecast_->setEnabled(bar.enabled);
    getForecast_->setVisible(session_.statusGrid().view().getYellowAvailable);
    autoRetrieve_->setText(qs(view.autoRetrieveText));
    autoRetrieve_->setChecked(view.autoRetrieveChecked);
    autoRetrieve_->setEnabled(bar.enabled);
    const bool optionsShown = session_.selection().optionsShown();
    optionsButton_->setText(optionsShown ? tr("Hide Data Grid") : tr("Show Data Grid"));
    optionsButton_->setEnabled(bar.enabled);
    const MapScene& scene = session_.scene();
    options_->setMinutesBefore(session_.settings().minutesBefore);
    options_->setCircleDiameter(qs(scene.circleDiaText()));
    options_->setFontSize(qs(scene.dataFontSizeText()));
    options_->setZuluOffset(scene.definition().MapZuluOffset);
    options_->setAddedParameter(scene.definition().AddedParameter);
    options_->render();
    if (optionsShown && !options_->isVisible()) {
        options_->adjustSize();
    }
    options_->setVisible(optionsShown);
    mapView_->update();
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
    session_.close();
    event->accept();
    endProgram_();
}

}  // namespace glidara
