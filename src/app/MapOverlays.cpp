/*
 * Keeps the turnpoints and the task drawn over the current map, working directly on MapScene's
 * members (folder, map name, canvas, transform, definition, dialogs, units). Turnpoints are read
 * with reloadTurnpoints and drawn with drawTurnpoints. A task is set by editTask or importTask
 * through takeTask, which draws it with showTask and fills taskForm_. loadTurnpointFile copies a
 * chosen file beside the map, then reloads the turnpoints, drops the task and asks the scene to
 * replot. Failures are told through the scene's dialogs.
 */
#include "app/MapOverlays.h"

#include <algorithm>
#include "app/MapScene.h"

#include "common/AtomicFile.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "display/Canvas.h"
#include "display/TaskExchange.h"
#include "display/TurnpointDrawing.h"
#include "display/TurnpointSize.h"

namespace glidara {

MapOverlays::MapOverlays(MapScene& scene) : scene_(scene) {}

// A failed read is reported but not returned, so callers go on either way.
void MapOverlays::reloadTurnpoints() {
    if (const Status loaded = loadTurnpoints(scene_.folder_, scene_.mapName_, turnpoints_);
        !loaded.ok()) {
        scene_.dialogs_.message(loaded.message());
    }
}

// Uses the scene's current transform, so it must run after that transform is set for the map
// shown.
void MapOverlays::drawTurnpoints() {
    glidara::drawTurnpoints(scene_.canvas_, scene_.transform_, turnpoints_,
                            turnpointLook(scene_.definition_));
}

// Clears the canvas overlay as well as the stored task.
void MapOverlays::dropTask() {
    task_ = Task();
    scene_.canvas_.clearOverlay();
}

void MapOverlays::askTurnpointSizes() {
    // The sizes count as changed only when asked and also written; a cancelled question skips the
    // write because of the short-circuit.
    const bool sized = askTurnpointSize(scene_.definition_, scene_.dialogs_, scene_.units_) &&
                       scene_.rewriteDefinition();
    // A waypoint file marks no home: the pilot says which turnpoint the rings are drawn about.
    const bool homed = turnpoints_.fromWaypointFile && askHomeTurnpoint();
    // A single replot covers both changes.
    if (sized || homed) {
        scene_.replot();
    }
}

void MapOverlays::editTask() {
    auto edited = glidara::editTask(scene_.folder_, turnpoints_, scene_.dialogs_);
    // Without a result, the shown task and form stay as they were.
    if (!edited) {
        return;
    }
    if (!edited->valid) {
        // The task was deleted: the map without it.
        dropTask();
        taskForm_ = TaskForm();
        return;
    }
    takeTask(*edited);
}

// The form's texts are read from task_, which showTask has just set, so this order is needed.
void MapOverlays::takeTask(const Task& task) {
    showTask(task);
    taskForm_.visible = true;
    taskForm_.taskText = task_.text;
    taskForm_.centerDistance = centerDistanceText(task_.centerDistance);
    taskForm_.distanceInUnits = taskDistanceInUnits(task_, scene_.units_);
}

void MapOverlays::exportTask() {
    // The task shown, else the one "Task.txt" keeps for the map's turnpoints.
    const Result<std::string> kept = readTaskFile(scene_.folder_);
    // A missing or unreadable Task.txt is evaluated as empty text.
    const Task task =
        task_.valid ? task_ : evaluateTask(kept.ok() ? *kept : std::string(), turnpoints_);
    if (!task.valid) {
        scene_.dialogs_.message(
            "There is no task to export: enter one with \"Edit Task\" or import one first.");
        return;
    }
    const auto chosen =
        scene_.dialogs_.askSaveFile("Export Task", (scene_.folder_ / "Task.tsk").string(),
                                    "Task files (*.tsk);;CUP task files (*.cup)");
    // Cancelling, or an empty file name, exports nothing.
    if (!chosen || chosen->empty()) {
        return;
    }
    if (report(scene_.dialogs_, glidara::exportTask(task, turnpoints_, *chosen))) {
        scene_.dialogs_.message("The task " + task.text + " was written to " + *chosen + ".");
    }
}

void MapOverlays::importTask() {
    const auto chosen = scene_.dialogs_.askOpenFile("Import Task", scene_.folder_.string(),
                                                    "Task files (*.tsk *.cup)");
    if (!chosen || chosen->empty()) {
        return;
    }
    const auto points = readFlightTaskFile(*chosen);
    if (!report(scene_.dialogs_, points.status())) {
        return;
    }
    // Every task point must match a turnpoint within kTaskPointMatchMetres; a single unmatched
    // point refuses the whole import.
    const ImportedTask imported = matchTaskPoints(*points, turnpoints_);
    if (!imported.unmatched.empty()) {
        std::string names;
        for (const std::string& name : imported.unmatched) {
            // Joins the names as "A, B, C".
            names += (names.empty() ? "" : ", ") + name;
        }
        scene_.dialogs_.message(
            "No turnpoint of this map lies within " + taskNumberText(kTaskPointMatchMetres) +
            " m of these points of the task: " + names + ". The task was not changed.");
        return;
    }
    const Task task = evaluateTask(imported.text, turnpoints_);
    if (!task.valid) {
        scene_.dialogs_.message(task.text + " is not a valid task" +
                                (task.problem.empty() ? "" : ": " + task.problem) +
                                ". The task was not changed.");
        return;
    }
    // Task.txt is written before the task is shown, so a failed write leaves the previous task
    // shown.
    if (!report(scene_.dialogs_, writeTaskFile(scene_.folder_, task.text))) {
        return;
    }
    takeTask(task);
}

void MapOverlays::loadTurnpointFile() {
    const auto chosen = scene_.dialogs_.askOpenFile("Load Turnpoints", scene_.folder_.string(),
                                                    "Turnpoint files (*.dat *.cup)");
    if (!chosen || chosen->empty()) {
        return;
    }
    const std::filesystem::path source(*chosen);
    const Result<TurnpointTable> read = readTurnpointFile(source);
    if (!report(scene_.dialogs_, read.status())) {
        return;
    }
    std::string told = source.filename().string() + ": " + std::to_string(read->points.size()) +
                       " turnpoints read";
    if (read->badLines > 0) {
        told += ", " + std::to_string(read->badLines) + (read->badLines == 1 ? " line" : " lines") +
                " skipped (the first is line " + std::to_string(*read->firstBadLine) + ")";
    }
    // The extension decides the target name: a ".cup" file, in any letter case, becomes
    // "<map>.cup", and any other becomes "<map>.dat".
    const bool waypoints = equalsNoCase(source.extension().string(), ".cup");
    const std::string targetName = scene_.mapName_ + (waypoints ? ".cup" : ".dat");
    const std::filesystem::path target = findNoCase(scene_.folder_, targetName);
    std::error_code error;
    // When the chosen file already is the target, there is nothing to copy. With the error_code
    // form, an error reads as not the same file.
    if (std::filesystem::equivalent(source, target, error)) {
        scene_.dialogs_.message(told + ".");
        return;
    }
    // The file the map's turnpoints come from now, and a file of the new one's name it would
    // take the place of.
    std::vector<std::filesystem::path> replaced;
    // Both the current turnpoint file and a file already at the target name are set aside; a path
    // found twice is listed once.
    for (const std::string& name : {turnpoints_.fileName, targetName}) {
        if (!name.empty() && existsNoCase(scene_.folder_, name)) {
            const std::filesystem::path path = findNoCase(scene_.folder_, name);
            if (std::find(replaced.begin(), replaced.end(), path) == replaced.end()) {
                replaced.push_back(path);
            }
        }
    }
    if (!replaced.empty()) {
        // Only the first file's name appears in the question, though every listed file is renamed.
        const std::string old = replaced.front().filename().string();
        if (!scene_.dialogs_.askYesNo(told + ". Replace this map's turnpoints (\"" + old +
                                          "\") with them? The old file is kept as \"" + old +
                                          ".previous\".",
                                      true)) {
            return;
        }
    } else {
        scene_.dialogs_.message(told + ".");
    }
    // The source is read before any rename, so a read failure leaves the map's files untouched.
    const Result<std::string> bytes = readFile(source, kLargestTextFile);
    if (!report(scene_.dialogs_, bytes.status())) {
        return;
    }
    for (const std::filesystem::path& path : replaced) {
        // A failed rename stops before the new file is written; renames already done stay as they
        // are.
        std::filesystem::rename(path, path.string() + ".previous", error);
        if (error) {
            scene_.dialogs_.message("Could not keep \"" + path.filename().string() + "\" as \"" +
                                    path.filename().string() + ".previous\": " + error.message() +
                                    ".");
            return;
        }
    }
    // The copy goes to the case-matched target path found earlier.
    if (!report(scene_.dialogs_, replaceFileAtomically(target, *bytes))) {
        return;
    }
    // After the reload, the task and its form are cleared and the map is redrawn without them.
    reloadTurnpoints();
    dropTask();
    taskForm_ = TaskForm();
    scene_.replot();
}

bool MapOverlays::askHomeTurnpoint() {
    // The current home's number is offered, or "0" when no home is set.
    const std::string current =
        turnpoints_.home ? taskNumberText(turnpoints_.points[*turnpoints_.home].number) : "0";
    for (;;) {
        const auto answer = scene_.dialogs_.ask(
            "Which turnpoint is home, the centre of the rings? (its number, 0 for none)", current,
            "Home Turnpoint");
        if (!answer || trim(*answer).empty()) {
            return false;
        }
        const std::string text = trim(*answer);
        const double number = readNumber(text);
        // Only digits and a point are accepted, so a minus sign or letters are refused. A number
        // with no turnpoint on the map is refused too, while 0 means no home.
        if (text.find_first_not_of("0123456789.") != std::string::npos ||
            (number != 0 && turnpoints_.find(number) == nullptr)) {
            scene_.dialogs_.message("There is no turnpoint " + text + " on this map.");
            continue;
        }
        // 0 clears the home; any other number is stored with the view settings and marked in the
        // table.
        const std::optional<double> home = number == 0 ? std::nullopt : std::optional(number);
        scene_.view_.setHomeTurnpoint(home);
        chooseHomeTurnpoint(turnpoints_, home);
        return true;
    }
}

void MapOverlays::unitsChanged() {
    if (taskForm_.visible) {
        taskForm_.distanceInUnits = taskDistanceInUnits(task_, scene_.units_);
    }
}

// Clears the drawing, masks it with the transform, and draws the turnpoints, then the task
// overlay. With circles shown, the data is plotted again as well.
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

// Takes lon then lat, while turnpointHint takes lat then lon. The name is padded with a space on
// each side.
std::optional<std::string> MapOverlays::turnpointHintText(double lon, double lat) const {
    const auto hit = turnpointHint(lat, lon, turnpoints_, scene_.definition_.turnpointDiameter);
    if (!hit) {
        return std::nullopt;
    }
    return " " + turnpoints_.points[*hit].name + " ";
}

}  // namespace glidara
