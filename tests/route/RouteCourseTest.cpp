/*
 * Tests sampleCourse, which turns a valid task into great-circle legs with cumulative distances,
 * optional headings and samples at most kSampleSpacingKm apart. Each turnpoint is itself a sample.
 * The helpers build tasks from plain degrees and check, for every sample, that it lies on its leg
 * and stays in order. The cases cover real turnpoints with radii, legs across the date line and
 * over the pole, a zero-length leg and an invalid task.
 */
#include "route/RouteCourse.h"

#include <gtest/gtest.h>

#include "display/Task.h"
#include "maps/GreatCircle.h"

namespace glidara {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;

// Every item gets radius 0, so leg lengths are pure centre-to-centre distances.
Task taskThrough(std::initializer_list<std::pair<double, double>> degrees) {
    Task t;
    t.valid = true;
    double number = 1;
    for (const auto& [lat, lon] : degrees) {
        t.items.push_back({number++, 0, lat * kDeg, lon * kDeg});
    }
    return t;
}

// Every sample lies on its leg's great circle: its distances to the leg's ends add up to the
// leg; consecutive samples lie at most the spacing apart.
void expectOnGreatCircles(const Task& task, const Course& course) {
    for (std::size_t s = 0; s < course.samples.size(); ++s) {
        const CourseSample& p = course.samples[s];
        // Legs are numbered from 1: leg n runs from item n - 1 to item n.
        const TaskItem& a = task.items[static_cast<std::size_t>(p.leg - 1)];
        const TaskItem& b = task.items[static_cast<std::size_t>(p.leg)];
        const CourseLeg& leg = course.legs[static_cast<std::size_t>(p.leg - 1)];
        // A point on the great circle between a and b splits the leg exactly; a point off it makes
        // the sum longer.
        EXPECT_NEAR(
            greatCircleKm(a.lat, a.lon, p.lat, p.lon) + greatCircleKm(p.lat, p.lon, b.lat, b.lon),
            leg.km, 0.01)
            << "sample " << s;
        // p.km counts from the start of the course, so subtracting the leg start's itemKm gives
        // the distance along this leg.
        EXPECT_NEAR(greatCircleKm(a.lat, a.lon, p.lat, p.lon), p.km - course.itemKm[leg.from], 0.01)
            << "sample " << s;
        if (s > 0) {
            const CourseSample& q = course.samples[s - 1];
            EXPECT_LE(greatCircleKm(q.lat, q.lon, p.lat, p.lon), kSampleSpacingKm + 1e-6)
                << "sample " << s;
            // Distances must strictly increase, so no sample repeats.
            EXPECT_GT(p.km, q.km) << "sample " << s;
        }
    }
}

TEST(RouteCourse, LegsAddUpToTheCentreDistanceWithBothRadii) {
    // The sample map's turnpoints 1 (Mifflin County), 3 (Mid-State) and 7 (Huntingdon).
    TurnpointTable table;
    table.filePresent = true;
    // Coordinates are degrees and decimal minutes, negative for west.
    for (const auto& [number, lat, lon] : {std::tuple{1.0, 40 + 37.584 / 60, -(77 + 37.584 / 60)},
                                           std::tuple{3.0, 40 + 53.052 / 60, -(78 + 5.232 / 60)},
                                           std::tuple{7.0, 40 + 29.088 / 60, -(78 + 0.618 / 60)}}) {
        Turnpoint tp;
        tp.number = number;
        tp.lat = lat * kDeg;
        tp.lon = lon * kDeg;
        tp.attributes = "T";
        table.points.push_back(tp);
    }
    const Task task = evaluateTask("1-5,3-3,7-3,1-1", table);
    ASSERT_TRUE(task.valid);
    const Course course = sampleCourse(task);
    ASSERT_EQ(course.legs.size(), 3u);
    double sum = 0;
    for (const CourseLeg& leg : course.legs) {
        sum += leg.km;
    }
    // The legs cover the centre distance plus 5 and 1 miles, converted to km, within 0.1 km.
    EXPECT_NEAR(sum, kmFromMiles(task.centerDistance + 5 + 1), 0.1);
    EXPECT_NEAR(course.totalKm, sum, 1e-9);
    EXPECT_NEAR(course.samples.back().km, sum, 1e-9);
    // Every turnpoint is a sample, where the course says it lies.
    ASSERT_EQ(course.itemKm.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto at = std::find_if(
            course.samples.begin(), course.samples.end(),
            [&](const CourseSample& s) { return std::abs(s.km - course.itemKm[i]) < 1e-9; });
        ASSERT_NE(at, course.samples.end()) << "item " << i;
        // A turnpoint's sample keeps the item's own coordinates, not a recomputed point.
        EXPECT_NEAR(at->lat, task.items[i].lat, 1e-12);
        EXPECT_NEAR(at->lon, task.items[i].lon, 1e-12);
    }
    expectOnGreatCircles(task, course);
    // Mifflin County to Mid-State runs north-west.
    ASSERT_TRUE(course.legs[0].course);
    EXPECT_GT(*course.legs[0].course, 270);
    EXPECT_LT(*course.legs[0].course, 360);
}

TEST(RouteCourse, LegsAcrossTheDateLineAndOverThePoleFollowTheGreatCircle) {
    const struct {
        const char* name;
        Task task;
        double middleLat;  // degrees, of the sample halfway along
    } cases[] = {
        {"date line", taskThrough({{10, 179.5}, {12, -179.5}}), 11},
        {"pole", taskThrough({{88, 0}, {88, 180}}), 90},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Course course = sampleCourse(row.task);
        ASSERT_EQ(course.legs.size(), 1u);
        EXPECT_NEAR(course.legs[0].km,
                    greatCircleKm(row.task.items[0].lat, row.task.items[0].lon,
                                  row.task.items[1].lat, row.task.items[1].lon),
                    1e-9);
        // The short way: across the date line about 240 km, over the pole 4 degrees.
        EXPECT_LT(course.legs[0].km, 500);
        expectOnGreatCircles(row.task, course);
        const CourseSample& middle = course.samples[course.samples.size() / 2];
        EXPECT_NEAR(middle.lat / kDeg, row.middleLat, 0.1);
        for (const CourseSample& s : course.samples) {
            if (std::string(row.name) == "date line") {
                // No sample strays west of 179.5E or east of 179.5W, so the leg stays on the
                // date-line side.
                EXPECT_GE(std::abs(s.lon / kDeg), 179.5 - 1e-9);
            }
        }
    }
    // Heading due north over the pole, the course comes down the other side heading south.
    const Course polar = sampleCourse(taskThrough({{88, 0}, {88, 180}}));
    // From 88N at 0 degrees the course starts due north and ends due south at 180 degrees.
    EXPECT_NEAR(*polar.samples.front().course, 0, 1e-6);
    EXPECT_NEAR(*polar.samples.back().course, 180, 1e-6);
}

TEST(RouteCourse, ALegToTheSameTurnpointAddsNothingAndAnInvalidTaskHasNoCourse) {
    const Course course = sampleCourse(taskThrough({{40, -78}, {40, -78}, {40.1, -78}}));
    ASSERT_EQ(course.legs.size(), 2u);
    // Two identical points give a zero-length leg with no heading.
    EXPECT_EQ(course.legs[0].km, 0);
    EXPECT_FALSE(course.legs[0].course);
    EXPECT_NEAR(*course.legs[1].course, 0, 1e-9);
    EXPECT_EQ(course.samples.front().km, 0);
    // The zero leg adds no samples of its own, so the second sample already belongs to leg 2.
    EXPECT_EQ(course.samples[1].leg, 2);
    Task invalid = taskThrough({{40, -78}, {41, -78}});
    invalid.valid = false;
    // An invalid task yields no samples at all.
    EXPECT_TRUE(sampleCourse(invalid).samples.empty());
}

}  // namespace
}  // namespace glidara
