#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Status.h"

namespace glidara {

// The folder "--home DIR" or "--home=DIR" names among the arguments, if any.
std::optional<std::filesystem::path> homeFromArguments(const std::vector<std::string>& args);

// The folder used without "--home": $XDG_DATA_HOME/glidara, or ~/.local/share/glidara when
// XDG_DATA_HOME is unset or not absolute.
std::filesystem::path defaultProgramFolder();

// The folder of the files delivered with the program. An installed program finds them at
// `installedRelative` from its executable's folder (for example "../share/glidara/data"); a
// program run from its build tree has none there and uses the source tree's `sourceData`.
std::filesystem::path deliveredDataFolder(const std::filesystem::path& executableFolder,
                                          const std::filesystem::path& installedRelative,
                                          const std::filesystem::path& sourceData);

// Prepares the program folder: creates it when missing and, on the first start (the folder is
// new or empty), copies every file delivered in `dataFolder` into it. A folder already in use is
// left exactly as it is, so files the user renamed or deleted do not come back.
Status prepareProgramFolder(const std::filesystem::path& folder,
                            const std::filesystem::path& dataFolder);

}  // namespace glidara
