// Any bytes as a CUP waypoint file: a file that is read gives turnpoints numbered 1..N with
// positions on the globe, counts its bad lines with the first one among them, and a task read
// from it has at least two points with radii of 0 or more; a refusal names the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>

#include "display/CupFile.h"
#include "display/OutsideTextFile.h"
#include "display/Turnpoints.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    const auto lines =
        outsideTextLines(std::string(reinterpret_cast<const char*>(data), size), "Fuzz.cup");
    if (!lines.ok()) {
        if (lines.status().message().rfind("Fuzz.cup, line ", 0) != 0) {
            __builtin_trap();  // a refusal names the file and line
        }
        return 0;
    }
    const auto table = turnpointsFromWaypointLines(*lines, "Fuzz.cup", 2.0);
    if (table.ok()) {
        for (std::size_t k = 0; k < table->points.size(); ++k) {
            const Turnpoint& point = table->points[k];
            if (point.number != static_cast<double>(k + 1) || !point.hasPosition() ||
                std::abs(*point.lat) > std::numbers::pi / 2 + 1e-12 ||
                std::abs(*point.lon) > std::numbers::pi + 1e-12 ||
                point.attributes.find('T') != 0) {
                __builtin_trap();
            }
        }
        if ((table->badLines == 0) != !table->firstBadLine ||
            (table->firstBadLine && *table->firstBadLine > lines->size())) {
            __builtin_trap();
        }
    } else if (table.status().message().rfind("Fuzz.cup, line ", 0) != 0) {
        __builtin_trap();
    }
    const auto task = readCupTask(*lines, "Fuzz.cup");
    if (task.ok()) {
        if (task->size() < 2) {
            __builtin_trap();
        }
        for (const TaskPoint& point : *task) {
            if (!(point.radiusMetres >= 0)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
