#include "maps/MapDefinition.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"

namespace glidara {

namespace {

constexpr double kRadians = std::numbers::pi / 180.0;

// Writes the significant digits of `value`, `digits` of them, in plain decimal notation.
std::string plainDecimal(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
    const std::string text = buffer;
    const std::size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string mantissa;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.') {
            mantissa += text[i];
        }
    }
    int exponent = std::atoi(text.c_str() + e + 1);
    while (mantissa.size() > 1 && mantissa.back() == '0') {
        mantissa.pop_back();
    }
    if (mantissa == "0") {
        return "0";
    }
    const int length = static_cast<int>(mantissa.size());
    std::string out;
    if (exponent >= length - 1) {
        out = mantissa + std::string(static_cast<std::size_t>(exponent - (length - 1)), '0');
    } else if (exponent >= 0) {
        out = mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
              mantissa.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    return negative ? "-" + out : out;
}

template <typename Real>
std::string shortest(Real value, int maxDigits) {
    if (!std::isfinite(value)) {
        return "0";
    }
    for (int digits = 1; digits < maxDigits; ++digits) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
        if (static_cast<Real>(std::strtod(buffer, nullptr)) == value) {
            return plainDecimal(static_cast<double>(value), digits);
        }
    }
    return plainDecimal(static_cast<double>(value), maxDigits);
}

// The feet-per-pixel and degrees-per-pixel label of the map's vertical resolution.
std::string resolution(const MapDefinition& def) {
    const double degrees = std::fabs(def.refBottomLat - def.refTopLat) / kRadians;
    const double pixels = std::fabs(static_cast<double>(def.mapBRlatYpos) - def.mapTLlatYpos);
    if (pixels == 0) {
        return {};
    }
    char perPixel[32];
    std::snprintf(perPixel, sizeof perPixel, "%.5f", degrees / pixels);
    std::string fraction = perPixel;
    while (fraction.back() == '0') {
        fraction.pop_back();
    }
    if (fraction.back() == '.') {
        fraction.pop_back();
    }
    const std::int32_t feet = roundToInt32(degrees * 111.195 * 3280.8 / pixels);
    return (feet == 0 ? std::string() : std::to_string(feet)) + " " + fraction;
}

void assign(MapDefinition& def, const std::string& key, const std::string& text, float number,
            Warnings& warnings) {
    if (key == "mapTLlat") {
        def.mapTLlat = text;
        def.refTopLat = number * kRadians;
    } else if (key == "mapTLlon") {
        def.mapTLlon = text;
        def.refLeftLon = number * kRadians;
    } else if (key == "mapBRlat") {
        def.mapBRlat = text;
        def.refBottomLat = number * kRadians;
    } else if (key == "mapBRlon") {
        def.mapBRlon = static_cast<float>(readNumber(text));
        def.refRightLon = number * kRadians;
    } else if (key == "mapTLlatYpos") {
        def.mapTLlatYpos = number;
    } else if (key == "mapTLlonXpos") {
        def.mapTLlonXpos = number;
    } else if (key == "mapBRlatYpos") {
        def.mapBRlatYpos = number;
    } else if (key == "mapBRlonXpos") {
        def.mapBRlonXpos = number;
        def.resolutionText = resolution(def);
    } else if (key == "GetRegion") {
        def.GetRegion = text;
        if (Status taken = SetRegions(def.regions, text); !taken.ok()) {
            warnings.push_back(std::move(taken));
        }
        def.regionIndex = RegionIndex(text);
    } else if (key == "CircleRad") {
        def.CircleRad = number;
    } else if (key == "MapZuluOffset") {
        def.MapZuluOffset = roundToInt16(number);
    } else if (key == "DataFontsize") {
        def.DataFontsize = number;
    } else if (key == "AddedParameter") {
        def.AddedParameter = roundToInt16(number);
    } else if (key == "SliderLeft") {
        def.SliderLeft = number;
    } else if (key == "SliderTop") {
        def.SliderTop = number;
    } else if (key == "TPdiam") {
        def.TPdiam = number;
    } else if (key == "MapX") {
        def.MapX = number;
    } else if (key == "MapY") {
        def.MapY = number;
    } else if (key == "HSCols" || key == "HSCols1" || key == "HSCols2") {
        def.HSCols[key.size() == 6 ? 0 : static_cast<std::size_t>(key[6] - '0')] = text;
    } else if (key == "HSRows" || key == "HSRows1" || key == "HSRows2") {
        def.HSRows[key.size() == 6 ? 0 : static_cast<std::size_t>(key[6] - '0')] = text;
    } else if (key == "TPstcol") {
        def.TPstcol = roundToInt32(number);
    } else if (key == "TPfsize") {
        def.TPfsize = number;
    } else if (key == "TPinc") {
        def.TPinc = number;
    } else if (key == "TPdw") {
        def.TPdw = roundToInt16(number);
    }
}

std::filesystem::path iniPath(const std::filesystem::path& folder, const std::string& mapName) {
    return findNoCase(folder, mapName + ".ini");
}

// Reads every "key = value" line over `def`, the text before any "'" being the value.
void readKeys(MapDefinition& def, const std::vector<std::string>& lines, Warnings& warnings) {
    def.HSCols[1].clear();
    for (const std::string& line : lines) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = trim(std::string_view(line).substr(0, eq));
        const std::string_view after = std::string_view(line).substr(eq + 1);
        const float number = static_cast<float>(readNumber(after));
        const std::string text = trim(after.substr(0, after.find('\'')));
        assign(def, key, text, number, warnings);
    }
}

