/*
 * Tests findDayBest, which searches every held field of one parameter across a forecast day for
 * its best value at a grid point inside a window. The parameter's better end decides whether
 * higher or lower wins, and among equal values the earliest slot, and then the earliest point,
 * wins. daySummaryText then turns the find into one line with value, unit, local and Zulu hour,
 * and position. The fixture places a small region grid in the model grid and fills fields slot by
 * slot.
 */
#include "display/DaySummary.h"

#include <gtest/gtest.h>

#include "forecast/Catalogue.h"
#include "forecast/ForecastDay.h"
#include "maps/ModelGrid.h"

namespace glidara {
namespace {

// One degree in radians; grid coordinates and window edges are all held in radians.
constexpr double kDeg = 3.14159265358979323846 / 180;

// A 3 x 2 region grid at model columns 10..12 and rows 20..21, one degree apart from 40N 79W;
// the window shows all of it unless a test narrows it.
struct DaySummaryTest : ::testing::Test {
    // Stores each region point's latitude and longitude in the model grid planes at columns 10..12
    // and rows 20..21, then sizes the day's data to the same 3 x 2.
    DaySummaryTest() {
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 2; ++i) {
                grid.at(10 + j, 20 + i, kPlaneLatitude) = static_cast<float>((40 + i) * kDeg);
                grid.at(10 + j, 20 + i, kPlaneLongitude) = static_cast<float>((-79 + j) * kDeg);
            }
        }
        day.grid.resize(3, 2);
        day.nx = 3;
        day.ny = 2;
    }

    // Holds a field at a slot with its six values, south row first, west to east.
    void hold(int parameter, int slot, std::initializer_list<int> values) {
        // Marks the field as held and places its region at column 10, row 20; findDayBest skips
        // fields not marked held.
        DownloadRecord& r = day.status.at(parameter, slot);
        r.setResult(FetchResult::Held);
        r.setFirstColumn(10);
        r.setFirstRow(20);
        int n = 0;
        for (int v : values) {
            // Region indices here start at 1: n = 4 lands at column 2, row 2, which is model
            // column 11, row 21.
            day.grid.at(parameter, slot, n % 3 + 1, n / 3 + 1) = static_cast<std::int16_t>(v);
            ++n;
        }
    }

    std::optional<DayBest> best(int parameter) const {
        return findDayBest(day, grid, window, 0.1 * kDeg, parameter);
    }

    ModelGrid grid;
    ForecastDay day;
    // The window spans 38N to 42N and 80W to 75W, which holds all six points until a test narrows
    // it.
    PictureEdges window{42 * kDeg, 38 * kDeg, -80 * kDeg, -75 * kDeg};
};

TEST_F(DaySummaryTest, TheStrongestThermalOfTheDayWinsAndTheEarliestOfEqualOnes) {
    hold(ThermalStrength, 3, {200, 300, 250, 100, 150, 120});
    hold(ThermalStrength, 7, {500, 640, 610, 420, 640, 380});
    // Slot 9 also reaches 640, but slot 7 comes first, so it wins the tie.
    hold(ThermalStrength, 9, {450, 600, 640, 300, 200, 100});
    const auto found = best(ThermalStrength);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->slot, 7);
    EXPECT_EQ(found->value, 640);
    // Slot 7 holds 640 at n = 1 and n = 4, both at column 11; the south row comes first, so row 20
    // wins.
    EXPECT_EQ(found->column, 11);  // the first of the two 640s of slot 7 in the plot's order
    EXPECT_EQ(found->row, 20);
    EXPECT_NEAR(found->lat, 40 * kDeg, 1e-6);
    EXPECT_NEAR(found->lon, -78 * kDeg, 1e-6);
}

TEST_F(DaySummaryTest, OnlyPointsInTheWindowAndHeldFieldsCount) {
    hold(ThermalStrength, 7, {500, 640, 900, 420, 640, 380});
    hold(ThermalStrength, 8, {999, 999, 999, 999, 999, 999});
    // All of slot 8's 999s are ignored because the field is not held.
    day.status.at(ThermalStrength, 8).setResult(FetchResult::Nothing);
    // With the east edge at 77.5W, the 900 at 77W is outside the window and the best is 640.
    window.rightLon = -77.5 * kDeg;  // the east column (77W) is off the window
    const auto found = best(ThermalStrength);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value, 640);
    EXPECT_EQ(found->slot, 7);
    window.leftLon = -76 * kDeg;  // nothing in the window
    window.rightLon = -75 * kDeg;
    EXPECT_FALSE(best(ThermalStrength));
}

TEST_F(DaySummaryTest, EachParameterSearchesItsBetterEnd) {
    const struct {
        int parameter;
        BetterEnd end;
    } cases[] = {
        {ThermalStrength, BetterEnd::Higher},  {BLTop, BetterEnd::Higher},
        {CriticalHeight, BetterEnd::Higher},   {HeightVariability, BetterEnd::Lower},
        {BSRatio, BetterEnd::Higher},          {WindSpeed, BetterEnd::Lower},
        {WindDirection, BetterEnd::None},      {MaxBLConvergence, BetterEnd::Higher},
        {MaxBLRH, BetterEnd::Lower},           {CumulusPotential, BetterEnd::Higher},
        {CumulusCloudbase, BetterEnd::Higher}, {CAPE, BetterEnd::Lower},
        {BLDepth, BetterEnd::Higher},          {SurfaceHeating, BetterEnd::Higher},
        {ODPotential, BetterEnd::Lower},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(betterEnd(c.parameter), c.end) << "parameter " << c.parameter;
        // The day is reset each time so no field held for an earlier parameter remains.
        day = ForecastDay{};
        day.grid.resize(3, 2);
        day.nx = 3;
        day.ny = 2;
        // Of these six values 30 is the highest and 4 the lowest; a parameter with no better end
        // must find nothing.
        hold(c.parameter, 5, {12, 4, 30, 18, 7, 25});
        const auto found = best(c.parameter);
        if (c.end == BetterEnd::None) {
            EXPECT_FALSE(found) << "parameter " << c.parameter;
            continue;
        }
        ASSERT_TRUE(found) << "parameter " << c.parameter;
        EXPECT_EQ(found->value, c.end == BetterEnd::Higher ? 30 : 4) << "parameter " << c.parameter;
    }
}

TEST_F(DaySummaryTest, TheLineNamesValueUnitLocalAndZuluHourAndPlace) {
    const DayBest strong{7, 11, 20, 40.74 * kDeg, -77.81 * kDeg, 917};
    // 917 is shown as 920 fpm; slot 7 is 18Z, and an offset of -5 makes it 13:00, written 1:00p.
    EXPECT_EQ(daySummaryText(ThermalStrength, strong, -5),
              "Best Thermal Strength of the day on the map: 920 fpm at 1:00p (18Z), 40.74N 77.81W");
    const DayBest calm{13, 11, 20, 40.5 * kDeg, -77.25 * kDeg, 6};
    // "Lowest" names a lower-is-better parameter; slot 13 is 00Z, which with -4 is 20:00, or
    // 8:00p.
    EXPECT_EQ(daySummaryText(WindSpeed, calm, -4),
              "Lowest Wind Speed of the day on the map: 6 kt at 8:00p (00Z), 40.50N 77.25W");
}

}  // namespace
}  // namespace glidara
