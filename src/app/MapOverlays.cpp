#include "app/MapOverlays.h"

#include "app/MapScene.h"
#include "common/Dialogs.h"
#include "display/Canvas.h"
#include "display/TurnpointDrawing.h"
#include "display/TurnpointSize.h"

namespace glidara {

MapOverlays::MapOverlays(MapScene& scene) : scene_(scene) {}

void MapOverlays::reloadTurnpoints() {
    if (const Status loaded = loadTurnpoints(scene_.folder_, scene_.mapName_, turnpoints_);
        !loaded.ok()) {
        scene_.dialogs_.message(loaded.message());
    }
}

void MapOverlays::drawTurnpoints() {
    glidara::drawTurnpoints(scene_.canvas_, scene_.transform_, turnpoints_,
                            turnpointLook(scene_.definition_));
}

void MapOverlays::dropTask() {
    task_ = Task();
    scene_.canvas_.clearOverlay();
}

void MapOverlays::askTurnpointSizes() {
    if (askTurnpointSize(scene_.definition_, scene_.dialogs_, scene_.units_) &&
        scene_.rewriteDefinition()) {
        scene_.replot();
    }
}

void MapOverlays::editTask() {
    auto edited = glidara::editTask(scene_.folder_, turnpoints_, scene_.dialogs_);
    if (!edited) {
        return;
    }
    if (!edited->valid) {
        // The task was deleted: the map without it.
        dropTask();
        taskForm_ = TaskForm();
        return;
    }
    showTask(*edited);
    taskForm_.visible = true;
    taskForm_.taskText = task_.text;
    taskForm_.centerDistance = centerDistanceText(task_.centerDistance);
    taskForm_.distanceInUnits = taskDistanceInUnits(task_, scene_.units_);
}

void MapOverlays::unitsChanged() {
    if (taskForm_.visible) {
        taskForm_.distanceInUnits = taskDistanceInUnits(task_, scene_.units_);
    }
}

void MapOverlays::showTask(const Task& task) {
    task_ = task;
    scene_.plot_.clearDrawing();
    scene_.plot_.mask(scene_.transform_);
    drawTurnpoints();
    drawTaskOverlay(scene_.canvas_, scene_.transform_, task_);
    if (scene_.circlesShown_) {
        scene_.replot();
    }
}

std::optional<std::string> MapOverlays::turnpointHintText(double lon, double lat) const {
    const auto hit = turnpointHint(lat, lon, turnpoints_, scene_.definition_.turnpointDiameter);
    if (!hit) {
        return std::nullopt;
    }
    return " " + turnpoints_.points[*hit].name + " ";
}

}  // namespace glidara
