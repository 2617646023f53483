#pragma once

#include <QObject>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QWidget;

namespace glidara {

class Session;
class TaskSettingsWindow;
class UnitsWindow;

// The map menu's turnpoint and task commands ("Edit Task", "Export Task…", "Import Task…", "Hide
// Circles" or "Show Circles", "Load Turnpoints…", the turnpoint sizes and home, "Leszno"), the
// "Task Settings" window they open, the "Units" window and the map-resolution label `Res`.
class MapCommands : public QObject {
    Q_OBJECT
  public:
    // `rendered` redraws the main window after a command.
    MapCommands(Session& session, QStatusBar& statusBar, QWidget* window,
                std::function<void()> rendered);

    // "Edit Task" and the circles command, which follow the picture's save.
    void addTaskItems(QMenu& menu);
    // "Load Turnpoints…", the task's export and import, the turnpoint sizes and "Leszno", among
    // the map's other commands.
    void addTurnpointItems(QMenu& menu);
    // "Units...", which opens the "Units" window.
    void addUnitsItem(QMenu& menu);

    void render();
    TaskSettingsWindow& taskWindow() { return *taskWindow_; }
    UnitsWindow& unitsWindow() { return *unitsWindow_; }

  private:
    Session& session_;
    std::function<void()> rendered_;
    TaskSettingsWindow* taskWindow_;
    UnitsWindow* unitsWindow_;
    QLabel* resolution_;
    QAction* circles_ = nullptr;
};

}  // namespace glidara
