#pragma once

#include <optional>
#include <string_view>

namespace glidara {

class Dialogs;

// `CheckLat`, `CheckLon`: a latitude or longitude typed for a map, in degrees. Forecasts
// exist only north of the equator up to 60 degrees and west of Greenwich to 125 degrees; a
// value outside shows why and gives false.
bool CheckLat(double lat, Dialogs& dialogs);
bool CheckLon(double lon, Dialogs& dialogs);

// `ParseLatitudeText`: "DD:MM.MMMX" (degrees, one separator, minutes) in radians, negative
// when X is "S". `ParseLongitudeText`: "DDD:MM.MMMX", negative when X is "W". Empty text has
// no value.
std::optional<double> ParseLatitudeText(std::string_view text);
std::optional<double> ParseLongitudeText(std::string_view text);

}  // namespace glidara
