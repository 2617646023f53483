/*
 * A separate window that charts the route forecast as cells indexed by hour and by sample along
 * the course, coloured by a chosen parameter. It also holds a flyable threshold control and a line
 * that describes a cell. RouteChartView draws into its own canvas and maps the mouse to cells
 * through the layout that drawing returns. RouteForecastWindow keeps the flow object holding the
 * forecast, parameter and threshold, and draws again when a control changes or render is called. A
 * clicked cell moves the session's selection to it and, when a changed callback was given, leaves
 * the redraw to that callback.
 */
#include "ui/RouteForecastWindow.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "app/Session.h"
#include "common/RgbPicture.h"
#include "display/ScaleEditor.h"
#include "display/Units.h"
#include "forecast/Catalogue.h"
#include "maps/MapViewSettings.h"
#include "ui/ChildWindow.h"
#include "ui/QtText.h"

namespace glidara {

RouteChartView::RouteChartView(QWidget* parent) : QWidget(parent) {
    setObjectName("RouteChart");
    setMouseTracking(true);
    setMinimumSize(640, 260);
    setCursor(Qt::CrossCursor);
}

void RouteChartView::draw(const RouteFlow& flow, std::optional<RouteCell> selected,
                          std::optional<int> shownSlot, const Units& units) {
    // The flow pointer and the arguments are kept so that a resize can draw again with the same
    // ones, so the flow must outlive the view.
    flow_ = &flow;
    selected_ = selected;
    shownSlot_ = shownSlot;
    units_ = units;
    // The canvas gets a blank picture of the widget's size, at least 1×1, and the layout returned
    // by drawRouteChart is what later mouse positions are mapped through.
    const int w = std::max(1, width());
    const int h = std::max(1, height());
    canvas_.showPicture(RgbPicture(w, h));
    const ColorScale& scale = flow.scale();
    layout_ = drawRouteChart(canvas_, flow.forecast(),
                             {flow.parameter(), &scale, selected, shownSlot}, w, h, units);
    update();
}

void RouteChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_.image());
}

void RouteChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Before the first draw there is no flow, so a resize only resizes.
    if (flow_ != nullptr) {
        draw(*flow_, selected_, shownSlot_, units_);
    }
}

void RouteChartView::mouseMoveEvent(QMouseEvent* event) {
    // The cell under the pointer goes out through hovered, or none where routeCellAt finds none.
    Q_EMIT hovered(routeCellAt(layout_, event->position().x(), event->position().y()));
}

void RouteChartView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Only a left click on a cell selects it; a click outside every cell does nothing.
    if (const auto cell = routeCellAt(layout_, event->position().x(), event->position().y())) {
        Q_EMIT clicked(*cell);
    }
}

void RouteChartView::leaveEvent(QEvent*) {
    // Leaving the chart reports no cell, which describe takes as clearing the line unless a cell
    // is selected.
    Q_EMIT hovered(std::nullopt);
}

RouteForecastWindow::RouteForecastWindow(Session& session, std::function<void()> changed,
                                         QWidget* parent)
    : QWidget(parent, Qt::Window),
      session_(session),
      changed_(std::move(changed)),
      flow_(session.scene(), session.programFolder()) {
    setObjectName("RouteForecast");
    setWindowTitle(tr("Route Forecast"));
    createControls();
    resize(1000, 420);
}

void RouteForecastWindow::createControls() {
    auto* column = new QVBoxLayout(this);
    column->addLayout(createChoiceRow());
    problem_ = new QLabel(this);
    problem_->setObjectName("RouteProblem");
    problem_->setWordWrap(true);
    column->addWidget(problem_);
    chart_ = new RouteChartView(this);
    column->addWidget(chart_, 1);
    cell_ = new QLabel(this);
    cell_->setObjectName("RouteCell");
    cell_->setTextFormat(Qt::PlainText);
    cell_->setWordWrap(true);
    // Two lines high, so the row keeps room for a wrapped description even while it is empty.
    cell_->setMinimumHeight(cell_->fontMetrics().height() * 2);
    column->addWidget(cell_);
    connectControls();
}

// The parameter the cells are coloured by and the flyable threshold.
QHBoxLayout* RouteForecastWindow::createChoiceRow() {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Colour by:"), this));
    parameter_ = new QComboBox(this);
    parameter_->setObjectName("RouteParameter");
    parameter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    parameter_->setToolTip(tr("The parameter the cells are coloured by, with the map's scale"));
    row->addWidget(parameter_);
    row->addSpacing(16);
    thresholdLabel_ = new QLabel(this);
    thresholdLabel_->setObjectName("RouteThresholdLabel");
    row->addWidget(thresholdLabel_);
    threshold_ = new QDoubleSpinBox(this);
    threshold_->setObjectName("RouteThreshold");
    // With keyboard tracking off, valueChanged fires when typing is finished rather than at each
    // key, so the threshold is kept and the chart drawn once per entry.
    threshold_->setKeyboardTracking(false);
    threshold_->setToolTip(
        tr("Kept for this map. The default is where the upper third of the "
           "map's thermal strength scale begins"));
    thresholdLabel_->setBuddy(threshold_);
    row->addWidget(threshold_);
    scaleThreshold_ = new QPushButton(tr("From the Scale"), this);
    scaleThreshold_->setObjectName("RouteThresholdFromScale");
    scaleThreshold_->setToolTip(tr("Take the threshold from the map's thermal strength scale"));
    row->addWidget(scaleThreshold_);
    row->addStretch(1);
    return row;
}

