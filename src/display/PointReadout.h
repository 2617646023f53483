#pragma once

#include <optional>
#include <string>
#include <vector>

#include "display/DataPlot.h"

namespace glidara {

// One parameter's value at a grid point, as the readout shows it: the value the day holds
// (unrounded) and its text with the unit ("483 fpm").
struct ReadoutValue {
    int parameter = 0;
    int value = 0;
    std::string text;
};

// What the map holds under the pointer: the nearest grid point of the shown field, its place,
// its values at the chosen time and that time.
struct PointReadout {
    int modelX = 0;  // model column 1..301
    int modelY = 0;  // model row 1..225
    int column = 0;  // region grid cell (j, i) of the shown field
    int row = 0;
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    ReadoutValue shown;
    std::optional<ReadoutValue> second;  // the second value line's parameter, when it is drawn
    std::optional<int> windSpeed;        // kt, when the day holds wind at that time
    std::optional<int> windDirection;    // degrees true
    int zuluHour = 0;
    int localHour = 0;
    int period = 0;  // forecast period in hours
    Units units;     // the pilot's units the texts are in
};

// The value with its unit: "483 fpm", in the pilot's units "2.5 m/s"; a unit-less value is the
// number alone.
std::string readoutValueText(int parameter, int value, const Units& units = Units::asDelivered());

// The readout at a point of the picture (pixels, unrounded) for the field the request shows:
// the nearest grid point of the field's region within a grid spacing of the point. Nothing
// when no field is shown or held, the point lies off the picture or no grid point is near.
std::optional<PointReadout> readPoint(const PlotRequest& request, double column, double row);

// Where and when the readout is: latitude and longitude, model X/Y, the valid hour in local
// and Zulu time, the forecast period.
std::vector<std::string> readoutPlace(const PointReadout& readout);

// The readout in one line for the status bar: the shown value, the second value, the wind,
// latitude and longitude, model X/Y, the valid hour in local and Zulu time and the period.
std::string readoutLine(const PointReadout& readout);

// One line of the pinned panel: a parameter's name and its value text, empty when the day
// does not hold the parameter at that time.
struct ParameterValue {
    int parameter = 0;
    std::string name;
    std::string text;
};

// All 15 parameters at the readout's grid point for the request's time slot.
std::vector<ParameterValue> pointParameters(const PlotRequest& request,
                                            const PointReadout& readout);

}  // namespace glidara
