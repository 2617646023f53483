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
        if (rest[i] == "--map") {
            ++i;
        } else {
            texts.push_back(rest[i]);
        }
    }
    if (!map || texts.size() != 1) {
        err << "usage: glidara-cli task --home DIR --map NAME TASK\n";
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
        result["items"].push_back({{"number", item.number}, {"radius", item.radius}});
    }
    result["legsKm"] = task.legsKm;
    if (task.valid) {
        result["centerDistance"] = task.centerDistance;
        result["centerDistanceText"] = centerDistanceText(task.centerDistance);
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
