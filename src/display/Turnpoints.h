#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "common/Status.h"

namespace glidara {

// One turnpoint of a map: a line of "<map>.dat", or a waypoint of "<map>.cup".
struct Turnpoint {
    double number = 0;
    // Radians, north and east positive; none when the file leaves the field empty.
    std::optional<double> lat;
    std::optional<double> lon;
    double elevation = 0;  // feet, whatever unit the file gave
    // Upper case: "T" turnpoint, "S" start, "F" finish, "H" home, "A" landable.
    std::string attributes;
    std::string name;  // upper case

    bool hasPosition() const { return lat.has_value() && lon.has_value(); }
};

// The turnpoints of the current map, in file order.
struct TurnpointTable {
    // The map has a turnpoint file: only then are turnpoints and rings drawn.
    bool filePresent = false;
    // The name of the file they were read from: "<map>.dat", else "<map>.cup".
    std::string fileName;
    // The turnpoints come from a CUP file, which has no home mark: the pilot chooses the home
    // turnpoint, kept with the map's view settings.
    bool fromWaypointFile = false;
    std::vector<Turnpoint> points;
    // The last turnpoint whose attributes hold "H", the centre of the range rings.
    std::optional<std::size_t> home;
    // Lines skipped because they are of no form the file's kind has, and the first of them
    // (counted from 1).
    std::size_t badLines = 0;
    std::optional<std::size_t> firstBadLine;

    // The first turnpoint carrying `number`.
    const Turnpoint* find(double number) const;
};

// Field `n` (from 1) of a comma-separated line, untrimmed: the text between the (n-1)-th and
// the n-th comma, the line counting as if it ended in a comma. None when there is no such field.
std::optional<std::string> commaField(std::string_view line, int n);

// A latitude ("DD:MM.MMMX" or "DD:MM:SSX") or longitude (the same with up to three degree
// digits) of a turnpoint file, in radians; none when the text has neither form.
std::optional<double> turnpointCoordinate(std::string_view text, bool latitude);

// What a line of a turnpoint file is: a turnpoint; a line that is no turnpoint but of the
// file's form (blank, a comment, number 0, no "T", "S" or "F" among its attributes); or a
// line of no form of the file, which is skipped and counted.
enum class TurnpointLineKind { Turnpoint, Other, Bad };
struct TurnpointLine {
    TurnpointLineKind kind = TurnpointLineKind::Other;
    Turnpoint point;
};
TurnpointLine classifyTurnpointLine(std::string_view line);

// A line of "<map>.dat" when it is a turnpoint (see classifyTurnpointLine).
std::optional<Turnpoint> readTurnpointLine(std::string_view line);

// The turnpoints among the lines of a turnpoint file, the home turnpoint and the bad lines.
TurnpointTable turnpointsFromLines(const std::vector<std::string>& lines);

// The waypoints of a CUP file as turnpoints: numbered 1..N in file order, every one a "T",
// airfields and gliding sites (styles 2 to 5) also "A"; `homeNumber` makes one the home.
// Gives the bad lines too; a file that is no CUP file is refused naming `fileName` and line.
Result<TurnpointTable> turnpointsFromWaypointLines(const std::vector<std::string>& lines,
                                                   std::string_view fileName,
                                                   std::optional<double> homeNumber);

// Sets the home of a table read from a CUP file to the turnpoint numbered `number` (none
// clears it).
void chooseHomeTurnpoint(TurnpointTable& table, std::optional<double> number);

// `loadTurnpoints`: the map's "<map>.dat" from the program folder or, when it has none, its
// "<map>.cup" (with the home turnpoint kept in "<map>.view"). A map without either has an empty
// table, which is no fault; a file that exists but cannot be read, or is no text, gives a
// message naming it.
Status loadTurnpoints(const std::filesystem::path& folder, const std::string& mapName,
                      TurnpointTable& table);

// The same for one given file, by its extension: ".cup" is read as CUP waypoints, anything
// else as a turnpoint file.
Result<TurnpointTable> readTurnpointFile(const std::filesystem::path& path,
                                         std::optional<double> homeNumber = std::nullopt);

// The turnpoint under the pointer: the first one whose great-circle distance in km is below
// 1.5 times the turnpoint diameter (the map's turnpointDiameter), if any.
std::optional<std::size_t> turnpointHint(double lat, double lon, const TurnpointTable& table,
                                         float turnpointDiameter);

}  // namespace glidara
