#pragma once

#include <optional>
#include <string>

#include "display/PlotRules.h"
#include "display/Units.h"

namespace glidara {

class ModelGrid;
struct ForecastDay;

// Which end of a parameter's values a pilot hopes for, read from the way the delivered
// default scales run from their first to their third pointer: thermal strength runs from weak
// to strong, relative humidity from dry to near saturation. Wind direction has no better end.
enum class BetterEnd { Higher, Lower, None };
BetterEnd betterEnd(int parameter);

// The best value of a parameter over the day: its time slot, its model grid point and where
// that lies (radians), among the points the plot counts as inside the window.
struct DayBest {
    int slot = 0;    // 1..16
    int column = 0;  // model grid column and row of the point, from 1
    int row = 0;
    double lat = 0;
    double lon = 0;
    double value = 0;
    friend bool operator==(const DayBest&, const DayBest&) = default;
};

// Searches every time slot the day holds for the parameter, over the grid points within the
// window's edges (as the plot fits its colour scale). The highest value wins, or the lowest for
// a parameter whose lower end is better; of equal values the earliest slot, then the first
// point in the plot's order (south row first, west to east). Nothing for wind direction, or
// when no held point lies in the window.
std::optional<DayBest> findDayBest(const ForecastDay& day, const ModelGrid& grid,
                                   const PictureEdges& window, double circleRadius, int parameter);

// The line shown above the status line, for example "Best Thermal Strength of the day on the
// map: 920 fpm at 2:00p (18Z), 40.74N 77.81W", the hour at the map's offset.
std::string daySummaryText(int parameter, const DayBest& best, int mapZuluOffset,
                           const Units& units = Units::asDelivered());

}  // namespace glidara
