#pragma once

#include <string>

namespace glidara {

// What the "Task Settings" window shows: the task text and its centre distance ("###.#").
struct TaskForm {
    bool visible = false;
    std::string taskText;        // TaskText
    std::string centerDistance;  // CenterDistance, beside "Center Distance :"
};

}  // namespace glidara
