/*
 * Reads and writes the CUP waypoint and task text described in the header. cupFields splits one
 * line into fields, and the readers build on it: readCupWaypoints maps the header's column names
 * to positions, parses each waypoint line up to the task marker and notes where the first task
 * line is. readCupTask takes that result, looks up each task name among the waypoints and applies
 * the radii from the zone lines that follow the task line. cupTaskLines goes the other way,
 * writing header, waypoint lines, marker, task line and zone lines. The coordinate and unit
 * helpers serve both directions.
 */
#include "display/CupFile.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

#include "common/Numbers.h"
#include "common/Text.h"
#include "display/OutsideTextFile.h"

namespace glidara {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A column's name in the header, in the names the current files use.
std::string columnName(const std::string& field) {
    // Lower-casing first makes the header match regardless of case, so "Latitude" and "LAT" both
    // end up as "lat".
    const std::string name = toLower(field);
    if (name == "title") {
        return "name";
    }
    if (name == "latitude") {
        return "lat";
    }
    if (name == "longitude") {
        return "lon";
    }
    if (name == "elevation") {
        return "elev";
    }
    return name;
}

// A plain decimal number: digits with at most one point, nothing else.
std::optional<double> plainNumber(std::string_view text) {
    // Signs, exponents and blanks are refused along with a second point: "12.5" and "07" pass,
    // while "-1", "1.2.3" and "." do not. Callers use it both as a test and to get the value.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
        text.find('.') != text.rfind('.') || text == ".") {
        return std::nullopt;
    }
    return readNumber(text);
}

// A number followed by its unit, "249.6m", "-3 ft"; the unit in lower case.
std::optional<std::pair<double, std::string>> numberWithUnit(std::string_view text) {
    // The sign is stepped over before the digits are scanned, because plainNumber takes no sign;
    // readNumber then reads the signed prefix. For "-3 ft": sign 1, end 2, digits "3", value -3,
    // unit "ft" once the blank is trimmed.
    const std::size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    std::size_t end = sign;
    while (end < text.size() && (isDigit(text[end]) || text[end] == '.')) {
        ++end;
    }
    if (!plainNumber(text.substr(sign, end - sign))) {
        return std::nullopt;
    }
    return std::make_pair(readNumber(text.substr(0, end)), toLower(trim(text.substr(end))));
}

std::optional<double> elevationFeet(std::string_view text) {
    // An empty elevation counts as 0 feet; any other text must carry "m" or "ft", so a bare "250"
    // makes the line bad.
    if (text.empty()) {
        return 0.0;
    }
    const auto value = numberWithUnit(text);
    if (!value) {
        return std::nullopt;
    }
    if (value->second == "m") {
        return value->first / kMetresPerFoot;
    }
    if (value->second == "ft") {
        return value->first;
    }
    return std::nullopt;
}

std::optional<double> radiusMetres(std::string_view text) {
    const auto value = numberWithUnit(text);
    // A negative radius is refused. "5km" finds a factor of 1000 and gives 5000 metres; an unknown
    // or missing unit gives none.
    if (!value || value->first < 0) {
        return std::nullopt;
    }
    static const std::map<std::string, double> kMetresPerUnit = {
        {"m", 1}, {"km", 1000}, {"nm", 1852}, {"ml", kMetresPerMile}, {"ft", kMetresPerFoot}};
    const auto unit = kMetresPerUnit.find(value->second);
    if (unit == kMetresPerUnit.end()) {
        return std::nullopt;
    }
    return value->first * unit->second;
}

bool isTaskMarker(std::string_view line) {
    return equalsNoCase(trim(line), kCupTaskMarker);
}

// A line of a task's options or zones rather than a new task.
bool isTaskDetail(std::string_view line) {
    // rfind at position 0 is a prefix test, so "ObsZone=1,R1=500m", lower-cased, matches
    // "obszone=".
    const std::string lower = toLower(trim(line));
    for (const char* start : {"options", "obszone=", "point=", "starts="}) {
        if (lower.rfind(start, 0) == 0) {
            return true;
        }
    }
    return false;
}

