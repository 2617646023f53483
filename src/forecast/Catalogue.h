#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/Status.h"

namespace glidara {

constexpr int kParameterCount = 15;
constexpr int kRegionCount = 9;

// The parameters by name. The value is the index into kParameters, the row of the status grid and
// the first index of the day's arrays; it is also what settings and map files store.
enum Parameter : int {
    ThermalStrength = 1,
    BLTop = 2,
    CriticalHeight = 3,
    HeightVariability = 4,
    BSRatio = 5,
    WindSpeed = 6,
    WindDirection = 7,
    MaxBLConvergence = 8,
    MaxBLRH = 9,
    CumulusPotential = 10,
    CumulusCloudbase = 11,
    CAPE = 12,
    BLDepth = 13,
    SurfaceHeating = 14,
    ODPotential = 15,
};

// One forecast parameter. The index into kParameters is the parameter index used by every array,
// file and setting; it is also the row of the status grid.
struct ParameterInfo {
    std::string_view name;   // shown in the parameter list and the status grid
    std::string_view code;   // the provider's name in file names and in "Param="
    std::string_view title;  // the provider's long name with unit; `S`/`N` mark superscript
};

// The parameter catalogue, indexed 1..15 (entry 0 is empty and never used).
extern const std::array<ParameterInfo, kParameterCount + 1> kParameters;

// One provider region with the Zulu hour of its last forecast of the day ("21z").
struct RegionInfo {
    std::string_view code;
    std::string_view lastForecast;
};

// The provider regions, indexed 1..9 (entry 0 is empty and never used).
extern const std::array<RegionInfo, kRegionCount + 1> kRegions;

// Region index 1..9 from a code in any letter case; no value for an unknown code.
std::optional<int> regionIndexOf(std::string_view code);

// Region code from index 1..9; index 0 gives "?"; any other index gives no value.
std::optional<std::string> regionCodeOf(int index);

// The hour of a region's last forecast of the day (the leading digits of "21z").
int regionLastForecastHour(int index);

// Parameter index from its display name, compared exactly (letter case matters).
std::optional<int> parameterIndexOf(std::string_view name);

// The provider regions a map overlays. Room for two codes; only the first is used.
struct MapRegions {
    std::array<std::string, 2> codes;
    int count = 0;
};

// Takes a ","-separated list of region codes as the map's region list. An unknown code or a
// second region is Invalid, with the message for the user; the codes before it stay in the
// list. A list that holds no item at all is no error but leaves the count at 0, which a caller
// that needs a region refuses.
Status setRegions(MapRegions& regions, std::string_view list);

}  // namespace glidara
