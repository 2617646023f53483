#include "app/SampleMap.h"

#include <array>
#include <string>

#include "common/FileLookup.h"
#include "common/ProgramFolder.h"

namespace glidara {

namespace fs = std::filesystem;

void installSampleMap(const fs::path& programFolder) {
    if (existsNoCase(programFolder, "Mifflin.bmp")) {
        return;
    }
    constexpr std::array<const char*, 5> kExtensions = {".bmp", ".dat", ".sca", ".bin", ".ini"};
    std::error_code ignored;
    for (const char* ext : kExtensions) {
        const fs::path sample = findNoCase(programFolder, std::string("Sample Mifflin") + ext);
        fs::rename(sample, programFolder / (std::string("Mifflin") + ext), ignored);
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
    return Status::success();
}

}  // namespace glidara
