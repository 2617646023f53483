// Any bytes as a map definition "<map>.ini": what is read lies in its ranges, and what the
// program writes of it reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/TextFile.h"
#include "maps/MapDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    const auto lines =
        splitLines(decodeText(std::string(reinterpret_cast<const char*>(data), size)));
    MapDefinition def;
    const SliderBounds slider{800, 600, 100, 300};
    if (!readMapDefinitionLines(lines, "Fuzz.ini", def, slider).ok()) {
        return 0;
    }
    const auto inRange = [](double value, double limit) {
        return std::isfinite(value) && std::fabs(value) <= limit;
    };
    if (def.zuluOffset < -12 || def.zuluOffset > 14 || def.secondParameter < 0 ||
        def.secondParameter > 15 || !inRange(def.refTopLat, 1.5708) ||
        !inRange(def.refLeftLon, 3.1416) || !inRange(def.topLatitudeRow, 1e6) ||
        !inRange(def.pictureX, 1e6) || !inRange(def.circleRadiusKm, 1000) ||
        !inRange(def.dataFontSize, 1000) || def.turnpointStartColor < 0 ||
        def.turnpointStartColor > 0xFFFFFF) {
        __builtin_trap();  // every number is brought into its range on reading
    }
    const std::vector<std::string> written = mapIniLines(def);
    MapDefinition again;
    if (!readMapDefinitionLines(written, "Fuzz.ini", again, slider).ok() ||
        mapIniLines(again) != written) {
        __builtin_trap();  // what the program writes it reads back unchanged
    }
    return 0;
}
