#include "maps/GreatCircle.h"

#include <cmath>
#include <numbers>

namespace glidara {

double greatCircleKm(double lat1, double lon1, double lat2, double lon2) {
    const double c =
        std::cos(lat1) * std::cos(lat2) * std::cos(lon2 - lon1) + std::sin(lat1) * std::sin(lat2);
    if (c > 0.99999999999999) {
        return 0;
    }
    // atan2 keeps points more than a quarter of the globe apart on the right side.
    return 111.195 * (180 / std::numbers::pi) * std::atan2(std::sqrt(1 - c * c), c);
}

}  // namespace glidara
