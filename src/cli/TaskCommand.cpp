#include <nlohmann/json.hpp>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JsonText.h"
#include "display/Task.h"
#include "display/Turnpoints.h"

namespace glidara::cli {

int runTask(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest;
    const auto home = programFolderFromArguments(args, rest);
    const auto map = optionValue(rest, "--map");
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--map" || rest[i] == "--units") {
            ++i;
        } else {
            texts.push_back(rest[i]);
        }
    }
    if (!map || texts.size() != 1) {
        err << "usage: glidara-cli task --home DIR --map NAME [--units "
               "as-delivered|metric|metric-knots] TASK\n";
        return 2;
    }
    const auto units = unitsArgument(rest, home);
    if (!units) {
        err << "task: --units must be as-delivered, metric or metric-knots\n";
        return 2;
    }
    TurnpointTable table;
    if (const Status loaded = loadTurnpoints(home, *map, table); !loaded.ok()) {
        err << loaded.message() << '\n';
        return 1;
    }
    const Task task = evaluateTask(texts.front(), table);
    nlohmann::ordered_json result;
    result["valid"] = task.valid;
    result["items"] = nlohmann::ordered_json::array();
    for (const TaskItem& item : task.items) {
        result["items"].push_back(
            {{"number", item.number}, {"radius", shownDistance(item.radius, *units)}});
    }
    result["legsKm"] = task.legsKm;
    // The unit of the radii and the centre distance; the legs stay in kilometres.
    result["unit"] = std::string(unitSymbol(units->distance));
    if (task.valid) {
        const double distance = shownDistance(task.centerDistance, *units);
        result["centerDistance"] = distance;
        result["centerDistanceText"] = centerDistanceText(distance);
    } else {
        result["centerDistance"] = nullptr;
        result["centerDistanceText"] = nullptr;
    }
    out << jsonText(result) << '\n';
    if (!task.valid) {
        err << task.text << " is not a valid task" << (task.problem.empty() ? "" : ": ")
            << task.problem << "\n";
        return 1;
    }
    return 0;
}

}  // namespace glidara::cli
