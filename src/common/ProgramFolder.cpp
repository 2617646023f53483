#include "common/ProgramFolder.h"

#include <cstdlib>

namespace glidara {

namespace fs = std::filesystem;

std::optional<fs::path> homeFromArguments(const std::vector<std::string>& args) {
    const std::string flag = "--home";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == flag && i + 1 < args.size()) {
            return fs::path(args[i + 1]);
        }
        if (args[i].rfind(flag + "=", 0) == 0) {
            return fs::path(args[i].substr(flag.size() + 1));
        }
    }
    return std::nullopt;
}

fs::path defaultProgramFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "glidara";
    }
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : ".") / ".local" / "share" / "glidara";
}

fs::path deliveredDataFolder(const fs::path& executableFolder, const fs::path& installedRelative,
                             const fs::path& sourceData) {
    std::error_code error;
    const fs::path installed = (executableFolder / installedRelative).lexically_normal();
    if (fs::is_directory(installed, error) && !fs::is_empty(installed, error) && !error) {
        return installed;
    }
    return sourceData;
}

Status prepareProgramFolder(const fs::path& folder, const fs::path& dataFolder) {
    std::error_code error;
    const bool isNew = !fs::exists(folder, error);
    if (isNew && !fs::create_directories(folder, error) && error) {
        return Status::ioError("Could not create the program folder \"" + folder.string() +
                               "\": " + error.message());
    }
    if (!fs::is_directory(folder, error)) {
        return Status::invalid("The program folder \"" + folder.string() + "\" is not a folder");
    }
    if (!isNew && !fs::is_empty(folder, error)) {
        return Status::success();
    }
    fs::copy(dataFolder, folder, fs::copy_options::recursive | fs::copy_options::skip_existing,
             error);
    if (error) {
        return Status::ioError("Could not fill the program folder \"" + folder.string() +
                               "\" from \"" + dataFolder.string() + "\": " + error.message());
    }
    return Status::success();
}

}  // namespace glidara
