/*
 * Builds the route forecast along a task for the day the map scene shows, and keeps RouteFlow's
 * derived state in step with it. refresh chooses the task (a given text, the scene's valid task,
 * or the program folder's task file) and computes forecast_ along the course. It then sets
 * problem_, derives the thermal-strength scale and its default threshold, judges the route and
 * rescales. rescale, chooseParameter and the threshold and unit methods rework only parts of that
 * state, so they rely on a prior refresh to fill forecast_. goTo takes the main window to one
 * chart cell through SelectionFlow.
 */
#include "app/RouteFlow.h"

#include <algorithm>
#include <memory>

#include "app/MapScene.h"
#include "app/SelectionFlow.h"
#include "common/FileLookup.h"
#include "display/ScaleTable.h"
#include "forecast/ForecastTime.h"
#include "route/RouteScale.h"

namespace glidara {

Task routeTask(const MapScene& scene, const std::filesystem::path& programFolder) {
    // The scene's task is used only when it is valid. Otherwise the task file is read afresh and
    // checked against the scene's turnpoints, which may still give an invalid Task.
    if (scene.task().valid) {
        return scene.task();
    }
    const Result<std::string> text = readTaskFile(programFolder);
    if (!text.ok()) {
        // An unreadable task file gives an empty Task that carries the read error in problem.
        // refresh then shows that error in place of its stock message.
        Task refused;
        refused.problem = text.status().message();
        return refused;
    }
    return evaluateTask(*text, scene.turnpoints());
}

ScaleDefinition routeScheme(MapScene& scene, const std::filesystem::path& programFolder,
                            int parameter) {
    const ScaleSchemes& schemes = scene.schemes();
    // The panel's scheme is used only when it shows this same parameter, names a scheme and has a
    // resolved scale; otherwise the table row is combined with the delivered defaults.
    if (schemes.parameter() == parameter && !schemes.currentScheme().empty() &&
        schemes.scale().resolved()) {
        return schemes.scale().definition();
    }
    // The delivered defaults stand in for a row never filled in, as they do on the map.
    // Made on the heap: clang 14 crashes compiling a ScaleTable (16 rows of 18 strings) made on
    // the stack here.
    const auto defaults = std::make_unique<ScaleTable>();
    // A defaults file that cannot be read is ignored, leaving the table as constructed.
    static_cast<void>(readScaleFile(findNoCase(programFolder, "default scales.sca"), *defaults));
    // parameter is used as a row index here with no range check.
    const auto p = static_cast<std::size_t>(parameter);
    return schemeInUse(schemes.table().rows[p], defaults->rows[p]);
}

RouteFlow::RouteFlow(MapScene& scene, std::filesystem::path programFolder)
    : scene_(scene), folder_(std::move(programFolder)) {}

void RouteFlow::refresh(const std::optional<std::string>& taskText) {
    problem_.clear();
    const Task task =
        taskText ? evaluateTask(*taskText, scene_.turnpoints()) : routeTask(scene_, folder_);
    forecast_ = forecastAlongCourse(task, scene_.turnpoints(), scene_.day(), scene_.grid(),
                                    zuluOffset_.value_or(scene_.definition().zuluOffset));
    if (!task.valid) {
        // With text "A B" and problem "unknown turnpoint", problem_ becomes "A B is not a valid
        // task: unknown turnpoint". With no text, a non-empty task problem replaces the stock
        // message.
        problem_ = task.text.empty() ? "There is no task: enter one with \"Edit Task\"."
                                     : task.text + " is not a valid task";
        if (task.text.empty() && !task.problem.empty()) {
            problem_ = task.problem;
        } else if (!task.problem.empty()) {
            problem_ += ": " + task.problem;
        }
    } else if (forecast_.hours.empty()) {
        problem_ = "No forecast is held for the day shown.";
    }
    // The thermal scale and default threshold always come from ThermalStrength, whatever parameter
    // colours the chart.
    thermalScale_ =
        courseScale(routeScheme(scene_, folder_, ThermalStrength), forecast_, ThermalStrength);
    defaultThreshold_ = glidara::defaultThreshold(thermalScale_);
    judgeRoute(forecast_, scene_.routeThreshold().value_or(defaultThreshold_), units());
    rescale();
}

void RouteFlow::rescale() {
    const std::vector<int> held = forecast_.heldParameters();
    // When the day holds parameters but not the chosen one, the first held one takes over. With
    // none held, parameter_ is left as it is.
    if (!held.empty() && std::find(held.begin(), held.end(), parameter_) == held.end()) {
        parameter_ = held.front();
    }
    scale_ = courseScale(routeScheme(scene_, folder_, parameter_), forecast_, parameter_);
}

void RouteFlow::chooseParameter(int parameter) {
    if (parameter >= 1 && parameter <= kParameterCount) {
        parameter_ = parameter;
        rescale();
    }
}

void RouteFlow::useThreshold(double threshold) {
    // Unlike keepThreshold, nothing is stored in the scene.
    judgeRoute(forecast_, threshold, units());
}

void RouteFlow::keepThreshold(std::optional<double> threshold) {
    scene_.setRouteThreshold(threshold);
    judgeRoute(forecast_, scene_.routeThreshold().value_or(defaultThreshold_), units());
}

void RouteFlow::useUnits(const Units& units) {
    units_ = units;
    // Judges again in the new units at the threshold the forecast already holds.
    judgeRoute(forecast_, forecast_.threshold, units);
}

const Units& RouteFlow::units() const {
    return units_ ? *units_ : scene_.units();
}

bool RouteFlow::goTo(const RouteCell& cell, SelectionFlow& selection) {
    // Cells are checked against the current forecast, so a cell from before a refresh gives false
    // rather than reading out of range.
    if (cell.hour >= forecast_.hours.size() || cell.sample >= forecast_.course.samples.size()) {
        return false;
    }
    // Copies: showing the hour redraws the window, which builds the forecast afresh.
    const RouteHour hour = forecast_.hours[cell.hour];
    const CourseSample sample = forecast_.course.samples[cell.sample];
    const int parameter = parameter_;
    selection.chooseTime(localTimeLabel(hour.local));
    // Choosing the local time may land on another slot; the chart's parameter is then tried, and
    // the slot is checked once more.
    if (selection.slot() != hour.slot) {
        // The map's parameter is not held at that hour: the chart's is.
        selection.showParameterIfHeld(parameter, hour.zulu);
    }
    if (selection.slot() != hour.slot) {
        return false;
    }
    scene_.markPoint(sample.lat, sample.lon);
    return true;
}

}  // namespace glidara
