#pragma once

#include <optional>
#include <string>

#include "display/DaySummary.h"

namespace glidara {

class MapScene;
class SelectionFlow;

// The day summary above the status line: where and when the parameter shown is best over the
// part of the map in the window, from every hour the day holds.
struct DaySummaryLine {
    std::optional<DayBest> best;
    std::string text;  // empty: nothing to show
};

// Nothing while no parameter is drawn, while terrain is drawn in its place, or for a parameter
// without a better end.
DaySummaryLine daySummaryOf(const MapScene& scene);

// Shows the summary's hour (as choosing it in the time list would) and rings its point on the
// map. False when there is nothing to go to.
bool goToDayBest(MapScene& scene, SelectionFlow& selection);

}  // namespace glidara
