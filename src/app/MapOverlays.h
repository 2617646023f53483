#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/TaskForm.h"
#include "display/Task.h"
#include "display/Turnpoints.h"

namespace glidara {

class MapScene;

// What is drawn over the map besides the data: the map's turnpoints (read with the map and
// after every write of its definition) and the task, with the "Task Settings" window's texts.
class MapOverlays {
  public:
    explicit MapOverlays(MapScene& scene);

    const TurnpointTable& turnpoints() const { return turnpoints_; }
    const Task& task() const { return task_; }
    const TaskForm& taskForm() const { return taskForm_; }
    void closeTaskForm() { taskForm_.visible = false; }

    // Reads the map's turnpoints again; the user is told when they cannot be read.
    void reloadTurnpoints();
    void drawTurnpoints();
    // A new map: a task drawn over another map's picture does not belong on it.
    void dropTask();
    // The turnpoint settings command: asks for the four sizes, stores them and redraws.
    void askTurnpointSizes();
    // The task command: asks for the task until it is valid, then draws it and fills the form.
    void editTask();
    void showTask(const Task& task);
    // "Export Task…": the task shown (else the one in "Task.txt"), written for a flight computer
    // to the file the pilot chooses (".tsk", or ".cup").
    void exportTask();
    // "Import Task…": a flight computer's task file made the map's task when each of its
    // points lies within reach of one of the map's turnpoints; otherwise nothing changes and the
    // pilot is told which points found none.
    void importTask();
    // For turnpoints from a waypoint file: asks which turnpoint is home, the centre of the
    // rings, keeps the answer with the map's view settings and redraws. False when cancelled.
    bool askHomeTurnpoint();
    // "Load Turnpoints…": a turnpoint (".dat") or waypoint (".cup") file of the pilot's, read
    // and told about (points read, lines skipped and the first of them), then copied beside the
    // map as "<map>.dat" or "<map>.cup"; a turnpoint file the map has is replaced only when the
    // pilot agrees, and kept as "<its name>.previous".
    void loadTurnpointFile();
    // The task distance follows the pilot's units.
    void unitsChanged();
    std::optional<std::string> turnpointHintText(double lon, double lat) const;

  private:
    // A valid task becomes the one shown, with the "Task Settings" window's texts.
    void takeTask(const Task& task);

    MapScene& scene_;
    TurnpointTable turnpoints_;
    Task task_;
    TaskForm taskForm_;
};

}  // namespace glidara
