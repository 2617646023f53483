/*
 * Exchanges tasks with flight computers in both directions. For export, taskPoints turns a valid
 * task's items into named points with elevation and a radius in metres, and exportTask writes them
 * as CUP or XML task lines chosen by the file's extension. For import, readFlightTaskFile parses
 * such a file into points, and matchTaskPoints maps each point back to a nearby turnpoint and,
 * when every point matches, rebuilds the task text with taskNumberText.
 */
#include "display/TaskExchange.h"

#include <charconv>
#include <cmath>

#include "common/Text.h"
#include "common/TextFile.h"
#include "display/CupFile.h"
#include "display/OutsideTextFile.h"
#include "display/XmlTaskFile.h"
#include "maps/GreatCircle.h"

namespace glidara {

namespace {

bool isCupFile(const std::filesystem::path& file) {
    return equalsNoCase(file.extension().string(), ".cup");
}

}  // namespace

std::string taskNumberText(double value) {
    char text[64];
    // std::to_chars without a format writes the shortest text that reads back to the same double,
    // so 12.5 stays "12.5" and 12 becomes "12"; 64 characters hold any double.
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::vector<TaskPoint> taskPoints(const Task& task, const TurnpointTable& table) {
    std::vector<TaskPoint> points;
    for (const TaskItem& item : task.items) {
        const Turnpoint* turnpoint = table.find(item.number);
        TaskPoint point;
        point.name = turnpoint != nullptr ? turnpoint->name : std::string();
        // The whole table is searched, not only the task: with turnpoints 3 and 7 both named
        // "Airfield", item 3 is exported as "Airfield 3".
        for (const Turnpoint& other : table.points) {
            if (other.number != item.number && other.name == point.name) {
                point.name += (point.name.empty() ? "" : " ") + taskNumberText(item.number);
                break;
            }
        }
        // A turnpoint the table lacks is named by its number.
        if (point.name.empty()) {
            point.name = taskNumberText(item.number);
        }
        point.lat = item.lat;
        point.lon = item.lon;
        point.elevationFeet = turnpoint != nullptr ? turnpoint->elevation : 0;
        // A radius of 5 miles becomes 8046.72 metres.
        point.radiusMetres = item.radius * kMetresPerMile;
        points.push_back(std::move(point));
    }
    return points;
}

Status exportTask(const Task& task, const TurnpointTable& table,
                  const std::filesystem::path& file) {
    if (!task.valid) {
        return Status::invalid(task.text + " is not a valid task");
    }
    const std::vector<TaskPoint> points = taskPoints(task, table);
    // The CUP writer also receives the task text, while the XML writer gets only the points.
    const std::vector<std::string> lines =
        isCupFile(file) ? cupTaskLines(points, task.text) : xmlTaskLines(points);
    return writeTextLines(file, lines);
}

Result<std::vector<TaskPoint>> readFlightTaskFile(const std::filesystem::path& file) {
    const std::string fileName = file.filename().string();
    Result<std::vector<std::string>> lines = readOutsideTextFile(file);
    if (!lines.ok()) {
        return lines.status();
    }
    if (isCupFile(file)) {
        return readCupTask(*lines, fileName);
    }
    // The XML reader takes the whole file as one text, its lines joined again with CRLF.
    return readXmlTask(joinCrlf(*lines), fileName);
}

ImportedTask matchTaskPoints(const std::vector<TaskPoint>& points, const TurnpointTable& table) {
    ImportedTask imported;
    std::string text;
    for (const TaskPoint& point : points) {
        ImportedTaskItem item;
        item.name = point.name;
        item.lat = point.lat;
        item.lon = point.lon;
        // Rounded to a thousandth of a mile: 500 m is 0.31069 miles and is kept as 0.311.
        item.radiusMiles = std::round(point.radiusMetres / kMetresPerMile * 1000) / 1000;
        const Turnpoint* nearest = nullptr;
        const Turnpoint* nearestNamed = nullptr;
        double nearestKm = 0;
        double nearestNamedKm = 0;
        for (const Turnpoint& turnpoint : table.points) {
            if (!turnpoint.hasPosition()) {
                continue;
            }
            const double km = greatCircleKm(point.lat, point.lon, *turnpoint.lat, *turnpoint.lon);
            if (km * 1000 > kTaskPointMatchMetres) {
                continue;
            }
            if (nearest == nullptr || km < nearestKm) {
                nearest = &turnpoint;
                nearestKm = km;
            }
            // A turnpoint of the same name wins over a nearer one of another name, as long as both
            // lie within the match distance.
            if (equalsNoCase(trim(turnpoint.name), trim(point.name)) &&
                (nearestNamed == nullptr || km < nearestNamedKm)) {
                nearestNamed = &turnpoint;
                nearestNamedKm = km;
            }
        }
        const Turnpoint* match = nearestNamed != nullptr ? nearestNamed : nearest;
        if (match == nullptr) {
            imported.unmatched.push_back(point.name);
        } else {
            item.number = match->number;
            text += (text.empty() ? "" : ",") + taskNumberText(match->number) + "-" +
                    taskNumberText(item.radiusMiles);
        }
        imported.items.push_back(std::move(item));
    }
    // Unmatched points still appear in items without a number, but the text then stays empty, so
    // no partial task is offered.
    if (imported.unmatched.empty()) {
        imported.text = std::move(text);
    }
    return imported;
}

}  // namespace glidara
