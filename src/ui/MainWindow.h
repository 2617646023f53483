#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>

class QMenu;

namespace glidara {

class ColorScalePanel;
class MapCommands;
class MapOptionsPanel;
class MapView;
class PageWindows;
class PointReadoutView;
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
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* createCentral();
    void createOptionsPanel();
    MapOptionsCallbacks optionsCallbacks();
    void createMenu();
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
    QMenu* menu_ = nullptr;
    PageWindows* pages_ = nullptr;
    MapCommands* mapCommands_ = nullptr;
    SnapshotWindows* snapshots_ = nullptr;
    PointReadoutView* readout_ = nullptr;
    ViewCommands* viewCommands_ = nullptr;
    QTimer minuteTimer_;
};

}  // namespace glidara
