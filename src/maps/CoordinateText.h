#pragma once

#include <optional>
#include <string_view>

#include "common/Status.h"

namespace glidara {

// `checkLatitude`, `checkLongitude`: a latitude or longitude typed for a map, in degrees. Forecasts
// exist only north of the equator up to 60 degrees and west of Greenwich to 125 degrees; a
// value outside is Invalid, with the sentence that tells the user why before asking again.
Status checkLatitude(double lat);
Status checkLongitude(double lon);

// `parseLatitudeText`: "DD:MM.MMMX" (degrees, one separator, minutes) in radians, negative
// when X is "S". `parseLongitudeText`: "DDD:MM.MMMX", negative when X is "W". Empty text has
// no value.
std::optional<double> parseLatitudeText(std::string_view text);
std::optional<double> parseLongitudeText(std::string_view text);

}  // namespace glidara
