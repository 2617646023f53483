/*
 * Reads and writes a map's "<map>.view" file of key = value lines. Reading starts from
 * MapViewSettings' defaults and gives up, keeping them, on a file that cannot be sized or read, or
 * that is over 4096 bytes. It strips a "'" comment from each line and overwrites a field only for
 * a known key whose value passes its check. Writing clamps the opacity and always emits a comment
 * line and the opacity, but emits the two optional keys only when they are set. It hands the
 * CRLF-joined text to replaceFileKept together with the caller's stamp.
 */
#include "maps/MapViewSettings.h"

#include <algorithm>
#include <cmath>

#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "maps/MapDefinition.h"

namespace glidara {

namespace {

constexpr const char* kOpacityKey = "Opacity";
constexpr const char* kRouteThresholdKey = "RouteThreshold";
constexpr const char* kHomeTurnpointKey = "HomeTurnpoint";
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
    // A missing file sets `error`, so the defaults come back unchanged, and the size cap stops a
    // large foreign file from being read whole.
    if (error || size > kMaxFileSize) {
        return settings;
    }
    const auto lines = readTextLines(path);
    if (!lines) {
        return settings;
    }
    for (const std::string& line : *lines) {
        // Everything from the first apostrophe on is a comment; when there is no apostrophe, find
        // gives npos and substr keeps the whole line.
        const std::string text = line.substr(0, line.find('\''));
        const auto eq = text.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = trim(text.substr(0, eq));
        const std::string value = trim(text.substr(eq + 1));
        if (key == kOpacityKey) {
            // The number is clamped to 20..100 before it is rounded, so "150" gives 100 and "12.6"
            // gives 20.
            settings.opacityPercent =
                roundToInt32(std::clamp(readNumber(value), double{MapViewSettings::kMinOpacity},
                                        double{MapViewSettings::kMaxOpacity}));
        } else if (key == kRouteThresholdKey && !value.empty() &&
                   value.find_first_of("0123456789") == value.find_first_not_of("+-.")) {
            // Only a number: a value that is none leaves the threshold to the scale.
            const double threshold = readNumber(value);
            // The digit test above only asks that the text, after any leading '+', '-' or '.',
            // begins with a digit, as in "-4.5" or "+12"; a non-finite result is still dropped,
            // and the clamp keeps the value within ±32767.
            if (std::isfinite(threshold)) {
                settings.routeThreshold =
                    std::clamp(threshold, -MapViewSettings::kMaxRouteThreshold,
                               MapViewSettings::kMaxRouteThreshold);
            }
        } else if (key == kHomeTurnpointKey && !value.empty() &&
                   value.find_first_not_of("0123456789.") == std::string::npos) {
            const double number = readNumber(value);
            // Only digits and dots pass the test above, so a signed value is ignored; "3" is kept,
            // while "0" or anything from 1e9 up leaves the home turnpoint unset.
            if (number > 0 && number < 1e9) {
                settings.homeTurnpoint = number;
            }
        }
    }
    return settings;
}

Status writeMapViewSettings(const std::filesystem::path& folder, const std::string& mapName,
                            const MapViewSettings& settings, FileStamp* stamp) {
    // Clamping here as well keeps an opacity set in memory outside 20..100 from reaching the file.
    const int opacity = std::clamp(settings.opacityPercent, MapViewSettings::kMinOpacity,
                                   MapViewSettings::kMaxOpacity);
    std::vector<std::string> lines{"' How this map is looked at in Glidara",
                                   std::string(kOpacityKey) + " = " + std::to_string(opacity)};
    // An unset threshold or home writes no line, so reading the file back leaves it unset; the
    // value is narrowed to float for formatMapNumber, so 450 is written as "450".
    if (settings.routeThreshold) {
        lines.push_back(std::string(kRouteThresholdKey) + " = " +
                        formatMapNumber(static_cast<float>(*settings.routeThreshold)));
    }
    if (settings.homeTurnpoint) {
        lines.push_back(std::string(kHomeTurnpointKey) + " = " +
                        formatMapNumber(static_cast<float>(*settings.homeTurnpoint)));
    }
    return replaceFileKept(findNoCase(folder, mapViewFileName(mapName)), joinCrlf(lines), stamp);
}

}  // namespace glidara
