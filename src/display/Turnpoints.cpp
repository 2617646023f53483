/*
 * Reads a map's turnpoints into a TurnpointTable, from either of two sources, and finds the
 * turnpoint near a map position. The first source is a comma-separated turnpoint file, read line
 * by line. The second is a CUP waypoint file. loadTurnpoints looks for "<map>.dat" first and falls
 * back to "<map>.cup", taking the home number from the map view settings only in the CUP case.
 * readTurnpointFile chooses the reader by file extension, prefixes failures with one message and
 * records the file name. Lines go through classifyTurnpointLine, which uses commaField and
 * turnpointCoordinate; waypoints are numbered in file order and marked home by
 * chooseHomeTurnpoint.
 */
#include "display/Turnpoints.h"

#include <numbers>

#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "display/CupFile.h"
#include "display/OutsideTextFile.h"
#include "maps/GreatCircle.h"
#include "maps/MapViewSettings.h"

namespace glidara {

// The turnpoint file, "<map>.dat": one turnpoint a line, fields separated by ",":
//
//   * comment lines start with "*"
//   12,46:30.500N,007:15.250E,1500F,TH,BASE
//   13,50:48:51N,006:15:12E,189M,TA,FIELD
//
// number (a line numbered 0 is no turnpoint), latitude, longitude, elevation, attributes, name;
// further fields are ignored. Latitude DD:MM.MMMX or DD:MM:SS.SX, X one of N and S; longitude
// the same with up to three degree digits and E or W; any number of decimals; an empty field
// leaves the turnpoint without a position. Elevation a number with "M" (metres), "F" or nothing
// (feet). A line whose attributes hold none of "T", "S" and "F" is no turnpoint (a landing
// field alone); a line that is not of this form is skipped and counted.

namespace {

// Coordinates are returned in radians: 46.5° becomes about 0.8116.
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// One or two digits with at most one decimal point after them: "30", "30.500", "5.".
bool isMinutesOrSeconds(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    auto digitsOnly = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // The whole part must be one or two digits; decimals may be absent or empty. A second point
    // leaves a '.' in the decimals, so "3.0.1" is refused. The limit of 60 is checked by the
    // caller.
    return !whole.empty() && whole.size() <= 2 && digitsOnly(whole) && digitsOnly(decimals);
}

// A number field of the line: optional sign, digits, one point; blanks around it.
std::optional<double> numberField(std::string_view field) {
    const std::string text = trim(field);
    const std::size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const std::string_view digits = std::string_view(text).substr(sign);
    // Refuses "", "+", ".", "1.2.3" and anything with letters before calling readNumber. A refused
    // number field marks the whole line bad.
    if (digits.empty() || digits.find_first_not_of("0123456789.") != std::string_view::npos ||
        digits.find('.') != digits.rfind('.') || digits == ".") {
        return std::nullopt;
    }
    return readNumber(text);
}

// The elevation field in feet: the number at its start, in metres when "M" follows it.
double elevationFeet(std::string_view field) {
    const std::string text = trim(field);
    std::size_t end = 0;
    // The scan stops at the first character that cannot belong to the number, taking a sign only
    // at position 0: "1500F" stops at the 'F' and "189M" at the 'M'.
    while (end < text.size() && (isDigit(text[end]) || text[end] == '.' ||
                                 (end == 0 && (text[0] == '-' || text[0] == '+')))) {
        ++end;
    }
    const double value = readNumber(text);
    const std::string unit = trim(std::string_view(text).substr(end));
    // Only a unit starting with 'M' or 'm' converts; "F", any other letter or nothing keeps feet.
    // For example, 189M gives 189 / 0.3048 ≈ 620.1 ft.
    return !unit.empty() && (unit[0] == 'M' || unit[0] == 'm') ? value / 0.3048 : value;
}

// An absent or blank field leaves the point without a position and is no fault. Text that does not
// parse sets `bad`, which is OR-ed so an earlier fault from the number or attributes survives.
std::optional<double> coordinateField(const std::optional<std::string>& field, bool latitude,
                                      bool& bad) {
    if (!field || trim(*field).empty()) {
        return std::nullopt;
    }
    const auto value = turnpointCoordinate(trim(*field), latitude);
    bad = bad || !value;
    return value;
}

// Only the earliest bad line is kept as firstBadLine; the caller passes numbers counted from 1.
void countBadLine(TurnpointTable& table, std::size_t line) {
    ++table.badLines;
    if (!table.firstBadLine) {
        table.firstBadLine = line;
    }
}

}  // namespace

// Exact comparison of doubles in file order, so with duplicate numbers the first wins.
const Turnpoint* TurnpointTable::find(double number) const {
    for (const Turnpoint& point : points) {
        if (point.number == number) {
            return &point;
        }
    }
    return nullptr;
}

std::optional<std::string> commaField(std::string_view line, int n) {
    if (n < 1) {
        return std::nullopt;
    }
    std::string text(line);
    // A trailing comma is added only when missing, so every field ends in a comma. For "12,A"
    // field 2 lies between positions 3 and 4 of "12,A," and is "A". Field 3 finds no closing comma
    // and is none. An empty line still has an empty field 1.
    if (text.empty() || text.back() != ',') {
        text += ',';
    }
    std::size_t start = 0;
    for (int k = 1; k < n; ++k) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            return std::nullopt;
        }
        start = comma + 1;
    }
    const std::size_t end = text.find(',', start);
    if (end == std::string::npos) {
        return std::nullopt;
    }
    return text.substr(start, end - start);
}