std::string quotedField(std::string_view text) {
    // Each quote inside is doubled so that cupFields reads the text back unchanged: Joe"s becomes
    // "Joe""s".
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

std::string cupCoordinateText(double radians, bool latitude) {
    const double degrees = std::abs(radians) / kRadiansPerDegree;
    // Whole thousandths of a minute, so that 59.9996 minutes becomes the next degree.
    const long long thousandths = std::llround(degrees * 60000);
    // For 40.6772 degrees: 2440632 thousandths, 40 whole degrees and 40632 left, 40.632 minutes,
    // written "4040.632N".
    const long long whole = thousandths / 60000;
    const double minutes = static_cast<double>(thousandths % 60000) / 1000;
    char text[32];
    // %06.3f pads the minutes to two digits before the point ("05.000"); longitude degrees take
    // three digits, as in "07737.584W".
    std::snprintf(text, sizeof text, latitude ? "%02lld%06.3f%c" : "%03lld%06.3f%c", whole, minutes,
                  latitude ? (radians < 0 ? 'S' : 'N') : (radians < 0 ? 'W' : 'E'));
    return text;
}

std::string decimalText(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

// Walks the line once; each pass reads one field and leaves i on its comma or at the end. A
// trailing comma gives a final empty field, and an empty line gives one empty field.
std::vector<std::string> cupFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && isBlank(line[i])) {
            ++i;
        }
        std::string field;
        // Blanks before the opening quote were already skipped; the quote itself is not part of
        // the field.
        if (i < line.size() && line[i] == '"') {
            ++i;
            // A quoted field with no closing quote takes the rest of the line.
            while (i < line.size()) {
                if (line[i] != '"') {
                    field += line[i++];
                    continue;
                }
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                // The closing quote is the one followed by blanks and the end of the field.
                std::size_t after = i + 1;
                while (after < line.size() && isBlank(line[after])) {
                    ++after;
                }
                // Any other quote is stray and kept: in "a"b",c the first inner quote is followed
                // by b, so the field is a"b.
                if (after == line.size() || line[after] == ',') {
                    i = after;
                    break;
                }
                field += line[i++];
            }
        } else {
            // An unquoted field runs to the next comma and loses its outer blanks; blanks inside
            // it stay.
            const std::size_t comma = std::min(line.find(',', i), line.size());
            field = trim(line.substr(i, comma - i));
            i = comma;
        }
        fields.push_back(std::move(field));
        if (i >= line.size()) {
            return fields;
        }
        ++i;  // the comma
    }
}

std::optional<double> cupCoordinate(std::string_view text, bool latitude) {
    const std::size_t degreeDigits = latitude ? 2 : 3;
    // The shortest accepted text is the degree digits, two minute digits and the letter, as in
    // "4040N".
    if (text.size() < degreeDigits + 3) {
        return std::nullopt;
    }
    // The letter is compared in upper case, so "4040.632n" is read as north.
    const char hemisphere = static_cast<char>(toUpper(text.substr(text.size() - 1))[0]);
    const bool negative = hemisphere == (latitude ? 'S' : 'W');
    if (!negative && hemisphere != (latitude ? 'N' : 'E')) {
        return std::nullopt;
    }
    const std::string_view degreesText = text.substr(0, degreeDigits);
    const std::string_view minutesText = text.substr(degreeDigits, text.size() - 1 - degreeDigits);
    // The minutes must start with two digits and, when longer, have their point right after them:
    // "404.5N" is refused because its minutes text "4.5" has the point second.
    if (degreesText.find_first_not_of("0123456789") != std::string_view::npos ||
        minutesText.size() < 2 || !isDigit(minutesText[0]) || !isDigit(minutesText[1]) ||
        (minutesText.size() > 2 && minutesText[2] != '.') || !plainNumber(minutesText)) {
        return std::nullopt;
    }
    const double degrees = readNumber(degreesText);
    const double minutes = readNumber(minutesText);
    // Exactly 90 or 180 degrees is accepted; "9000.001N" is refused.
    if (minutes >= 60 || degrees + minutes / 60 > (latitude ? 90 : 180)) {
        return std::nullopt;
    }
    // "4040.632N" gives 40 + 40.632 / 60 = 40.6772 degrees before conversion to radians.
    const double value = (degrees + minutes / 60) * kRadiansPerDegree;
    return negative ? -value : value;
}

