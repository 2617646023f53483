#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/FileStamp.h"
#include "common/Result.h"
#include "common/Status.h"
#include "display/Turnpoints.h"
#include "display/Units.h"

namespace glidara {

class Dialogs;

// One item of a task: a turnpoint number and the radius of its cylinder in miles. A valid
// task also knows where its turnpoint lies (radians).
struct TaskItem {
    double number = 0;
    double radius = 0;
    double lat = 0;
    double lon = 0;
};

// A task text checked against the turnpoint table. The legs and the centre distance are known
// only for a valid task.
struct Task {
    std::string text;  // items joined by ",": "1-5,23-10,27-20,3-1"
    std::vector<TaskItem> items;
    bool valid = false;
    std::vector<double> legsKm;
    // The sum of the legs in miles less the first and the last item's radius.
    double centerDistance = 0;
    // Why a task is not valid, when an item holds a number no task can have; empty otherwise.
    std::string problem;
};

// The largest cylinder radius a task item may have, in miles.
inline constexpr double kLargestTaskRadiusMiles = 100;
// The most items a task holds, and the largest "Task.txt" read: far above any task flown.
inline constexpr std::size_t kMostTaskItems = 100;
inline constexpr std::uintmax_t kLargestTaskFile = 64 * 1024;

// Task evaluation: the text is taken apart into its items and each is looked up in the table.
// A task is not valid when its text holds ",," or ",TDT,", when it has fewer than two items,
// or when an item names a turnpoint the table lacks or one without a position, and when a
// number is not finite, a radius lies outside 0 to kLargestTaskRadiusMiles or the task has more
// than kMostTaskItems items (with `problem`).
Task evaluateTask(const std::string& text, const TurnpointTable& table);

// The centre distance as "###.#" shows it: one decimal, no leading zero, the point always
// there and the decimal left out when it is 0 ("14.", "14.3", ".5").
std::string centerDistanceText(double miles);

// A valid task's centre distance and radii in the pilot's distance unit, shown beside the
// miles the task text is written in: "= 51.5 km, radii 8.0, 16.1, 1.6 km". Empty in miles.
std::string taskDistanceInUnits(const Task& task, const Units& units);

// "Task.txt" of the program folder: the task text is its first line. A missing file is an
// empty task; a file larger than kLargestTaskFile (or not a regular file) is Refused, named.
// `stamp`, when given, is taken before the file is read.
Result<std::string> readTaskFile(const std::filesystem::path& folder, FileStamp* stamp = nullptr);
// With `stamp` (taken when the file was read) nothing is written when another program changed
// the file meanwhile (Changed).
Status writeTaskFile(const std::filesystem::path& folder, const std::string& text,
                     FileStamp* stamp = nullptr);

// `editTaskCommand` without the drawing: asks for the task (the current one offered) and asks again
// while the answer is not a valid task; a valid task, or the deletion of the task, is written
// to "Task.txt", so the file never holds a task that could not be shown. Gives the valid task
// to show; an empty task when the pilot deleted it; nothing when the pilot cancelled or kept
// the task.
std::optional<Task> editTask(const std::filesystem::path& folder, const TurnpointTable& table,
                             Dialogs& dialogs);

}  // namespace glidara
