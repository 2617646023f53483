#pragma once

#include <filesystem>

namespace glidara {

// Qt keeps some state of its own in settings files (the file choosers' last folder and view,
// "QtProject.conf"), by default in the user's configuration folder. Called once before any window
// opens, this puts them in the program folder, beside everything else the program writes.
void keepToolkitSettingsIn(const std::filesystem::path& programFolder);

}  // namespace glidara
