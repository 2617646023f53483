#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/FileStamp.h"
#include "common/Status.h"

namespace glidara {

// How a map is looked at, kept in a small file of our own beside the map, "<map>.view", so that
// the map's definition files keep their format. Lines of a key, "=" and a value; "'" starts a
// comment; unknown keys are ignored:
//
//   Opacity = 60            the data circles' opacity in percent, 20..100 (100 when absent)
//   RouteThreshold = 450    the thermal strength the route forecast's flyable hours must reach
//                           along the whole task, in the unit the day holds it; absent: taken
//                           from the map's colour scale
//   HomeTurnpoint = 3       the number of the turnpoint the range rings are drawn about, for
//                           turnpoints read from a waypoint file, which marks no home
struct MapViewSettings {
    static constexpr int kMinOpacity = 20;
    static constexpr int kMaxOpacity = 100;
    // Thresholds beyond any thermal strength the provider's fields can hold are refused.
    static constexpr double kMaxRouteThreshold = 32767;
    int opacityPercent = kMaxOpacity;
    std::optional<double> routeThreshold;
    std::optional<double> homeTurnpoint;
};

// The file name of a map's view settings.
std::string mapViewFileName(const std::string& mapName);

// Reads a map's view settings; a missing file, or a line that cannot be read, gives the
// defaults, and a value out of range is brought into it. Reading never writes.
MapViewSettings readMapViewSettings(const std::filesystem::path& folder,
                                    const std::string& mapName);

// Writes the settings, replacing the file atomically.
// With `stamp` (taken when the file was read) nothing is written when another program changed
// the file meanwhile (Changed).
Status writeMapViewSettings(const std::filesystem::path& folder, const std::string& mapName,
                            const MapViewSettings& settings, FileStamp* stamp = nullptr);

}  // namespace glidara
