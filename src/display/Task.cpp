/*
 * Turns the pilot's task text into turnpoint items, checks and measures the task, formats its
 * distance and keeps it in "Task.txt". evaluateTask splits the comma-separated items with itemOf,
 * looks each one up in the turnpoint table and sums the great-circle legs. centerDistanceText and
 * taskDistanceInUnits format the result. editTask ties these together: it reads the file with a
 * stamp, asks until the answer is a valid task or a confirmed deletion, and writes through
 * writeTaskFile, which writes nothing when another program changed the file after the stamp was
 * taken.
 */
#include "display/Task.h"

#include <cmath>
#include <cstdlib>

#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "maps/GreatCircle.h"

namespace glidara {

namespace {

constexpr const char* kTaskPrompt =
    "Enter the task (TP#-Rad,TP#-Rad,...)\r\n\r\ne.g. 1-5,23-10,27-20,3-1\r\n\r\n"
    "The radius is in miles";

// The whole item goes to readNumber for the number, and only the part after the first dash goes to
// it for the radius, so in "23-10" the radius is read from "10".
TaskItem itemOf(const std::string& item) {
    TaskItem parsed;
    parsed.number = readNumber(item);
    // An item without "-" has no radius: it reads as 0.
    if (const std::size_t dash = item.find('-'); dash != std::string::npos) {
        parsed.radius = readNumber(std::string_view(item).substr(dash + 1));
    }
    return parsed;
}

}  // namespace

Task evaluateTask(const std::string& text, const TurnpointTable& table) {
    Task task;
    task.text = text;
    for (int n = 1;; ++n) {
        const auto item = commaField(text, n);
        if (!item) {
            break;
        }
        // Checked before each push, so the item after kMostTaskItems empties the list and sets
        // `problem`, while a task of exactly kMostTaskItems items passes.
        if (task.items.size() == kMostTaskItems) {
            task.items.clear();
            task.problem = "a task holds at most " + std::to_string(kMostTaskItems) + " turnpoints";
            return task;
        }
        task.items.push_back(itemOf(*item));
    }
    // These cases leave `problem` empty, so the task is simply not valid, unlike the out-of-range
    // numbers below, which name a reason.
    if (text.find(",,") != std::string::npos || toUpper(text).find(",TDT,") != std::string::npos ||
        task.items.size() < 2) {
        return task;
    }
    // Every item is range-checked before any lookup, so a bad radius is reported even when a
    // turnpoint is also missing.
    for (const TaskItem& item : task.items) {
        if (!std::isfinite(item.number) || !std::isfinite(item.radius) || item.radius < 0 ||
            item.radius > kLargestTaskRadiusMiles) {
            task.problem = "a cylinder radius must be a number of miles from 0 to " +
                           std::to_string(static_cast<int>(kLargestTaskRadiusMiles));
            return task;
        }
    }
    // Positions are copied into the items here, so only a task that gets through this loop has
    // positions, legs and a centre distance.
    for (TaskItem& item : task.items) {
        const Turnpoint* point = table.find(item.number);
        // A turnpoint without a position cannot be flown to or measured.
        if (point == nullptr || !point->hasPosition()) {
            return task;
        }
        item.lat = *point->lat;
        item.lon = *point->lon;
    }
    // Legs are summed in kilometres and turned into miles once: legs totalling 50 miles with a
    // first radius of 5 and a last of 1 give a centre distance of 44.
    double sumKm = 0;
    for (std::size_t k = 1; k < task.items.size(); ++k) {
        const TaskItem& from = task.items[k - 1];
        const TaskItem& to = task.items[k];
        const double leg = greatCircleKm(from.lat, from.lon, to.lat, to.lon);
        task.legsKm.push_back(leg);
        sumKm += leg;
    }
    task.centerDistance = milesFromKm(sumKm) - task.items.front().radius - task.items.back().radius;
    task.valid = true;
    return task;
}

std::string centerDistanceText(double miles) {
    // Works on rounded tenths so the shown digit never rounds past 9: 14.26 gives 143, shown as
    // "14.3"; 0.5 gives 5, shown as ".5"; 14.0 gives 140, shown as "14."; -2.5 gives "-2.5".
    const std::int32_t tenths = roundToInt32(miles * 10);
    const std::int32_t magnitude = std::abs(tenths);
    std::string text = tenths < 0 ? "-" : "";
    if (magnitude / 10 != 0) {
        text += std::to_string(magnitude / 10);
    }
    text += '.';
    if (magnitude % 10 != 0) {
        text += std::to_string(magnitude % 10);
    }
    return text;
}

std::string taskDistanceInUnits(const Task& task, const Units& units) {
    // In miles there is nothing to add, since the task text is already written in miles.
    if (!task.valid || units.distance == Unit::Miles) {
        return {};
    }
    auto text = [&](double miles) {
        return roundedText(Quantity::Distance, units.distance, shownDistance(miles, units));
    };
    const std::string unit(unitSymbol(units.distance));
    std::string shown = "= " + text(task.centerDistance) + " " + unit + ", radii";
    for (std::size_t i = 0; i < task.items.size(); ++i) {
        shown += (i == 0 ? " " : ", ") + text(task.items[i].radius);
    }
    return shown + " " + unit;
}

Result<std::string> readTaskFile(const std::filesystem::path& folder, FileStamp* stamp) {
    const std::filesystem::path file = findNoCase(folder, "Task.txt");
    // The stamp is taken before reading, so a change made between the stamp and the read still
    // counts as a change at the next write.
    if (stamp != nullptr) {
        *stamp = stampFile(file);
    }
    const Result<std::vector<std::string>> lines = readTextFile(file, kLargestTaskFile);
    if (!lines.ok()) {
        // A missing file is an empty task, not an error; other failures keep their status and add
        // what a task file may hold.
        if (lines.status().isNotFound()) {
            return std::string();
        }
        return lines.status().withMessage(lines.status().message() + " A task file holds one " +
                                          "line of at most " + std::to_string(kMostTaskItems) +
                                          " turnpoints.");
    }
    // Only the first line is the task; an empty file is an empty task.
    return lines->empty() ? std::string() : lines->front();
}

Status writeTaskFile(const std::filesystem::path& folder, const std::string& text,
                     FileStamp* stamp) {
    return replaceFileKept(findNoCase(folder, "Task.txt"), joinCrlf({text}), stamp);
}

std::optional<Task> editTask(const std::filesystem::path& folder, const TurnpointTable& table,
                             Dialogs& dialogs) {
    FileStamp stamp;
    const Result<std::string> read = readTaskFile(folder, &stamp);
    if (!read.ok()) {
        dialogs.message(read.status().message());
    }
    // After its message, a file that could not be read is offered as no task.
    std::string current = read.ok() ? *read : std::string();
    for (;;) {
        const auto answer = dialogs.ask(kTaskPrompt, current, "Current Task");
        if (!answer) {
            return std::nullopt;
        }
        // An empty answer means deleting and needs confirmation; declining ends the edit with
        // nothing written.
        const bool deleting = answer->empty();
        if (deleting && !dialogs.askYesNo("Shall I delete the current task?", false)) {
            return std::nullopt;
        }
        current = *answer;
        // A deletion yields a default Task, which has no items and is not valid.
        Task task = deleting ? Task() : evaluateTask(current, table);
        if (!deleting && !task.valid) {
            // The file keeps the task shown until a valid one replaces it, so a cancel leaves
            // the map, the file and the next start agreeing.
            dialogs.message(current + " is not a valid task");
            continue;
        }
        // The stamp is passed only when the first read succeeded, so a file that could not be read
        // is replaced without the change check.
        if (const Status written = writeTaskFile(folder, current, read.ok() ? &stamp : nullptr);
            written.isChanged()) {
            // Another program wrote a task meanwhile: it is offered, and the pilot decides.
            dialogs.message(
                "\"Task.txt\" was changed by another program while the task was "
                "edited; its task is shown now and this one was not saved.");
            // Re-reading takes a fresh stamp, so the next write compares against the file whose
            // task is now offered.
            const Result<std::string> again = readTaskFile(folder, &stamp);
            current = again.ok() ? *again : std::string();
            continue;
        } else if (!written.ok()) {
            dialogs.message(written.message());
            return std::nullopt;
        }
        // No task is not a faulty task: the map is shown without one.
        return task;
    }
}

}  // namespace glidara
