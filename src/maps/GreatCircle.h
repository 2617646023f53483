#pragma once

namespace glidara {

// Great-circle distance in kilometres between two points given in radians, on the sphere of
// 111.195 km per degree. Points closer than the arithmetic can tell apart are 0 km apart.
double greatCircleKm(double lat1, double lon1, double lat2, double lon2);

inline double milesFromKm(double km) {
    return km * 3280.8 / 5280;
}
inline double kmFromMiles(double miles) {
    return miles * 5280 / 3280.8;
}

}  // namespace glidara
