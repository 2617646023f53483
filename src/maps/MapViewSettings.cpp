#include "maps/MapViewSettings.h"

#include <algorithm>

#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"

namespace glidara {

namespace {

constexpr const char* kOpacityKey = "Opacity";
// The file is a few lines; anything much larger is not ours.
constexpr std::uintmax_t kMaxFileSize = 4096;

}  // namespace

std::string mapViewFileName(const std::string& mapName) {
    return mapName + ".view";
}

MapViewSettings readMapViewSettings(const std::filesystem::path& folder,
                                    const std::string& mapName) {
    MapViewSettings settings;
    const std::filesystem::path path = findNoCase(folder, mapViewFileName(mapName));
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileSize) {
        return settings;
    }
    const auto lines = readTextLines(path);
    if (!lines) {
        return settings;
    }
    for (const std::string& line : *lines) {
        const std::string text = line.substr(0, line.find('\''));
        const auto eq = text.find('=');
        if (eq == std::string::npos || trim(text.substr(0, eq)) != kOpacityKey) {
            continue;
        }
        const double value =
            std::clamp(readNumber(trim(text.substr(eq + 1))), double{MapViewSettings::kMinOpacity},
                       double{MapViewSettings::kMaxOpacity});
        settings.opacityPercent = roundToInt32(value);
    }
    return settings;
}

Status writeMapViewSettings(const std::filesystem::path& folder, const std::string& mapName,
                            const MapViewSettings& settings) {
    const int opacity = std::clamp(settings.opacityPercent, MapViewSettings::kMinOpacity,
                                   MapViewSettings::kMaxOpacity);
    return writeTextLines(findNoCase(folder, mapViewFileName(mapName)),
                          {"' How this map is looked at in Glidara",
                           std::string(kOpacityKey) + " = " + std::to_string(opacity)});
}

}  // namespace glidara
