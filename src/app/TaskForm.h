#pragma once

#include <string>

namespace glidara {

// What the "Task Settings" window shows: the task text and its centre distance ("###.#").
struct TaskForm {
    bool visible = false;
    std::string taskText;        // TaskText
    std::string centerDistance;  // CenterDistance, beside "Center Distance :"
    // The distance and radii in the pilot's distance unit; empty when that is miles.
    std::string distanceInUnits;
};

}  // namespace glidara
