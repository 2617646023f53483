#pragma once

#include <QFrame>
#include <QPoint>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "forecast/Catalogue.h"
#include "forecast/ForecastTime.h"

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;

namespace glidara {

class StatusGrid;

// What the panel reports to its owner. Every member may be left empty.
struct MapOptionsCallbacks {
    // A hide/show click changed the current look: the map definition must be written.
    std::function<void()> definitionChanged;
    // A hide/show or look click changed what the grid shows, and with it what is due in sight:
    // everything that depends on it (the retrieve button too) must be drawn again at once.
    // Without it the panel redraws itself only.
    std::function<void()> shownChanged;
    // The user chose the second data line: 0 for none, else a parameter row.
    std::function<void(int)> addDataChosen;
    // Clicks on the fields whose commands ask for a new value.
    std::function<void()> minutesBeforeClicked;
    std::function<void()> circleDiameterClicked;
    std::function<void()> fontSizeClicked;
};

// `MapOptions`: the download-status grid panel. It draws the grid's view state (15 rows of 16
// time cells and period labels, the Hide/Show buttons, the looks, the counters and the status
// line) and hands every click to the grid; it holds no rules. Dragging it with the left button
// moves it within its parent.
class MapOptionsPanel : public QFrame {
    Q_OBJECT
  public:
    MapOptionsPanel(StatusGrid& grid, MapOptionsCallbacks callbacks, QWidget* parent = nullptr);

    // Redraws everything from the grid's view state.
    void render();

    // Field texts shown beside the grid; setting them never reports an edit.
    void setMinutesBefore(int minutes);
    void setCircleDiameter(const QString& text);
    void setFontSize(const QString& text);
    // The map's Zulu offset is only shown: the pilot cannot change it here.
    void setZuluOffset(int offset);
    // Selects the second-data-line option without reporting a choice.
    void setSecondParameter(int row);
    // The local hour on each time column ("2p"), columns 1..16; empty leaves a cell bare.
    void setHourLabels(const std::array<std::string, kTimeSlots + 1>& labels);

    // The size that shows the whole grid; a smaller panel scrolls the grid within it.
    QSize sizeHint() const override;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createCells(QVBoxLayout* outer);
    void createColumnHeads(QWidget* cellsFrame, QGridLayout* cells);
    void createParameterRow(int r, QWidget* cellsFrame, QGridLayout* cells);
    QWidget* createTimeCell(int r, int t, QWidget* cellsFrame);
    void createLooks(QVBoxLayout* outer);
    void createFields(QVBoxLayout* outer);
    // Puts a widget of the first two columns on the strip that stays in sight, over a place
    // of its size in the grid.
    void addFrozen(QWidget* widget, QGridLayout* cells, int row, int column);
    void placeFrozen();
    int timeCellWidth() const;
    void afterHideShow(bool definitionChanged);
    void redrawShown();

    StatusGrid& grid_;
    MapOptionsCallbacks callbacks_;
    QLabel* statusLine_;
    QLabel* fieldCount_;
    QScrollArea* scroll_ = nullptr;
    QWidget* frozen_ = nullptr;
    std::vector<std::pair<QWidget*, QWidget*>> frozenPlaces_;
    std::array<std::array<QCheckBox*, kTimeSlots + 1>, kParameterCount + 1> timeCells_{};
    std::array<std::array<QLabel*, kTimeSlots + 1>, kParameterCount + 1> periodLabels_{};
    std::array<QPushButton*, kParameterCount + 1> rowButtons_{};
    std::array<QPushButton*, kTimeSlots + 1> columnButtons_{};
    std::array<QPushButton*, kTimeSlots + 1> columnHeads_{};
    std::array<QPushButton*, 4> lookButtons_{};
    QButtonGroup* secondParameter_;
    QLineEdit* minutesBefore_;
    QLineEdit* circleDiameter_;
    QLineEdit* fontSize_;
    QLineEdit* zuluOffset_;
    QPoint dragStart_;
};

}  // namespace glidara
