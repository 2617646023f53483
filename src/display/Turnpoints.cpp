#include "display/Turnpoints.h"

#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "maps/CoordinateText.h"
#include "maps/GreatCircle.h"

namespace glidara {

namespace {

// Field 2 and 3 of a turnpoint line: degrees, one separator, minutes and the hemisphere letter.
// A field shorter than that layout reads as far as it goes ("46N" is 46 degrees north); an
// empty field gives no position.
std::optional<double> coordinate(const std::optional<std::string>& field, bool latitude) {
    if (!field) {
        return std::nullopt;
    }
    return latitude ? parseLatitudeText(*field) : parseLongitudeText(*field);
}

}  // namespace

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

std::optional<Turnpoint> readTurnpointLine(std::string_view line) {
    const double number = readNumber(line);
    // A line without attributes is no turnpoint, whatever else it holds.
    const auto attributes = commaField(line, 5);
    if (number == 0 || !attributes) {
        return std::nullopt;
    }
    Turnpoint point;
    point.number = number;
    point.attributes = toUpper(*attributes);
    if (point.attributes.find_first_of("TSF") == std::string::npos) {
        return std::nullopt;
    }
    point.lat = coordinate(commaField(line, 2), true);
    point.lon = coordinate(commaField(line, 3), false);
    point.elevation = readNumber(commaField(line, 4).value_or(std::string()));
    point.name = toUpper(commaField(line, 6).value_or(std::string()));
    return point;
}

TurnpointTable turnpointsFromLines(const std::vector<std::string>& lines) {
    TurnpointTable table;
    table.filePresent = true;
    for (const std::string& line : lines) {
        if (auto point = readTurnpointLine(line)) {
            if (point->attributes.find('H') != std::string::npos) {
                table.home = table.points.size();
            }
            table.points.push_back(std::move(*point));
        }
    }
    return table;
}

Status loadTurnpoints(const std::filesystem::path& folder, const std::string& mapName,
                      TurnpointTable& table) {
    table = TurnpointTable();
    const std::string name = mapName + ".dat";
    if (!existsNoCase(folder, name)) {
        return Status::success();
    }
    const std::filesystem::path file = findNoCase(folder, name);
    const Result<std::vector<std::string>> lines = readTextFile(file);
    if (!lines.ok()) {
        return lines.status().withMessage(
            "Could not read the turnpoints: " + lines.status().message() + ".");
    }
    table = turnpointsFromLines(*lines);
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
