#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>

class QLabel;
class QMenu;

namespace glidara {

class ColorScalePanel;
class DaySummaryBar;
class MapCommands;
class MapOptionsPanel;
class MapView;
class PageWindows;
class PointReadoutView;
class RouteForecastWindow;
class SnapshotWindows;
class QImageCanvas;
class Session;
class TopRow;
class ViewCommands;
struct MapOptionsCallbacks;

// The main window: renders the session's view state and forwards window events to it.
// `endProgram` ends the program (the application's quit in the real program).
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow(Session& session, QImageCanvas& canvas, std::function<void()> endProgram,
               QWidget* parent = nullptr);

    // Renders the session's view state.
    void render();
    // The one-minute timer starts counting afresh.
    void restartMinuteTimer();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Sees every event of the application first: the window's keys, and the map area's size.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A key pressed anywhere in this window, whichever control has the focus; true when it was
    // one of the window's own keys (the arrows are left to a text field being edited).
    bool handleKey(QKeyEvent* event, QWidget* target);
    // The size and place the window had when it was last closed, else the first start's size.
    void placeWindow();
    // The status-grid panel within the map area; the grid scrolls inside a smaller panel.
    void fitOptions();
    QWidget* createCentral();
    void createOptionsPanel();
    MapOptionsCallbacks optionsCallbacks();
    void createMenu();
    void addToolsMenu();
    // The map menu's save command: the map as shown, with what it shows written on it.
    void savePrint();
    // "Publish Day as Web Page…": the site is written with a progress bar; Esc stops it.
    void publishDay();
    bool publishing_ = false;
    int diskNoticesShown_ = 0;  // how many of the session's disk notices the status line showed
    void createReadout();
    void startMinuteTimer();
    void renderOptions();

    Session& session_;
    QImageCanvas& canvas_;
    std::function<void()> endProgram_;
    TopRow* topRow_ = nullptr;
    MapView* mapView_ = nullptr;
    MapOptionsPanel* options_ = nullptr;
    ColorScalePanel* colors_ = nullptr;
    DaySummaryBar* daySummary_ = nullptr;
    QLabel* dayNotice_ = nullptr;
    QMenu* menu_ = nullptr;
    PageWindows* pages_ = nullptr;
    MapCommands* mapCommands_ = nullptr;
    SnapshotWindows* snapshots_ = nullptr;
    PointReadoutView* readout_ = nullptr;
    RouteForecastWindow* route_ = nullptr;
    ViewCommands* viewCommands_ = nullptr;
    QTimer minuteTimer_;
};

}  // namespace glidara
