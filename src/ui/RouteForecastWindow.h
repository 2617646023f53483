#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/RouteFlow.h"
#include "display/qt/QImageCanvas.h"

class QComboBox;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace glidara {

class Session;

// The chart of the forecast along the task, drawn by the core on a QImage at the widget's size.
// The pointer over a cell and a click on one are reported as cells.
class RouteChartView : public QWidget {
    Q_OBJECT
  public:
    explicit RouteChartView(QWidget* parent = nullptr);

    // Draws the chart afresh at the widget's size, its texts in `units`.
    void draw(const RouteFlow& flow, std::optional<RouteCell> selected,
              std::optional<int> shownSlot, const Units& units);
    const RouteChartLayout& chartLayout() const { return layout_; }

  Q_SIGNALS:
    void hovered(std::optional<glidara::RouteCell> cell);
    void clicked(glidara::RouteCell cell);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QImageCanvas canvas_;
    RouteChartLayout layout_;
    const RouteFlow* flow_ = nullptr;
    std::optional<RouteCell> selected_;
    std::optional<int> shownSlot_;
    Units units_;
};

// "Route Forecast": the forecast along the current task, hour by hour, for the day the map
// shows. It follows changes of task, day and scale whenever the main window renders; a click on
// a cell shows that hour in the main window and rings the point on the map.
class RouteForecastWindow : public QWidget {
    Q_OBJECT
  public:
    // `changed` lets the main window draw what a click changed.
    RouteForecastWindow(Session& session, std::function<void()> changed, QWidget* parent = nullptr);

    // Shows the window in front of the main window, for the current task.
    void showInFront();
    // Builds the forecast again and shows it, while the window is open.
    void render();
    const RouteFlow& flow() const { return flow_; }

  private:
    void createControls();
    QHBoxLayout* createChoiceRow();
    void connectControls();
    void renderControls();
    void describe(std::optional<RouteCell> cell);
    void drawChart();

    Session& session_;
    std::function<void()> changed_;
    RouteFlow flow_;
    std::optional<RouteCell> selected_;
    QComboBox* parameter_ = nullptr;
    QLabel* thresholdLabel_ = nullptr;
    QDoubleSpinBox* threshold_ = nullptr;
    QPushButton* scaleThreshold_ = nullptr;
    QLabel* problem_ = nullptr;
    RouteChartView* chart_ = nullptr;
    QLabel* cell_ = nullptr;
};

}  // namespace glidara