std::optional<double> turnpointCoordinate(std::string_view text, bool latitude) {
    // The shortest accepted form, "D:MX", has four characters.
    if (text.size() < 4) {
        return std::nullopt;
    }
    // The last character is the hemisphere, in either case. S or W makes the value negative, N or
    // E keeps it positive, and any other letter refuses the text.
    const char hemisphere = static_cast<char>(toUpper(text.substr(text.size() - 1))[0]);
    const bool negative = hemisphere == (latitude ? 'S' : 'W');
    if (!negative && hemisphere != (latitude ? 'N' : 'E')) {
        return std::nullopt;
    }
    const std::vector<std::string> parts = splitOn(text.substr(0, text.size() - 1), ':');
    if (parts.size() < 2 || parts.size() > 3) {
        return std::nullopt;
    }
    const std::string& degreesText = parts[0];
    if (degreesText.empty() || degreesText.size() > (latitude ? 2u : 3u) ||
        degreesText.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    // Minutes with decimals, or whole minutes and seconds with decimals.
    const bool withSeconds = parts.size() == 3;
    const std::string& minutesText = parts[1];
    // With seconds the minutes must be whole, so "50:48.5:51N" is refused.
    if (!isMinutesOrSeconds(minutesText) ||
        (withSeconds &&
         (minutesText.find('.') != std::string::npos || !isMinutesOrSeconds(parts[2])))) {
        return std::nullopt;
    }
    const double minutes = readNumber(minutesText);
    const double seconds = withSeconds ? readNumber(parts[2]) : 0;
    // "46:30.500N" gives 46 + 30.5 / 60 = 46.5083°; "50:48:51N" gives 50 + 48 / 60 + 51 / 3600 =
    // 50.8142°.
    const double degrees = readNumber(degreesText) + minutes / 60 + seconds / 3600;
    // The check comes after summing, so 90:00.0N is accepted but 90:00.5N exceeds 90 and is
    // refused.
    if (minutes >= 60 || seconds >= 60 || degrees > (latitude ? 90 : 180)) {
        return std::nullopt;
    }
    return (negative ? -degrees : degrees) * kRadiansPerDegree;
}

TurnpointLine classifyTurnpointLine(std::string_view line) {
    TurnpointLine read;
    const std::string text = trim(line);
    // Blank and comment lines stay Other with a default point.
    if (text.empty() || text.front() == '*') {
        return read;
    }
    const auto number = numberField(commaField(line, 1).value_or(std::string()));
    const auto attributes = commaField(line, 5);
    // The number and attributes are required, and field 5 existing implies fields 2 to 4 do. The
    // elevation and name may be missing and default to empty text.
    bool bad = !number || !attributes;
    Turnpoint& point = read.point;
    point.lat = coordinateField(commaField(line, 2), true, bad);
    point.lon = coordinateField(commaField(line, 3), false, bad);
    // A Bad line's point may be partly filled; callers use the point only for Turnpoint lines.
    if (bad) {
        read.kind = TurnpointLineKind::Bad;
        return read;
    }
    point.number = *number;
    point.attributes = toUpper(*attributes);
    point.elevation = elevationFeet(commaField(line, 4).value_or(std::string()));
    point.name = toUpper(commaField(line, 6).value_or(std::string()));
    // Number 0 or attributes without T, S or F leave the line Other even though its point is
    // complete. Attributes are already upper case, so "t" counts.
    if (point.number != 0 && point.attributes.find_first_of("TSF") != std::string::npos) {
        read.kind = TurnpointLineKind::Turnpoint;
    }
    return read;
}

std::optional<Turnpoint> readTurnpointLine(std::string_view line) {
    TurnpointLine read = classifyTurnpointLine(line);
    // Other and Bad both give none, so callers of this function cannot tell a comment from a
    // malformed line.
    if (read.kind != TurnpointLineKind::Turnpoint) {
        return std::nullopt;
    }
    return std::move(read.point);
}

TurnpointTable turnpointsFromLines(const std::vector<std::string>& lines) {
    TurnpointTable table;
    // Set even when no line yields a turnpoint, so an empty file still counts as present.
    table.filePresent = true;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        TurnpointLine read = classifyTurnpointLine(lines[k]);
        if (read.kind == TurnpointLineKind::Bad) {
            countBadLine(table, k + 1);
        } else if (read.kind == TurnpointLineKind::Turnpoint) {
            // The index is taken before push_back, so it is the new point's index. A later "H"
            // line replaces it, leaving the last.
            if (read.point.attributes.find('H') != std::string::npos) {
                table.home = table.points.size();
            }
            table.points.push_back(std::move(read.point));
        }
    }
    return table;
}

