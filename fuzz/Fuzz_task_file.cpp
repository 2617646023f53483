// Any bytes as an XML task file (".tsk"): a task read has at least two points on the globe with
// radii of 0 or more, and writing it and reading it back gives the same number of points; a
// refusal names the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>

#include "common/TextFile.h"
#include "display/OutsideTextFile.h"
#include "display/XmlTaskFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    const auto lines =
        outsideTextLines(std::string(reinterpret_cast<const char*>(data), size), "Fuzz.tsk");
    if (!lines.ok()) {
        return 0;
    }
    const auto points = readXmlTask(joinCrlf(*lines), "Fuzz.tsk");
    if (!points.ok()) {
        if (points.status().message().rfind("Fuzz.tsk", 0) != 0) {
            __builtin_trap();
        }
        return 0;
    }
    if (points->size() < 2) {
        __builtin_trap();
    }
    for (const TaskPoint& point : *points) {
        if (std::abs(point.lat) > std::numbers::pi / 2 + 1e-12 ||
            std::abs(point.lon) > std::numbers::pi + 1e-12 || !(point.radiusMetres >= 0) ||
            !std::isfinite(point.radiusMetres)) {
            __builtin_trap();
        }
    }
    const auto again = readXmlTask(joinCrlf(xmlTaskLines(*points)), "Again.tsk");
    if (!again.ok() || again->size() != points->size()) {
        __builtin_trap();
    }
    return 0;
}
