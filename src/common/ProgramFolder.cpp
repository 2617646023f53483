/*
 * Finds the program folder and the delivered data, and fills a new program folder from that data
 * one file at a time, never over a file already there. prepareProgramFolder writes the preparing
 * mark before copying and removes it only after copyMissingFiles has placed every file.
 * programFolderInUse and prepareProgramFolder both treat a folder holding only the lock file as
 * new.
 */
#include "common/ProgramFolder.h"

#include "common/FolderLock.h"

#include <cstdlib>

#include "common/AtomicFile.h"
#include "common/FileLookup.h"
#include "common/TextFile.h"

namespace glidara {

namespace fs = std::filesystem;

std::optional<fs::path> homeFromArguments(const std::vector<std::string>& args) {
    const std::string flag = "--home";
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The first match wins; "--home" as the last argument has no value and is passed over.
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
    // With HOME unset the path is relative to the working folder: "./.local/share/glidara".
    return fs::path(home != nullptr ? home : ".") / ".local" / "share" / "glidara";
}

fs::path deliveredDataFolder(const fs::path& executableFolder, const fs::path& installedRelative,
                             const fs::path& sourceData) {
    std::error_code error;
    // lexically_normal turns "/usr/bin/../share/glidara/data" into "/usr/share/glidara/data"
    // without touching the disk.
    const fs::path installed = (executableFolder / installedRelative).lexically_normal();
    // A missing, unreadable or empty installed folder falls back to the source tree's data.
    if (fs::is_directory(installed, error) && !fs::is_empty(installed, error) && !error) {
        return installed;
    }
    return sourceData;
}

namespace {

Status cannotFill(const fs::path& folder, const fs::path& dataFolder, const std::string& why) {
    return Status::ioError("Could not fill the program folder \"" + folder.string() + "\" from \"" +
                           dataFolder.string() + "\": " + why);
}

// Copies every delivered file that `folder` does not hold yet, each one whole.
Status copyMissingFiles(const fs::path& folder, const fs::path& dataFolder,
                        const PreparationStep& afterEachFile) {
    std::error_code error;
    fs::recursive_directory_iterator it(dataFolder, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // The delivered file's path relative to dataFolder is repeated under the program folder,
        // so subfolders keep their layout.
        const fs::path target = folder / fs::relative(it->path(), dataFolder, error);
        if (error) {
            break;
        }
        if (it->is_directory(error)) {
            fs::create_directories(target, error);
            continue;
        }
        // A copy a killed start left half-written goes; a whole file stays as it is.
        removeStaleTemporaries(target);
        // A file present under another letter case counts as present and is not copied again.
        if (existsNoCase(target.parent_path(), target.filename().string())) {
            continue;
        }
        const std::optional<std::string> bytes = readWholeFile(it->path());
        if (!bytes) {
            return cannotFill(folder, dataFolder, "\"" + it->path().string() + "\" cannot be read");
        }
        if (const Status copied = replaceFileAtomically(target, *bytes); !copied.ok()) {
            return cannotFill(folder, dataFolder, copied.message());
        }
        if (afterEachFile) {
            afterEachFile(target);
        }
    }
    // An error from iteration or from relative ends the loop and is reported here.
    return error ? cannotFill(folder, dataFolder, error.message()) : Status::success();
}

}  // namespace

// A folder that holds nothing but the lock file a writer took before filling it is new.
bool emptyButForLock(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        if (it->path().filename() != FolderLock::kFileName) {
            return false;
        }
    }
    // An empty folder counts as new too, while a folder that cannot be listed does not.
    return !error;
}

bool programFolderInUse(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder, error) && !fs::exists(folder / kPreparingMark, error) &&
           !emptyButForLock(folder);
}

Status prepareProgramFolder(const fs::path& folder, const fs::path& dataFolder,
                            const PreparationStep& afterEachFile) {
    std::error_code error;
    const bool isNew = !fs::exists(folder, error);
    if (isNew && !fs::create_directories(folder, error) && error) {
        return Status::ioError("Could not create the program folder \"" + folder.string() +
                               "\": " + error.message());
    }
    if (!fs::is_directory(folder, error)) {
        return Status::invalid("The program folder \"" + folder.string() + "\" is not a folder");
    }
    const fs::path mark = folder / kPreparingMark;
    const bool unfinished = fs::exists(mark, error);
    // A folder with content and no mark is in use and is left untouched.
    if (!unfinished && !emptyButForLock(folder)) {
        return Status::success();
    }
    // A mark that already exists is kept as it is. It is written before any copy so that a kill
    // during the copy leaves it behind.
    if (!unfinished) {
        if (const Status marked =
                replaceFileAtomically(mark, "Glidara is filling this folder.\r\n");
            !marked.ok()) {
            return cannotFill(folder, dataFolder, marked.message());
        }
    }
    if (const Status copied = copyMissingFiles(folder, dataFolder, afterEachFile); !copied.ok()) {
        return copied;
    }
    // Removing the mark last is what declares the folder complete; fs::remove on a missing mark
    // returns false without an error, so that case is not reported.
    if (!fs::remove(mark, error) && error) {
        return cannotFill(folder, dataFolder, error.message());
    }
    return Status::success();
}

}  // namespace glidara
