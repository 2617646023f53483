/*
 * Tests great-circle distances in kilometres between points given in radians, and the mile and
 * kilometre conversions.
 */
#include "maps/GreatCircle.h"

#include <gtest/gtest.h>

#include <numbers>

namespace glidara {
namespace {

constexpr double kDeg = std::numbers::pi / 180;
// Kilometres per degree of arc, from which the expected distances are built.
constexpr double kKmPerDegree = 111.195;

TEST(GreatCircle, DistancesAlongTheWholeGlobe) {
    const struct {
        double lat1, lon1, lat2, lon2;  // degrees
        double km;
    } cases[] = {
        {40, -77, 41, -77, kKmPerDegree},
        {0, 0, 0, 89, 89 * kKmPerDegree},
        {0, 0, 0, 90, 90 * kKmPerDegree},
        // Beyond a quarter of the globe the cosine is negative: the far side, not the near one.
        {0, 0, 0, 91, 91 * kKmPerDegree},
        {0, 0, 0, 2.5 / kDeg, 2.5 / kDeg * kKmPerDegree},
        {60, 10, -60, 10, 120 * kKmPerDegree},
        {0, 0, 0, 179.9, 179.9 * kKmPerDegree},
        {90, 0, -90, 0, 180 * kKmPerDegree},
    };
    // The cases run past 90 and 179.9 degrees of longitude up to pole to pole, each within 1e-3
    // km, a metre.
    for (const auto& c : cases) {
        EXPECT_NEAR(greatCircleKm(c.lat1 * kDeg, c.lon1 * kDeg, c.lat2 * kDeg, c.lon2 * kDeg), c.km,
                    1e-3)
            << c.lat1 << "," << c.lon1 << " to " << c.lat2 << "," << c.lon2;
    }
    // Identical points give exactly zero, not a rounding remainder.
    EXPECT_EQ(greatCircleKm(0.7, -1.3, 0.7, -1.3), 0);
}

TEST(GreatCircle, MilesAndKilometres) {
    EXPECT_NEAR(milesFromKm(kmFromMiles(20)), 20, 1e-12);
    // These conversions take a mile as 5280 ft and a kilometre as 3280.8 ft.
    EXPECT_NEAR(kmFromMiles(1), 5280 / 3280.8, 1e-12);
}

}  // namespace
}  // namespace glidara