Result<CupFile> readCupWaypoints(const std::vector<std::string>& lines, std::string_view fileName) {
    std::size_t first = 0;
    // Blank lines before the header are skipped; first + 1 is the header's line counted from 1,
    // which is also the line the error names.
    while (first < lines.size() && trim(lines[first]).empty()) {
        ++first;
    }
    std::map<std::string, std::size_t> columns;
    if (first < lines.size()) {
        const std::vector<std::string> header = cupFields(lines[first]);
        for (std::size_t k = 0; k < header.size(); ++k) {
            // emplace keeps the first column of a repeated name.
            columns.emplace(columnName(header[k]), k);
        }
    }
    for (const char* needed : {"name", "lat", "lon"}) {
        if (!columns.contains(needed)) {
            return Status::corrupt(placeInFile(
                fileName, first + 1,
                "the first line does not name the columns of a CUP file (name, lat, lon, ...)."));
        }
    }
    // A column the header lacks reads as empty text (empty elev is 0 feet, empty style is 0); a
    // named column past the end of a short line reads as none, which makes the line bad.
    auto column = [&](const std::vector<std::string>& fields,
                      const char* name) -> std::optional<std::string> {
        const auto found = columns.find(name);
        if (found == columns.end()) {
            return std::string();
        }
        if (found->second >= fields.size()) {
            return std::nullopt;
        }
        return fields[found->second];
    };
    CupFile file;
    for (std::size_t k = first + 1; k < lines.size(); ++k) {
        const std::string_view line = lines[k];
        // The marker ends the waypoints. The first later line that is neither blank nor an options
        // or zone line is taken as the task, its number counted from 1; with none, firstTaskLine
        // stays empty.
        if (isTaskMarker(line)) {
            for (std::size_t t = k + 1; t < lines.size(); ++t) {
                if (!trim(lines[t]).empty() && !isTaskDetail(lines[t])) {
                    file.firstTaskLine = t + 1;
                    break;
                }
            }
            break;
        }
        if (trim(line).empty()) {
            continue;
        }
        const std::vector<std::string> fields = cupFields(line);
        const auto name = column(fields, "name");
        const auto code = column(fields, "code");
        const auto lat = column(fields, "lat");
        const auto lon = column(fields, "lon");
        const auto elev = column(fields, "elev");
        const auto style = column(fields, "style");
        CupWaypoint waypoint;
        waypoint.line = k + 1;
        std::optional<double> latValue;
        std::optional<double> lonValue;
        std::optional<double> feet;
        // The values are parsed only when every column was found, so a short line leaves latValue
        // empty and is counted bad below.
        if (name && code && lat && lon && elev && style) {
            latValue = cupCoordinate(*lat, true);
            lonValue = cupCoordinate(*lon, false);
            feet = elevationFeet(*elev);
        }
        // The style must be empty or a plain number: "5" passes, "-1" and "5a" do not.
        if (!latValue || !lonValue || !feet || (!style->empty() && !plainNumber(*style))) {
            ++file.badLines;
            if (!file.firstBadLine) {
                file.firstBadLine = k + 1;
            }
            continue;
        }
        waypoint.name = *name;
        waypoint.code = *code;
        waypoint.lat = *latValue;
        waypoint.lon = *lonValue;
        waypoint.elevationFeet = *feet;
        // A style such as "5.0" is rounded to 5.
        waypoint.style = style->empty() ? 0 : roundToInt32(readNumber(*style));
        file.waypoints.push_back(std::move(waypoint));
    }
    return file;
}

