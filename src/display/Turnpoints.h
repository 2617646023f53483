#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Status.h"

namespace glidara {

// One turnpoint of a map's "<map>.dat".
struct Turnpoint {
    double number = 0;
    // Radians, north and east positive; none when the file leaves the field empty or too short
    // to hold its fixed layout.
    std::optional<double> lat;
    std::optional<double> lon;
    double elevation = 0;
    std::string attributes;  // upper case: "T" turnpoint, "S" start, "F" finish, "H" home
    std::string name;        // upper case

    bool hasPosition() const { return lat.has_value() && lon.has_value(); }
};

// The turnpoints of the current map, in file order.
struct TurnpointTable {
    // The map has a turnpoint file: only then are turnpoints and rings drawn.
    bool filePresent = false;
    std::vector<Turnpoint> points;
    // The last turnpoint whose attributes hold "H", the centre of the range rings.
    std::optional<std::size_t> home;

    // The first turnpoint carrying `number`.
    const Turnpoint* find(double number) const;
};

// Field `n` (from 1) of a comma-separated line, untrimmed: the text between the (n-1)-th and
// the n-th comma, the line counting as if it ended in a comma. None when there is no such field.
std::optional<std::string> commaField(std::string_view line, int n);

// A line of "<map>.dat": number, latitude "DD:MM.MMMX", longitude "DDD:MM.MMMX", elevation,
// attributes, name. Only a line whose number is not 0 and whose attributes hold "T", "S" or
// "F" is a turnpoint.
std::optional<Turnpoint> readTurnpointLine(std::string_view line);

// The turnpoints among the lines of a turnpoint file, and the home turnpoint.
TurnpointTable turnpointsFromLines(const std::vector<std::string>& lines);

// `loadTurnpoints`: the map's "<map>.dat" from the program folder. A map without one has an
// empty table, which is no fault; a file that exists but cannot be read gives a message.
Status loadTurnpoints(const std::filesystem::path& folder, const std::string& mapName,
                      TurnpointTable& table);

// The turnpoint under the pointer: the first one whose great-circle distance in km is below
// 1.5 times the turnpoint diameter (the map's turnpointDiameter), if any.
std::optional<std::size_t> turnpointHint(double lat, double lon, const TurnpointTable& table,
                                         float turnpointDiameter);

}  // namespace glidara
