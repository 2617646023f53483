#include "app/SampleMap.h"

#include "app/SettingsFile.h"

#include <array>
#include <string>

#include "common/AtomicFile.h"
#include "common/FileLookup.h"
#include "common/FileSet.h"
#include "common/FolderLock.h"
#include "common/ProgramFolder.h"
#include "forecast/DayStore.h"
#include "maps/NewMap.h"

namespace glidara {

namespace fs = std::filesystem;

void installSampleMap(const fs::path& programFolder) {
    if (existsNoCase(programFolder, "Mifflin.bmp")) {
        return;
    }
    // The picture goes last: a map is listed by its picture, so once "Mifflin.bmp" is there
    // the others are too, and a start interrupted before it renames the rest next time.
    constexpr std::array<const char*, 5> kExtensions = {".dat", ".sca", ".bin", ".ini", ".bmp"};
    std::error_code ignored;
    for (const char* ext : kExtensions) {
        const std::string name = std::string("Mifflin") + ext;
        if (!existsNoCase(programFolder, name)) {
            const fs::path sample = findNoCase(programFolder, std::string("Sample Mifflin") + ext);
            fs::rename(sample, programFolder / name, ignored);
        }
    }
    for (const char* ext : kExtensions) {
        fs::remove(findNoCase(programFolder, std::string("Sample Mifflin") + ext), ignored);
    }
}

Status prepareAsFirstStart(const fs::path& programFolder, const fs::path& dataFolder,
                           std::chrono::milliseconds wait) {
    // The lock lives in the folder, so the folder comes first; filling it and clearing what
    // killed programs left happen under the lock, never beside another program's writing.
    std::error_code error;
    fs::create_directories(programFolder, error);
    if (!fs::is_directory(programFolder, error)) {
        return prepareProgramFolder(programFolder, dataFolder);  // says why there is none
    }
    // A folder in use is cleared only when no other program holds it; its leftovers wait for a
    // later start. A folder still to be filled waits for the program filling it.
    const bool inUse = programFolderInUse(programFolder);
    const Result<FolderLock> lock =
        FolderLock::acquire(programFolder, inUse ? std::chrono::milliseconds(0) : wait);
    if (!lock.ok()) {
        return inUse && lock.status().kind() == StatusKind::Refused ? Status::success()
                                                                    : lock.status();
    }
    if (const Status prepared = prepareProgramFolder(programFolder, dataFolder); !prepared.ok()) {
        return prepared;
    }
    installSampleMap(programFolder);
    // A change of several files that was stopped is completed, or dropped whole.
    finishFileSet(programFolder, kAccountChange);
    finishNewMaps(programFolder);
    // Half-written files of killed programs are of no use to anyone.
    removeStaleTemporariesIn(programFolder);
    removeStaleTemporariesIn(findNoCase(programFolder, kStoreFolder));
    return Status::success();
}

}  // namespace glidara
