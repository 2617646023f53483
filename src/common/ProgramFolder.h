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

// Prepares the program folder: creates it when missing and, on the first start (the folder is
// new or empty), copies every file delivered in `dataFolder` into it. A folder already in use is
// left exactly as it is, so files the user renamed or deleted do not come back.
Status prepareProgramFolder(const std::filesystem::path& folder,
                            const std::filesystem::path& dataFolder);

}  // namespace glidara