void chooseHomeTurnpoint(TurnpointTable& table, std::optional<double> number) {
    table.home.reset();
    for (std::size_t k = 0; k < table.points.size(); ++k) {
        Turnpoint& point = table.points[k];
        const std::size_t mark = point.attributes.find('H');
        if (mark != std::string::npos) {
            // Only the first 'H' of each point is removed before the new mark is placed.
            point.attributes.erase(mark, 1);
        }
        // Every point carrying the number gets "H" and home ends on the last of them. A number
        // that matches none leaves no home.
        if (number && point.number == *number) {
            point.attributes += 'H';
            table.home = k;
        }
    }
}

Result<TurnpointTable> turnpointsFromWaypointLines(const std::vector<std::string>& lines,
                                                   std::string_view fileName,
                                                   std::optional<double> homeNumber) {
    Result<CupFile> file = readCupWaypoints(lines, fileName);
    if (!file.ok()) {
        return file.status();
    }
    TurnpointTable table;
    table.filePresent = true;
    table.fromWaypointFile = true;
    table.badLines = file->badLines;
    table.firstBadLine = file->firstBadLine;
    for (const CupWaypoint& waypoint : file->waypoints) {
        Turnpoint point;
        // Numbers are positions 1..N, so `homeNumber` refers to file order.
        point.number = static_cast<double>(table.points.size() + 1);
        point.lat = waypoint.lat;
        point.lon = waypoint.lon;
        point.elevation = waypoint.elevationFeet;
        // Every waypoint is a "T", and CUP styles 2 to 5 also get "A".
        point.attributes = waypoint.style >= 2 && waypoint.style <= 5 ? "TA" : "T";
        point.name = toUpper(waypoint.name);
        table.points.push_back(std::move(point));
    }
    chooseHomeTurnpoint(table, homeNumber);
    return table;
}

Result<TurnpointTable> readTurnpointFile(const std::filesystem::path& path,
                                         std::optional<double> homeNumber) {
    const Result<std::vector<std::string>> lines = readOutsideTextFile(path);
    if (!lines.ok()) {
        return lines.status().withMessage("Could not read the turnpoints: " +
                                          lines.status().message());
    }
    const std::string fileName = path.filename().string();
    // The extension is compared without case, so ".CUP" is read as CUP. For any other file
    // `homeNumber` is unused and home comes from "H" marks.
    Result<TurnpointTable> table = equalsNoCase(path.extension().string(), ".cup")
                                       ? turnpointsFromWaypointLines(*lines, fileName, homeNumber)
                                       : Result<TurnpointTable>(turnpointsFromLines(*lines));
    if (!table.ok()) {
        return table.status().withMessage("Could not read the turnpoints: " +
                                          table.status().message());
    }
    table->fileName = fileName;
    return table;
}

Status loadTurnpoints(const std::filesystem::path& folder, const std::string& mapName,
                      TurnpointTable& table) {
    // Reset first, so a missing file or a failed read leaves an empty table with filePresent
    // false.
    table = TurnpointTable();
    std::string name = mapName + ".dat";
    std::optional<double> home;
    // "<map>.dat" wins when both files exist; the view settings are read only for the CUP file.
    if (!existsNoCase(folder, name)) {
        name = mapName + ".cup";
        if (!existsNoCase(folder, name)) {
            return Status::success();
        }
        if (const auto chosen = readMapViewSettings(folder, mapName).homeTurnpoint) {
            home = *chosen;
        }
    }
    Result<TurnpointTable> read = readTurnpointFile(findNoCase(folder, name), home);
    if (!read.ok()) {
        return read.status();
    }
    table = std::move(*read);
    return Status::success();
}

std::optional<std::size_t> turnpointHint(double lat, double lon, const TurnpointTable& table,
                                         float turnpointDiameter) {
    for (std::size_t k = 0; k < table.points.size(); ++k) {
        const Turnpoint& point = table.points[k];
        if (point.hasPosition() &&
            greatCircleKm(lat, lon, *point.lat, *point.lon) < 1.5 * turnpointDiameter) {
            return k;
        }
    }
    return std::nullopt;
}

}  // namespace glidara
