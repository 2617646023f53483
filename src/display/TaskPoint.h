#pragma once

#include <string>

namespace glidara {

// A point of a task as the task files of flight computers hold it: a named position with
// its elevation and the radius of its cylinder.
struct TaskPoint {
    std::string name;
    double lat = 0;  // radians, north and east positive
    double lon = 0;
    double elevationFeet = 0;
    double radiusMetres = 0;
};

// Metres in a mile, as the task files count their radii.
inline constexpr double kMetresPerMile = 1609.344;
// Metres in a foot.
inline constexpr double kMetresPerFoot = 0.3048;

}  // namespace glidara
