#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "display/ColorScale.h"
#include "display/Task.h"
#include "forecast/DayStore.h"
#include "route/RouteChart.h"
#include "route/RouteForecast.h"

namespace glidara {

class MapScene;
class SelectionFlow;

// The map's offset from Zulu as a loaded day tells it, for code that reads a day without
// adopting its offset into the map's definition as the window does.
struct DayZuluOffset : DayLoadSteps {
    std::optional<int> hours;
    void learnZuluOffset(int h) override { hours = h; }
};

// The task the route forecast follows: the one drawn on the map, else the program folder's
// "Task.txt" checked against the map's turnpoints (which may not make a valid task).
Task routeTask(const MapScene& scene, const std::filesystem::path& programFolder);

// The scheme the map colours a parameter with: the one the colour-scale panel shows for the
// parameter drawn (edits included), else the one a first depiction of the parameter chooses.
ScaleDefinition routeScheme(MapScene& scene, const std::filesystem::path& programFolder,
                            int parameter);

// The forecast along the map's current task for the day the map shows, judged at a threshold
// (the map's own, else the thermal strength scale's default), and the scale of the parameter
// the chart is coloured by. Built afresh on every refresh: the task, the day and the scales all
// change under it.
class RouteFlow {
  public:
    RouteFlow(MapScene& scene, std::filesystem::path programFolder);

    // Follows the scene: its task, day, scales and the map's threshold. `taskText` gives a task
    // in place of the current one.
    void refresh(const std::optional<std::string>& taskText = std::nullopt);

    // Why there is no forecast to show ("… is not a valid task", no day held); empty when there
    // is one.
    const std::string& problem() const { return problem_; }
    const RouteForecast& forecast() const { return forecast_; }
    const ColorScale& scale() const { return scale_; }
    // The parameter the cells are coloured by; it stays while the day holds it.
    int parameter() const { return parameter_; }
    void chooseParameter(int parameter);
    // The threshold in use, and the default the thermal strength scale gives.
    double threshold() const { return forecast_.threshold; }
    double defaultThreshold() const { return defaultThreshold_; }
    // The thermal strength scale along the course that default comes from.
    const ColorScale& thermalScale() const { return thermalScale_; }
    // Judges again at `threshold`, for this run only (the command line's --threshold).
    void useThreshold(double threshold);
    // The pilot's threshold for this map, kept in its view settings; none goes back to the
    // scale's.
    void keepThreshold(std::optional<double> threshold);

    // The units the verdict is judged and given in, for this run only (the command line's
    // --units, a publish's units); else the scene's.
    void useUnits(const Units& units);
    const Units& units() const;

    // The local-minus-Zulu hours the loaded day tells, for a command that reads the day without
    // adopting its offset into the map's definition as the window does.
    void useZuluOffset(int hours) { zuluOffset_ = hours; }

    // Shows a cell's hour in the main window (as choosing it in the time list would) and rings
    // its point on the map. False when the hour cannot be shown.
    bool goTo(const RouteCell& cell, SelectionFlow& selection);

  private:
    void rescale();

    MapScene& scene_;
    std::filesystem::path folder_;
    RouteForecast forecast_;
    ColorScale scale_;
    std::string problem_;
    int parameter_ = ThermalStrength;
    double defaultThreshold_ = 0;
    ColorScale thermalScale_;
    std::optional<int> zuluOffset_;
    std::optional<Units> units_;
};

}  // namespace glidara
