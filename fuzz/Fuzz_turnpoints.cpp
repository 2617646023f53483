// Any bytes as a map's turnpoints "<map>.dat": only numbered lines marked T, S or F are
// turnpoints, the home turnpoint is one of them, and the pointer hint and a task over the table
// look every turnpoint up without fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/TextFile.h"
#include "display/Task.h"
#include "display/Turnpoints.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    const auto lines =
        splitLines(decodeText(std::string(reinterpret_cast<const char*>(data), size)));
    const TurnpointTable table = turnpointsFromLines(lines);
    for (const Turnpoint& point : table.points) {
        if (point.number == 0 || point.attributes.find_first_of("TSF") == std::string::npos) {
            __builtin_trap();  // not a turnpoint line
        }
    }
    if (table.home && (*table.home >= table.points.size() ||
                       table.points[*table.home].attributes.find('H') == std::string::npos)) {
        __builtin_trap();  // the home turnpoint is a turnpoint marked H
    }
    static_cast<void>(turnpointHint(0.71, -1.355, table, 2));
    static_cast<void>(evaluateTask("1-5,2-2,1-1", table));
    return 0;
}