void RouteForecastWindow::connectControls() {
    connect(parameter_, &QComboBox::activated, this, [this](int index) {
        // The combo's item data holds the parameter number, so the chosen index maps back to it.
        flow_.chooseParameter(parameter_->itemData(index).toInt());
        drawChart();
    });
    // The threshold is kept in the unit the day holds; the field shows the pilot's.
    connect(threshold_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        flow_.keepThreshold(heldValue(ThermalStrength, value, session_.scene().units()));
        drawChart();
    });
    connect(scaleThreshold_, &QPushButton::clicked, this, [this] {
        // Dropping the kept threshold returns to the scale's default; the controls are rebuilt to
        // show that value before the chart is drawn.
        flow_.keepThreshold(std::nullopt);
        renderControls();
        drawChart();
    });
    connect(chart_, &RouteChartView::hovered, this, &RouteForecastWindow::describe);
    connect(chart_, &RouteChartView::clicked, this, [this](RouteCell cell) {
        selected_ = cell;
        flow_.goTo(cell, session_.selection());
        // The ring is drawn after the hour's plot: the map shows it at once.
        // The main window draws the hour chosen; its render draws this window again.
        if (changed_) {
            changed_();
        } else {
            render();
        }
        describe(cell);
    });
}

void RouteForecastWindow::showInFront() {
    // Shown first, since render does nothing while the window is hidden.
    showOverOwner(this);
    render();
}

void RouteForecastWindow::render() {
    if (!isVisible()) {
        return;
    }
    flow_.refresh();
    const RouteForecast& f = flow_.forecast();
    // A selection outside the refreshed forecast is dropped, for example hour index 5 when only 4
    // hours are held.
    if (selected_ &&
        (selected_->hour >= f.hours.size() || selected_->sample >= f.course.samples.size())) {
        selected_.reset();
    }
    renderControls();
    drawChart();
}

void RouteForecastWindow::renderControls() {
    // Signals stay blocked while the controls are refilled, so clearing the combo or setting the
    // value neither writes the threshold back nor draws the chart again.
    const QSignalBlocker blockParameter(parameter_);
    const QSignalBlocker blockThreshold(threshold_);
    parameter_->clear();
    for (const int p : flow_.forecast().heldParameters()) {
        parameter_->addItem(qs(std::string(kParameters[static_cast<std::size_t>(p)].name)), p);
    }
    // findData gives -1 when the flow's parameter is not among those held, which leaves the combo
    // with no current item.
    parameter_->setCurrentIndex(parameter_->findData(flow_.parameter()));
    const Units& units = session_.scene().units();
    thresholdLabel_->setText(tr("Flyable when the weakest thermal along the task reaches (%1):")
                                 .arg(qs(unitText(ThermalStrength, units))));
    // Climbs in m/s or kt are read to a tenth, in fpm to tens; a threshold given finer (the
    // scale's 400 fpm is 2.032 m/s) shows every decimal it is judged by.
    const bool converted = convertsParameter(ThermalStrength, units);
    const std::string given = thresholdText(flow_.threshold(), units, false);
    const auto point = given.find('.');
    // Decimals are counted in the threshold's own text, so "2.032" gives 3 and "400" gives 0.
    // Where convertsParameter holds, at least one is shown and the step is 0.1; otherwise the step
    // is 10.
    const int decimals =
        point == std::string::npos ? 0 : static_cast<int>(given.size() - point - 1);
    threshold_->setDecimals(std::max(converted ? 1 : 0, decimals));
    threshold_->setSingleStep(converted ? 0.1 : 10);
    const double limit = shownValue(ThermalStrength, MapViewSettings::kMaxRouteThreshold, units);
    // The range is symmetric around zero, up to kMaxRouteThreshold in the unit shown.
    threshold_->setRange(-limit, limit);
    threshold_->setValue(thresholdAsShown(flow_.threshold(), units));
    // From the Scale is enabled only while the scene keeps a route threshold of its own.
    scaleThreshold_->setEnabled(session_.scene().routeThreshold().has_value());
    problem_->setText(qs(flow_.problem()));
    // A problem message replaces the chart, and exactly one of the two is visible.
    problem_->setVisible(!flow_.problem().empty());
    chart_->setVisible(flow_.problem().empty());
}

void RouteForecastWindow::drawChart() {
    const int slot = session_.selection().slot();
    // A slot of zero or less passes no shown slot to the chart.
    chart_->draw(flow_, selected_, slot > 0 ? std::optional(slot) : std::nullopt,
                 session_.scene().units());
}

void RouteForecastWindow::describe(std::optional<RouteCell> cell) {
    if (!cell) {
        // With no cell under the pointer, the line keeps its current text while a selection exists
        // and is emptied otherwise.
        cell_->setText(selected_ ? cell_->text() : QString());
        return;
    }
    QStringList lines;
    for (const std::string& line :
         cellDescription(flow_.forecast(), *cell, session_.scene().units())) {
        lines << qs(line);
    }
    // The description's lines are joined on one row with spaced middle dots.
    cell_->setText(lines.join(QStringLiteral("  \u00B7  ")));
}

}  // namespace glidara
