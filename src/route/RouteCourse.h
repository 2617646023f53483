#pragma once

#include <optional>
#include <vector>

#include "display/Task.h"

namespace glidara {

// Samples lie at most this far apart along each leg.
inline constexpr double kSampleSpacingKm = 2;

// One leg of a task, from the centre of one task item's turnpoint to the next one's.
struct CourseLeg {
    std::size_t from = 0;  // task item index
    std::size_t to = 0;
    double km = 0;  // the great-circle length, as the task measures it
    // The true course at the leg's start in degrees 0..360; none for a leg that goes nowhere
    // (the same turnpoint twice).
    std::optional<double> course;
};

// A point on the course: its distance from the start centre along the legs, its place
// (radians) and the direction of travel there (degrees true), which turns along a great circle.
struct CourseSample {
    double km = 0;
    double lat = 0;
    double lon = 0;
    int leg = 1;  // from 1
    std::optional<double> course;
};

// The task flown centre to centre: its legs and points on each leg's great circle, evenly
// spaced at most kSampleSpacingKm apart with both turnpoints included (a turnpoint between two
// legs appears once, as the end of the first).
struct Course {
    std::vector<CourseLeg> legs;
    std::vector<CourseSample> samples;
    std::vector<double> itemKm;  // where each task item's turnpoint lies along the course
    double totalKm = 0;
};

// The course of a valid task; an invalid one has none.
Course sampleCourse(const Task& task, double spacingKm = kSampleSpacingKm);

// The true course (degrees 0..360) from one point to another along the great circle; none when
// the points coincide.
std::optional<double> initialCourse(double lat1, double lon1, double lat2, double lon2);

// The task item (index) whose turnpoint lies nearest along the course to `km`; the earlier one
// of two equally near.
std::size_t nearestItem(const Course& course, double km);

}  // namespace glidara
