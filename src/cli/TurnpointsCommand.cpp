/*
 * Implements the "turnpoints" command, which loads a map's turnpoint table and prints it as JSON.
 * The report gives the home point, the source file, the unit of elevation and the count of bad
 * lines with the first of them. Then it lists each turnpoint with its position in degrees, its
 * elevation in the chosen height unit, its attributes and its name. Exit 2 is for usage errors, 1
 * for a load failure and 0 otherwise.
 */
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JsonText.h"
#include "display/Turnpoints.h"

namespace glidara::cli {

namespace {

// A missing coordinate becomes JSON null rather than a number.
nlohmann::ordered_json degrees(const std::optional<double>& radians) {
    if (!radians) {
        return nullptr;
    }
    return *radians * 180 / std::numbers::pi;
}

}  // namespace

int runTurnpoints(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest;
    const auto home = programFolderFromArguments(args, rest);
    // The map and units are looked up in the whole argument list.
    const auto map = optionValue(args, "--map");
    if (!map) {
        err << "usage: glidara-cli turnpoints --home DIR --map NAME [--units "
               "as-delivered|metric|metric-knots]\n";
        return 2;
    }
    const auto units = unitsArgument(args, home);
    if (!units) {
        err << "turnpoints: --units must be as-delivered, metric or metric-knots\n";
        return 2;
    }
    TurnpointTable table;
    if (const Status loaded = loadTurnpoints(home, *map, table); !loaded.ok()) {
        err << loaded.message() << '\n';
        return 1;
    }
    nlohmann::ordered_json result;
    // The home is printed one-based, with 0 meaning there is none: a stored index of 0 prints 1.
    result["home"] = table.home ? *table.home + 1 : 0;
    // "<map>.dat", else "<map>.cup"; none when the map has neither.
    result["file"] = table.filePresent ? nlohmann::ordered_json(table.fileName) : nullptr;
    // Elevations are held in feet, whatever unit the file gave.
    result["elevationUnit"] = std::string(unitSymbol(units->height));
    // Lines of no form the file has: skipped, counted, and the first named.
    result["badLines"] = table.badLines;
    result["firstBadLine"] =
        table.firstBadLine ? nlohmann::ordered_json(*table.firstBadLine) : nullptr;
    result["turnpoints"] = nlohmann::ordered_json::array();
    for (const Turnpoint& point : table.points) {
        nlohmann::ordered_json item;
        item["number"] = point.number;
        item["lat"] = degrees(point.lat);
        item["lon"] = degrees(point.lon);
        // The stored feet are converted into the height unit asked for.
        item["elevation"] = convert(point.elevation, Unit::Feet, units->height);
        item["attributes"] = point.attributes;
        item["name"] = point.name;
        result["turnpoints"].push_back(item);
    }
    out << jsonText(result) << '\n';
    return 0;
}

}  // namespace glidara::cli
