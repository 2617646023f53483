#pragma once

#include <filesystem>
#include <functional>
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

// The mark a program folder holds while it is being filled: a folder that has it was left
// half-filled (the program was killed, the disk filled up) and is completed at the next start.
inline constexpr const char* kPreparingMark = ".glidara-preparing";

// A folder that holds nothing but the lock file a writer took before filling it counts as new.
bool emptyButForLock(const std::filesystem::path& folder);

// Whether a program folder is filled and in use: not new, not empty, not half-filled.
bool programFolderInUse(const std::filesystem::path& folder);

// Called after each delivered file has been put in place while a folder is filled. Tests stop
// the process there to show that the next start completes the folder.
using PreparationStep = std::function<void(const std::filesystem::path& placed)>;

// Prepares the program folder: creates it when missing and, on the first start (the folder is
// new or empty), copies every file delivered in `dataFolder` into it. Each file arrives whole
// (copied beside its name, then renamed), and the folder carries `kPreparingMark` until the
// last one is in place, so a start after an interrupted one finds the mark and copies what is
// missing, never replacing a file that is there. A folder already in use is left exactly as it
// is, so files the user renamed or deleted do not come back.
Status prepareProgramFolder(const std::filesystem::path& folder,
                            const std::filesystem::path& dataFolder,
                            const PreparationStep& afterEachFile = {});

}  // namespace glidara
