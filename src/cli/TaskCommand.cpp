/*
 * Implements the "task" command. It loads a map's turnpoints, then takes one of two paths. One
 * path measures a single task text, optionally exporting it. The other imports a task file,
 * matching each of its points to a turnpoint and writing the task with writeTaskFile once every
 * point matched and the task is valid. A JSON report goes to `out` and the reasons for failure to
 * `err`. The exit status is 2 for usage errors, 1 for failures and 0 for success.
 */
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JsonText.h"
#include "display/Task.h"
#include "display/TaskExchange.h"
#include "display/Turnpoints.h"

namespace glidara::cli {

namespace {

constexpr const char* kUsage =
    "usage: glidara-cli task --home DIR --map NAME [--units as-delivered|metric|metric-knots] "
    "[--export FILE.tsk|FILE.cup] [--import FILE.tsk|FILE.cup] [TASK]\n";

// Turns radians into degrees, e.g. pi/2 gives 90.
double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

// A task file's points, each with the turnpoint it matched; the task is made the map's task
// only when every point matched.
int importTask(const std::filesystem::path& home, const std::string& file,
               const TurnpointTable& table, const Units& units, std::ostream& out,
               std::ostream& err) {
    const auto points = readFlightTaskFile(file);
    if (!points.ok()) {
        err << points.status().message() << '\n';
        return 1;
    }
    // An unmatched point is listed by what the matcher returns in `unmatched`, and its absence
    // blocks the rest of the import.
    const ImportedTask imported = matchTaskPoints(*points, table);
    nlohmann::ordered_json result;
    result["items"] = nlohmann::ordered_json::array();
    for (const ImportedTaskItem& item : imported.items) {
        // An item without a number gets null. The position is given in degrees, and the radius is
        // converted from miles into the distance unit that was asked for.
        result["items"].push_back(
            {{"number", item.number ? nlohmann::ordered_json(*item.number) : nullptr},
             {"name", item.name},
             {"lat", degrees(item.lat)},
             {"lon", degrees(item.lon)},
             {"radius", shownDistance(item.radiusMiles, units)}});
    }
    result["unmatched"] = imported.unmatched;
    result["unit"] = std::string(unitSymbol(units.distance));
    // Any unmatched point stops the import: the report is still printed with "task" null, nothing
    // is written and the exit status is 1.
    if (!imported.unmatched.empty()) {
        result["task"] = nullptr;
        out << jsonText(result) << '\n';
        err << "No turnpoint of the map lies within " << kTaskPointMatchMetres
            << " m of these points of the task: ";
        for (std::size_t k = 0; k < imported.unmatched.size(); ++k) {
            err << (k == 0 ? "" : ", ") << imported.unmatched[k];
        }
        err << ". The task was not changed.\n";
        return 1;
    }
    // The matched text is checked again as a task. An invalid one is reported with its text in
    // "task", is not written and exits with 1.
    const Task task = evaluateTask(imported.text, table);
    result["task"] = imported.text;
    if (!task.valid) {
        out << jsonText(result) << '\n';
        err << task.text << " is not a valid task" << (task.problem.empty() ? "" : ": ")
            << task.problem << ". The task was not changed.\n";
        return 1;
    }
    // Writing comes only after both checks have passed. When it fails, no JSON is printed on
    // `out`.
    if (const Status written = writeTaskFile(home, task.text); !written.ok()) {
        err << written.message() << '\n';
        return 1;
    }
    out << jsonText(result) << '\n';
    return 0;
}

}  // namespace

int runTask(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest;
    // The option lookups below read `rest`, the arguments that are left once the program folder
    // has been taken out.
    const auto home = programFolderFromArguments(args, rest);
    const auto map = optionValue(rest, "--map");
    const auto exportFile = optionValue(rest, "--export");
    const auto importFile = optionValue(rest, "--import");
    std::vector<std::string> texts;
    // Collects the positional words, skipping the value that follows each known option. For
    // example, {"--map", "alps", "1-2-3"} leaves texts = {"1-2-3"}.
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--map" || rest[i] == "--units" || rest[i] == "--export" ||
            rest[i] == "--import") {
            ++i;
        } else {
            texts.push_back(rest[i]);
        }
    }
    // A task to measure (and perhaps export), or a file to import: one of the two.
    if (!map || texts.size() != (importFile ? 0u : 1u) || (importFile && exportFile)) {
        err << kUsage;
        return 2;
    }
    // Units are checked only after the usage check, and a bad value exits with 2 before any map is
    // loaded.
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
    if (importFile) {
        return importTask(home, *importFile, table, *units, out, err);
    }
    // The usage check guarantees exactly one text here.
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
    // A centre distance exists only for a valid task, and both of its keys are null otherwise.
    if (task.valid) {
        const double distance = shownDistance(task.centerDistance, *units);
        result["centerDistance"] = distance;
        result["centerDistanceText"] = centerDistanceText(distance);
    } else {
        result["centerDistance"] = nullptr;
        result["centerDistanceText"] = nullptr;
    }
    // Starts as success, so a run with no export, or with an invalid task that is never exported,
    // reports no write error.
    Status written = Status::success();
    if (exportFile) {
        if (task.valid) {
            written = exportTask(task, table, *exportFile);
        }
        // The key appears only when --export was given. It holds null when the task was invalid or
        // the export failed.
        result["exported"] =
            task.valid && written.ok() ? nlohmann::ordered_json(*exportFile) : nullptr;
    }
    // The report is always printed first. An invalid task exits with 1 before any write error is
    // looked at.
    out << jsonText(result) << '\n';
    if (!task.valid) {
        err << task.text << " is not a valid task" << (task.problem.empty() ? "" : ": ")
            << task.problem << "\n";
        return 1;
    }
    if (!written.ok()) {
        err << written.message() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace glidara::cli
