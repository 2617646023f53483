#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "common/Status.h"
#include "display/Task.h"
#include "display/TaskPoint.h"
#include "display/Turnpoints.h"

namespace glidara {

// Tasks to and from flight computers: a ".tsk" XML task file or a CUP file with a task.

// How close a task file's point must lie to a turnpoint to be taken for it, in metres.
inline constexpr double kTaskPointMatchMetres = 200;

// The points of a valid task, its turnpoints' names made distinct (a name another turnpoint of
// the task also has is followed by the turnpoint's number) since CUP tasks name their points.
std::vector<TaskPoint> taskPoints(const Task& task, const TurnpointTable& table);

// Writes a valid task to `file`: a CUP task when its extension is ".cup", else a .tsk file.
Status exportTask(const Task& task, const TurnpointTable& table, const std::filesystem::path& file);

// The task points of a ".tsk" file, or of the first task of a ".cup" file.
Result<std::vector<TaskPoint>> readFlightTaskFile(const std::filesystem::path& file);

// A task file's point and the turnpoint it was matched to.
struct ImportedTaskItem {
    std::optional<double> number;  // none when no turnpoint lies within the match distance
    std::string name;
    double lat = 0;  // radians
    double lon = 0;
    double radiusMiles = 0;
};

struct ImportedTask {
    std::vector<ImportedTaskItem> items;
    std::vector<std::string> unmatched;  // the names of the points without a turnpoint
    // The task text when every point matched ("1-5,23-10,1-1"), the radii rounded to a
    // thousandth of a mile; empty otherwise.
    std::string text;
};

// Matches each point to the turnpoint within kTaskPointMatchMetres: the nearest one of the
// same name (letter case and blanks around it aside) when there is one within reach, else the
// nearest.
ImportedTask matchTaskPoints(const std::vector<TaskPoint>& points, const TurnpointTable& table);

// The shortest text of a number as a task text holds it: "12", "12.5", "0.311".
std::string taskNumberText(double value);

}  // namespace glidara
