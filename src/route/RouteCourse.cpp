/*
 * Turns a task's points into a course sampled along great circles. Each leg gets its length and
 * starting heading. Each sample point gets its km from the start, its leg number and its heading,
 * and each task item gets the km at which it falls. Points are interpolated between unit vectors,
 * so legs follow the great circle rather than straight lines in latitude and longitude.
 * nearestItem searches the item km list that sampleCourse fills.
 */
#include "route/RouteCourse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "maps/GreatCircle.h"

namespace glidara {

namespace {

using Vector = std::array<double, 3>;

constexpr double kDegrees = 180 / std::numbers::pi;

// Latitude and longitude in radians map to a point on the unit sphere, with z towards the north
// pole.
Vector unitVector(double lat, double lon) {
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

double dot(const Vector& a, const Vector& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// std::fmod keeps its argument's sign, so negative results are shifted up by 360: -90 gives 270.
double wrapDegrees(double degrees) {
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

// The point a fraction `f` of the way from a to b along their great circle.
void pointBetween(const Vector& a, const Vector& b, double f, double& lat, double& lon) {
    // The clamp keeps rounding from pushing the dot product past ±1, where acos is undefined.
    // Below 1e-12 rad the two points count as one and sin(angle) is near zero, so a itself is
    // used.
    const double angle = std::acos(std::clamp(dot(a, b), -1.0, 1.0));
    Vector p{};
    if (angle < 1e-12) {
        p = a;
    } else {
        // Spherical interpolation: these weights put the point on the sphere at f times the angle
        // from a.
        const double wa = std::sin((1 - f) * angle) / std::sin(angle);
        const double wb = std::sin(f * angle) / std::sin(angle);
        for (std::size_t k = 0; k < 3; ++k) {
            p[k] = wa * a[k] + wb * b[k];
        }
    }
    lat = std::atan2(p[2], std::hypot(p[0], p[1]));
    lon = std::atan2(p[1], p[0]);
}

}  // namespace

std::optional<double> initialCourse(double lat1, double lon1, double lat2, double lon2) {
    const double dLon = lon2 - lon1;
    const double y = std::sin(dLon) * std::cos(lat2);
    const double x =
        std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
    // Coincident or antipodal points make both terms vanish, so no heading is defined and none is
    // returned.
    if (std::hypot(x, y) < 1e-12) {
        return std::nullopt;
    }
    // The bearing is in degrees clockwise from north, wrapped into 0..360.
    return wrapDegrees(std::atan2(y, x) * kDegrees);
}

Course sampleCourse(const Task& task, double spacingKm) {
    Course course;
    // An invalid or empty task, or a spacing that is not above zero (NaN included), gives an empty
    // course.
    if (!task.valid || task.items.empty() || !(spacingKm > 0)) {
        return course;
    }
    const TaskItem& first = task.items.front();
    course.samples.push_back({0, first.lat, first.lon, 1, std::nullopt});
    course.itemKm.push_back(0);
    for (std::size_t i = 0; i + 1 < task.items.size(); ++i) {
        const TaskItem& a = task.items[i];
        const TaskItem& b = task.items[i + 1];
        CourseLeg leg{i, i + 1, greatCircleKm(a.lat, a.lon, b.lat, b.lon),
                      initialCourse(a.lat, a.lon, b.lat, b.lon)};
        const int legNumber = static_cast<int>(i + 1);
        const double start = course.totalKm;
        // Evenly spaced: a leg of 5 km has points at 0, 1.67, 3.33 and 5 km.
        const int steps = std::max(1, static_cast<int>(std::ceil(leg.km / spacingKm - 1e-9)));
        const Vector va = unitVector(a.lat, a.lon);
        const Vector vb = unitVector(b.lat, b.lon);
        // The start of the leg is the end of the one before (or the course's first point): it
        // takes this leg's heading.
        course.samples.back().course = leg.course;
        // A leg of zero length adds no samples but still adds its item km and its leg, so itemKm
        // keeps one entry per task item.
        if (leg.km > 0) {
            for (int k = 1; k <= steps; ++k) {
                CourseSample s;
                const double f = static_cast<double>(k) / steps;
                pointBetween(va, vb, f, s.lat, s.lon);
                s.km = start + leg.km * f;
                s.leg = legNumber;
                // At the end the heading is the reverse of the way back.
                const auto back = initialCourse(s.lat, s.lon, a.lat, a.lon);
                s.course = k < steps
                               ? initialCourse(s.lat, s.lon, b.lat, b.lon)
                               : (back ? std::optional(wrapDegrees(*back + 180)) : leg.course);
                course.samples.push_back(s);
            }
        }
        course.totalKm += leg.km;
        course.itemKm.push_back(course.totalKm);
        course.legs.push_back(leg);
    }
    return course;
}

// A linear scan in which a tie keeps the earlier item. An empty itemKm returns 0, and
// cellDescription compares the result against the turnpoint count.
std::size_t nearestItem(const Course& course, double km) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < course.itemKm.size(); ++i) {
        if (std::abs(course.itemKm[i] - km) < std::abs(course.itemKm[best] - km)) {
            best = i;
        }
    }
    return best;
}

}  // namespace glidara
