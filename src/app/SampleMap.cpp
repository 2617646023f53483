#include "app/SampleMap.h"

#include <array>
#include <string>

#include "common/AtomicFile.h"
#include "common/FileLookup.h"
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

Status prepareAsFirstStart(const fs::path& programFolder, const fs::path& dataFolder) {
    if (const Status prepared = prepareProgramFolder(programFolder, dataFolder); !prepared.ok()) {
        return prepared;
    }
    installSampleMap(programFolder);
    // A new map whose writing was stopped becomes the old map or the new one, whole.
    finishNewMaps(programFolder);
    // Half-written files of killed programs are of no use to anyone.
    removeStaleTemporariesIn(programFolder);
    removeStaleTemporariesIn(findNoCase(programFolder, kStoreFolder));
    return Status::success();
}

}  // namespace glidara
