// Any bytes as a typed task over a fixed turnpoint table: a task found valid has finite legs,
// one fewer than its items, and radii within their range; its distance text is never empty.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/TextFile.h"
#include "display/Task.h"
#include "display/Turnpoints.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    static const TurnpointTable table =
        turnpointsFromLines(splitLines("1,40:40.632N,077:37.584W,819F,TSFAH,Home\r\n"
                                       "2,40:50.964N,077:50.982W,1239F,TA,North\r\n"
                                       "3,89:59.999N,179:59.999E,0F,T,Pole\r\n"
                                       "4,40:00.000S,179:59.999W,0F,T,Far\r\n"));
    const Task task = evaluateTask(std::string(reinterpret_cast<const char*>(data), size), table);
    if (!task.valid) {
        return 0;
    }
    if (task.legsKm.size() + 1 != task.items.size() || !std::isfinite(task.centerDistance) ||
        centerDistanceText(task.centerDistance).empty()) {
        __builtin_trap();
    }
    for (const TaskItem& item : task.items) {
        if (!(item.radius >= 0 && item.radius <= kLargestTaskRadiusMiles)) {
            __builtin_trap();
        }
    }
    for (const double leg : task.legsKm) {
        if (!std::isfinite(leg) || leg < 0) {
            __builtin_trap();
        }
    }
    return 0;
}