// Gives missing turnpoint settings their defaults and brings a slider panel stored outside the
// window back in. True when anything was repaired.
bool repairTurnpointsAndSlider(MapDefinition& def, const std::optional<SliderBounds>& slider) {
    bool repaired = false;
    if (def.TPfsize == 0) {
        // Older files kept the turnpoint diameter in kilometres.
        def.TPfsize = 6.5f;
        def.TPdiam = static_cast<float>(def.TPdiam * 3280.0 / 5280.0);
        repaired = true;
    }
    if (def.TPdw == 0) {
        def.TPdw = 1;
        repaired = true;
    }
    if (def.TPstcol == 0) {
        def.TPstcol = 65535;
        repaired = true;
    }
    if (def.TPinc == 0) {
        def.TPinc = 20;
        repaired = true;
    }
    if (slider && def.SliderLeft > slider->innerWidth - slider->panelWidth / 2) {
        def.SliderLeft = 1;
        repaired = true;
    }
    if (slider && def.SliderTop > slider->innerHeight - slider->panelHeight / 2) {
        def.SliderTop = 30;
        repaired = true;
    }
    return repaired;
}

// A file with only the first status-grid look gets the second and third as copies of it. True
// when they were filled in.
bool fillStatusGridLooks(MapDefinition& def) {
    if (!def.HSCols[1].empty()) {
        return false;
    }
    def.HSCols[1] = def.HSCols[2] = def.HSCols[0];
    def.HSRows[1] = def.HSRows[2] = def.HSRows[0];
    return true;
}

}  // namespace

std::string formatMapNumber(float value) {
    return shortest(value, 7);
}

std::string formatCoordinateText(double value) {
    return shortest(value, 15);
}

std::vector<std::string> mapIniLines(const MapDefinition& def) {
    const auto n = [](float v) { return formatMapNumber(v); };
    return {
        "mapTLlat = " + def.mapTLlat,
        "mapTLlon = " + def.mapTLlon,
        "mapBRlat = " + def.mapBRlat,
        "mapBRlon = " + n(def.mapBRlon),
        "mapTLlatYpos = " + n(def.mapTLlatYpos),
        "mapTLlonXpos = " + n(def.mapTLlonXpos),
        "mapBRlatYpos = " + n(def.mapBRlatYpos),
        "mapBRlonXpos = " + n(def.mapBRlonXpos),
        "GetRegion = " + def.GetRegion,
        "CircleRad = " + n(def.CircleRad),
        "MapZuluOffset = " + std::to_string(def.MapZuluOffset),
        "DataFontsize = " + n(def.DataFontsize),
        "AddedParameter = " + std::to_string(def.AddedParameter),
        "SliderLeft = " + n(def.SliderLeft),
        "SliderTop = " + n(def.SliderTop),
        "TPdiam = " + n(def.TPdiam),
        "MapX = " + n(def.MapX),
        "MapY = " + n(def.MapY),
        "HSCols = " + def.HSCols[0],
        "HSRows = " + def.HSRows[0],
        "HSCols1 = " + def.HSCols[1],
        "HSRows1 = " + def.HSRows[1],
        "HSCols2 = " + def.HSCols[2],
        "HSRows2 = " + def.HSRows[2],
        "TPstcol = " + std::to_string(def.TPstcol),
        "TPfsize = " + n(def.TPfsize),
        "TPinc = " + n(def.TPinc),
        "TPdw = " + std::to_string(def.TPdw),
    };
}

Status putmapini(const std::filesystem::path& folder, const std::string& mapName,
                 const MapDefinition& def) {
    return writeTextLines(iniPath(folder, mapName), mapIniLines(def));
}

Result<Warnings> readmapini(const std::filesystem::path& folder, const std::string& mapName,
                            MapDefinition& def, const std::optional<SliderBounds>& slider) {
    const std::filesystem::path path = iniPath(folder, mapName);
    const std::optional<std::vector<std::string>> lines = readTextLines(path);
    if (!lines) {
        std::string message = "The map definition \"" + path.filename().string() +
                              "\" cannot be read; the map is shown without data.";
        return std::filesystem::exists(path) ? Status::ioError(std::move(message))
                                             : Status::notFound(std::move(message));
    }
    Warnings warnings;
    readKeys(def, *lines, warnings);

    // The file is written back at most once: with the state after the turnpoint and slider
    // repairs, or after the status-grid looks were filled in, whichever came last.
    std::optional<std::vector<std::string>> rewrite;
    if (repairTurnpointsAndSlider(def, slider)) {
        rewrite = mapIniLines(def);
    }
    if (def.DataFontsize == 0) {
        def.DataFontsize = 7;
    }
    if (fillStatusGridLooks(def)) {
        rewrite = mapIniLines(def);
    }
    def.HSCols[3] = std::string(kParameterCount, '1');
    def.HSRows[3] = std::string(16, '1');

    if (rewrite) {
        if (Status written = writeTextLines(path, *rewrite); !written.ok()) {
            warnings.push_back(std::move(written));
        }
    }
    return warnings;
}

}  // namespace glidara
