#pragma once

#include <filesystem>
#include <functional>

namespace glidara {

class Dialogs;

// What a caller other than the pilot can ask of a run of the window program.
struct ProgramHooks {
    // Answers every message and question instead of the window's boxes; the window's own when
    // left empty.
    Dialogs* dialogs = nullptr;
    // Called once, right after the main window has first painted a plotted map.
    std::function<void()> firstPlotShown;
};

// The window program from start to end: picks the program folder from the arguments, fills a
// new one from `deliveredData`, shows the splash window and then the main window, and runs the
// event loop until the program ends. A QApplication must exist. Returns the exit status.
int runProgram(const std::filesystem::path& deliveredData, const ProgramHooks& hooks = {});

}  // namespace glidara