Result<std::vector<TaskPoint>> readCupTask(const std::vector<std::string>& lines,
                                           std::string_view fileName) {
    Result<CupFile> file = readCupWaypoints(lines, fileName);
    if (!file.ok()) {
        return file.status();
    }
    if (!file->firstTaskLine) {
        return Status::corrupt(std::string(fileName) + " holds no task after the line \"" +
                               std::string(kCupTaskMarker) + "\".");
    }
    const std::size_t taskLine = *file->firstTaskLine;
    // firstTaskLine counts from 1, so the task line's index is one less.
    const std::vector<std::string> names = cupFields(lines[taskLine - 1]);
    // Description, take-off, at least a start and a finish, landing.
    if (names.size() < 5) {
        // Five names are description, take-off, start, finish and landing; fewer leave under two
        // points.
        return Status::corrupt(placeInFile(
            fileName, taskLine,
            "a task names its take-off, start, turnpoints, finish and landing; this one has "
            "fewer than two points."));
    }
    std::vector<TaskPoint> points;
    // Index 0 (description), index 1 (take-off) and the last (landing) are left out. The header's
    // example with six names gives three points: Mifflin Co, Tower, Mifflin Co.
    for (std::size_t k = 2; k + 1 < names.size(); ++k) {
        const CupWaypoint* found = nullptr;
        // The first waypoint with exactly that name is used; the comparison keeps case.
        for (const CupWaypoint& waypoint : file->waypoints) {
            if (waypoint.name == names[k]) {
                found = &waypoint;
                break;
            }
        }
        if (found == nullptr) {
            return Status::corrupt(placeInFile(
                fileName, taskLine,
                "the task names \"" + names[k] + "\", which is no waypoint of the file."));
        }
        // The radius stays 0 until a zone line sets it.
        points.push_back({found->name, found->lat, found->lon, found->elevationFeet, 0});
    }
    // Index taskLine is the line after the task line; reading stops at the first non-blank line
    // that is not an options or zone line.
    for (std::size_t k = taskLine; k < lines.size(); ++k) {
        const std::string_view line = lines[k];
        if (trim(line).empty()) {
            continue;
        }
        if (!isTaskDetail(line)) {
            break;  // the next task
        }
        // The line is split at every comma, without the quoting rules of cupFields.
        const std::vector<std::string> parts = splitOn(line, ',');
        // Options, Point and Starts lines are passed over; only zone lines set radii.
        if (toLower(trim(parts.front())).rfind("obszone=", 0) != 0) {
            continue;
        }
        std::optional<std::size_t> index;
        std::optional<double> radius;
        bool radiusGiven = false;
        for (const std::string& part : parts) {
            const std::size_t eq = part.find('=');
            if (eq == std::string::npos) {
                continue;
            }
            const std::string key = toLower(trim(part.substr(0, eq)));
            const std::string value = trim(part.substr(eq + 1));
            // The zone index must be a whole number of at most five digits; "01" reads as 1.
            if (key == "obszone" && plainNumber(value) && value.find('.') == std::string::npos &&
                value.size() < 6) {
                index = static_cast<std::size_t>(readNumber(value));
            } else if (key == "r1") {
                radiusGiven = true;
                radius = radiusMetres(value);
            }
        }
        // Zones count the task points from 0, take-off not included. A zone without R1 keeps the
        // point's radius; an R1 that cannot be read refuses the file. A later zone line for the
        // same point overwrites an earlier radius.
        if (!index || *index >= points.size() || (radiusGiven && !radius)) {
            return Status::corrupt(placeInFile(fileName, k + 1,
                                               "the zone line names no point of the task or "
                                               "a radius that cannot be read."));
        }
        if (radius) {
            points[*index].radiusMetres = *radius;
        }
    }
    return points;
}

std::vector<std::string> cupTaskLines(const std::vector<TaskPoint>& points,
                                      std::string_view description) {
    std::vector<std::string> lines{"name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc"};
    std::vector<std::string> written;
    // Each name is written once, where it first appears, so a task starting and finishing at one
    // place lists it once.
    for (const TaskPoint& point : points) {
        bool known = false;
        for (const std::string& name : written) {
            known = known || name == point.name;
        }
        if (known) {
            continue;
        }
        written.push_back(point.name);
        // Empty code and country, the elevation turned back into metres with one decimal, style 1
        // and the remaining columns empty.
        lines.push_back(quotedField(asUtf8(point.name)) + ",,," +
                        cupCoordinateText(point.lat, true) + "," +
                        cupCoordinateText(point.lon, false) + "," +
                        decimalText(point.elevationFeet * kMetresPerFoot, 1) + "m,1,,,,");
    }
    lines.emplace_back(kCupTaskMarker);
    // The first point repeats as take-off and the last as landing, which readCupTask leaves out
    // again; points must hold at least one entry for front and back.
    std::string task = quotedField(asUtf8(description));
    task += "," + quotedField(asUtf8(points.front().name));
    for (const TaskPoint& point : points) {
        task += "," + quotedField(asUtf8(point.name));
    }
    task += "," + quotedField(asUtf8(points.back().name));
    lines.push_back(task);
    // Zones are numbered from 0 as readCupTask counts them; Style 2 for the first, 3 for the last,
    // 1 between, and a lone point gets 2. The radius is written as metres with one decimal, which
    // radiusMetres reads back.
    for (std::size_t k = 0; k < points.size(); ++k) {
        lines.push_back("ObsZone=" + std::to_string(k) + ",Style=" +
                        (k == 0                   ? "2"
                         : k + 1 == points.size() ? "3"
                                                  : "1") +
                        ",R1=" + decimalText(points[k].radiusMetres, 1) + "m,A1=180");
    }
    return lines;
}

}  // namespace glidara
