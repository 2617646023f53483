/*
 * Reads and writes a map's ".ini" definition, a file of "key = value" lines, to and from a
 * MapDefinition. Reading first checks that the lines are text naming at least one known key. It
 * then parses every line into a fresh record through `readKeys` and `assign`, which clamp numbers
 * into ranges, and applies defaults and repairs in memory before replacing the caller's record.
 * Writing rebuilds the lines with `mapIniLines`, whose key list is also what `holdsMapSettings`
 * recognises. Numbers are written as the shortest plain decimal that reads back as the same value.
 */
#include "maps/MapDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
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
    // Example: 0.00125 with 3 digits prints as "1.25e-03", giving mantissa "125" and exponent -3,
    // so the result is "0." + "00" + "125". Likewise 1500 with 2 digits prints as "1.5e+03",
    // giving mantissa "15" and exponent 3, so the result is "15" + "00".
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
    // Trailing zeros carry no value, and removing them decides which of the three layouts below
    // applies. An all-zero mantissa, negative zero included, becomes "0".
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
        // Example: mantissa "125" with exponent 1 puts the point after exponent + 1 = 2 digits,
        // giving "12.5".
        out = mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
              mantissa.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    return negative ? "-" + out : out;
}

template <typename Real>
std::string shortest(Real value, int maxDigits) {
    // Infinite and NaN values are written as "0".
    if (!std::isfinite(value)) {
        return "0";
    }
    // Tries 1, 2, … digits and keeps the first count whose printed form converts back to exactly
    // `value` in its own type. A float 0.1f therefore gives "0.1" rather than the longer double
    // expansion. If no count below `maxDigits` round-trips, `maxDigits` digits are used.
    for (int digits = 1; digits < maxDigits; ++digits) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
        if (static_cast<Real>(std::strtod(buffer, nullptr)) == value) {
            return plainDecimal(static_cast<double>(value), digits);
        }
    }
    return plainDecimal(static_cast<double>(value), maxDigits);
}

}  // namespace

std::optional<PixelScale> pixelScale(const MapDefinition& def) {
    // Latitudes are held in radians, so dividing by kRadians gives degrees. 111.195 km per degree
    // times 3280.8 feet per km gives feet. Example: 2 degrees over 400 rows is 0.005 degrees and
    // about 1824 feet per pixel.
    const double degrees = std::fabs(def.refBottomLat - def.refTopLat) / kRadians;
    const double pixels =
        std::fabs(static_cast<double>(def.bottomLatitudeRow) - def.topLatitudeRow);
    // Equal top and bottom rows give no scale, so no value is returned rather than dividing by
    // zero.
    if (pixels == 0) {
        return std::nullopt;
    }
    return PixelScale{degrees * 111.195 * 3280.8 / pixels, degrees / pixels};
}

namespace {

// The feet-per-pixel and degrees-per-pixel label of the map's vertical resolution.
std::string resolution(const MapDefinition& def) {
    const double degrees = std::fabs(def.refBottomLat - def.refTopLat) / kRadians;
    const double pixels =
        std::fabs(static_cast<double>(def.bottomLatitudeRow) - def.topLatitudeRow);
    if (pixels == 0) {
        return {};
    }
    char perPixel[32];
    // Prints degrees per pixel to five decimals, then drops trailing zeros and a bare point:
    // "0.00500" becomes "0.005" and "1.00000" becomes "1".
    std::snprintf(perPixel, sizeof perPixel, "%.5f", degrees / pixels);
    std::string fraction = perPixel;
    while (fraction.back() == '0') {
        fraction.pop_back();
    }
    if (fraction.back() == '.') {
        fraction.pop_back();
    }
    const std::int32_t feet = roundToInt32(degrees * 111.195 * 3280.8 / pixels);
    // A feet value that rounds to zero is left out, so the label then starts with the space.
    return (feet == 0 ? std::string() : std::to_string(feet)) + " " + fraction;
}

// The ranges a stored number is brought into when read: beyond them a value means nothing to
// the map, and unbounded it would overflow the drawing arithmetic.
constexpr float kLargestPosition = 1e6f;  // pixels: picture points, panel and picture places
constexpr float kLargestSize = 1000;      // km, miles and points of circles, rings and fonts

float within(float value, float low, float high) {
    // NaN is placed at 0 brought into the range; any other value is clamped to [low, high].
    return std::isnan(value) ? std::clamp(0.0f, low, high) : std::clamp(value, low, high);
}

// A number read as a float, huge values held at the float's limits (converting them as they
// are is undefined).
float toFloat(double value) {
    constexpr double kLimit = std::numeric_limits<float>::max();
    return std::isnan(value) ? 0.0f : static_cast<float>(std::clamp(value, -kLimit, kLimit));
}

float position(float value) {
    return within(value, -kLargestPosition, kLargestPosition);
}

float size(float value) {
    return within(value, 0, kLargestSize);
}

// Sets one field from one key. Keys are matched exactly, letter case included, and unknown keys
// are ignored. `number` is the leading number of the value and `text` the trimmed value. Corner
// angles keep both the text as written and the clamped number in radians.
void assign(MapDefinition& def, const std::string& key, const std::string& text, float number,
            Warnings& warnings) {
    if (key == "mapTLlat") {
        def.topLatitudeText = text;
        def.refTopLat = within(number, -90, 90) * kRadians;
    } else if (key == "mapTLlon") {
        def.leftLongitudeText = text;
        def.refLeftLon = within(number, -180, 180) * kRadians;
    } else if (key == "mapBRlat") {
        def.bottomLatitudeText = text;
        def.refBottomLat = within(number, -90, 90) * kRadians;
    } else if (key == "mapBRlon") {
        // Unlike the other three corners, the right longitude keeps a clamped degree number
        // instead of its text, next to the radians.
        def.rightLongitude = within(toFloat(readNumber(text)), -180, 180);
        def.refRightLon = within(number, -180, 180) * kRadians;
    } else if (key == "mapTLlatYpos") {
        def.topLatitudeRow = position(number);
    } else if (key == "mapTLlonXpos") {
        def.leftLongitudeColumn = position(number);
    } else if (key == "mapBRlatYpos") {
        def.bottomLatitudeRow = position(number);
    } else if (key == "mapBRlonXpos") {
        def.rightLongitudeColumn = position(number);
        // The label is computed from the latitudes and rows assigned so far, so it reflects only
        // keys read before this one. `mapIniLines` writes those four keys first.
        def.resolutionText = resolution(def);
    } else if (key == "GetRegion") {
        def.regionList = text;
        // A region list that setRegions refuses is still kept as text, and only adds a warning;
        // the read goes on.
        if (Status taken = setRegions(def.regions, text); !taken.ok()) {
            warnings.push_back(std::move(taken));
        }
        def.regionIndex = regionIndexOf(text);
    } else if (key == "CircleRad") {
        def.circleRadiusKm = size(number);
    } else if (key == "MapZuluOffset") {
        // Time zones lie from 12 hours behind Zulu time to 14 ahead.
        def.zuluOffset = std::clamp<std::int16_t>(roundToInt16(number), -12, 14);
    } else if (key == "DataFontsize") {
        def.dataFontSize = size(number);
    } else if (key == "AddedParameter") {
        def.secondParameter = std::clamp<std::int16_t>(roundToInt16(number), 0,
                                                       static_cast<std::int16_t>(kParameterCount));
    } else if (key == "SliderLeft") {
        def.colorPanelLeft = position(number);
    } else if (key == "SliderTop") {
        def.colorPanelTop = position(number);
    } else if (key == "TPdiam") {
        def.turnpointDiameter = size(number);
    } else if (key == "MapX") {
        def.pictureX = position(number);
    } else if (key == "MapY") {
        def.pictureY = position(number);
    } else if (key == "HSCols" || key == "HSCols1" || key == "HSCols2") {
        // The seventh character picks the look: "HSCols" is look 0, "HSCols1" look 1 and "HSCols2"
        // look 2.
        def.shownParameterRows[key.size() == 6 ? 0 : static_cast<std::size_t>(key[6] - '0')] = text;
    } else if (key == "HSRows" || key == "HSRows1" || key == "HSRows2") {
        def.shownTimeColumns[key.size() == 6 ? 0 : static_cast<std::size_t>(key[6] - '0')] = text;
    } else if (key == "TPstcol") {
        // The colour is held to 24 bits, from 0 to 0xFFFFFF.
        def.turnpointStartColor = std::clamp(roundToInt32(number), 0, 0xFFFFFF);
    } else if (key == "TPfsize") {
        def.turnpointFontSize = size(number);
    } else if (key == "TPinc") {
        def.ringSpacing = size(number);
    } else if (key == "TPdw") {
        def.ringLineWidth = std::clamp<std::int16_t>(roundToInt16(number), 0, 100);
    }
}

std::filesystem::path iniPath(const std::filesystem::path& folder, const std::string& mapName) {
    return findNoCase(folder, mapName + ".ini");
}

// Reads every "key = value" line into `def`, the text before any "'" being the value.
void readKeys(MapDefinition& def, const std::vector<std::string>& lines, Warnings& warnings) {
    for (const std::string& line : lines) {
        // Lines without "=" are skipped. A key given twice keeps its last value, because each line
        // overwrites the field.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = trim(std::string_view(line).substr(0, eq));
        const std::string_view after = std::string_view(line).substr(eq + 1);
        // Both come from the same right-hand side: the number is read from all of it, the text
        // only up to the first "'". `assign` uses whichever one the key needs.
        const float number = toFloat(readNumber(after));
        const std::string text = trim(after.substr(0, after.find('\'')));
        assign(def, key, text, number, warnings);
    }
}

// True when the lines are text holding at least one of the definition's settings: anything
// else (a binary file, an empty one, another file saved under the name) is no definition.
bool holdsMapSettings(const std::vector<std::string>& lines) {
    // The known keys are the first words of the lines `mapIniLines` writes for a default record,
    // built once on first use.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> names;
        for (const std::string& line : mapIniLines(MapDefinition{})) {
            names.push_back(line.substr(0, line.find(' ')));
        }
        return names;
    }();
    bool found = false;
    for (const std::string& line : lines) {
        // A NUL byte in any line marks the input as binary and rejects it, even after a known key
        // was found.
        if (line.find('\0') != std::string::npos) {
            return false;
        }
        const std::size_t eq = line.find('=');
        if (!found && eq != std::string::npos) {
            const std::string key = trim(std::string_view(line).substr(0, eq));
            found = std::find(keys.begin(), keys.end(), key) != keys.end();
        }
    }
    return found;
}

// Gives missing turnpoint settings their defaults and brings a slider panel stored outside the
// window back in. True when anything was repaired.
bool repairTurnpointsAndSlider(MapDefinition& def, const std::optional<SliderBounds>& slider) {
    bool repaired = false;
    // A font size of 0 means the key was absent, which is taken as the sign of an older file.
    if (def.turnpointFontSize == 0) {
        // Older files kept the turnpoint diameter in kilometres.
        def.turnpointFontSize = 6.5f;
        // 3280 / 5280 is feet per km over feet per mile, which turns kilometres into miles: 8 km
        // becomes about 4.97.
        def.turnpointDiameter = static_cast<float>(def.turnpointDiameter * 3280.0 / 5280.0);
        repaired = true;
    }
    if (def.ringLineWidth == 0) {
        def.ringLineWidth = 1;
        repaired = true;
    }
    if (def.turnpointStartColor == 0) {
        def.turnpointStartColor = 65535;
        repaired = true;
    }
    if (def.ringSpacing == 0) {
        def.ringSpacing = 20;
        repaired = true;
    }
    // The panel is moved back when its left edge lies past the inner width less half the panel
    // width. For example, with an inner width of 800 and a panel of 200 the limit is 700, so 750
    // resets to 1. Without slider bounds the place is left alone.
    if (slider && def.colorPanelLeft > slider->innerWidth - slider->panelWidth / 2) {
        def.colorPanelLeft = 1;
        repaired = true;
    }
    if (slider && def.colorPanelTop > slider->innerHeight - slider->panelHeight / 2) {
        def.colorPanelTop = 30;
        repaired = true;
    }
    return repaired;
}

// A file with only the first status-grid look gets the second and third as copies of it. True
// when they were filled in.
bool fillStatusGridLooks(MapDefinition& def) {
    // A non-empty second look means the file already gave all three looks, so nothing is copied.
    if (!def.shownParameterRows[1].empty()) {
        return false;
    }
    def.shownParameterRows[1] = def.shownParameterRows[2] = def.shownParameterRows[0];
    def.shownTimeColumns[1] = def.shownTimeColumns[2] = def.shownTimeColumns[0];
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
    // The order of these lines is the order of keys in the file, and their first words are the
    // keys `holdsMapSettings` accepts.
    return {
        "mapTLlat = " + def.topLatitudeText,
        "mapTLlon = " + def.leftLongitudeText,
        "mapBRlat = " + def.bottomLatitudeText,
        "mapBRlon = " + n(def.rightLongitude),
        "mapTLlatYpos = " + n(def.topLatitudeRow),
        "mapTLlonXpos = " + n(def.leftLongitudeColumn),
        "mapBRlatYpos = " + n(def.bottomLatitudeRow),
        "mapBRlonXpos = " + n(def.rightLongitudeColumn),
        "GetRegion = " + def.regionList,
        "CircleRad = " + n(def.circleRadiusKm),
        "MapZuluOffset = " + std::to_string(def.zuluOffset),
        "DataFontsize = " + n(def.dataFontSize),
        "AddedParameter = " + std::to_string(def.secondParameter),
        "SliderLeft = " + n(def.colorPanelLeft),
        "SliderTop = " + n(def.colorPanelTop),
        "TPdiam = " + n(def.turnpointDiameter),
        "MapX = " + n(def.pictureX),
        "MapY = " + n(def.pictureY),
        "HSCols = " + def.shownParameterRows[0],
        "HSRows = " + def.shownTimeColumns[0],
        "HSCols1 = " + def.shownParameterRows[1],
        "HSRows1 = " + def.shownTimeColumns[1],
        "HSCols2 = " + def.shownParameterRows[2],
        "HSRows2 = " + def.shownTimeColumns[2],
        "TPstcol = " + std::to_string(def.turnpointStartColor),
        "TPfsize = " + n(def.turnpointFontSize),
        "TPinc = " + n(def.ringSpacing),
        "TPdw = " + std::to_string(def.ringLineWidth),
    };
}

Status writeMapDefinition(const std::filesystem::path& folder, const std::string& mapName,
                          const MapDefinition& def, FileStamp* stamp) {
    // The whole file is rebuilt from the record with its lines joined by joinCrlf, so keys the
    // record does not hold are not kept.
    return replaceFileKept(iniPath(folder, mapName), joinCrlf(mapIniLines(def)), stamp);
}

Result<Warnings> readMapDefinition(const std::filesystem::path& folder, const std::string& mapName,
                                   MapDefinition& def, const std::optional<SliderBounds>& slider) {
    const std::filesystem::path path = iniPath(folder, mapName);
    const std::optional<std::vector<std::string>> lines = readTextLines(path);
    if (!lines) {
        std::string message = "The map definition \"" + path.filename().string() +
                              "\" cannot be read; the map is shown without data.";
        // An unreadable file is told apart: notFound when it does not exist, ioError when it
        // exists but could not be read. `def` is left as it was in both cases.
        return std::filesystem::exists(path) ? Status::ioError(std::move(message))
                                             : Status::notFound(std::move(message));
    }
    return readMapDefinitionLines(*lines, path.filename().string(), def, slider);
}

Result<Warnings> readMapDefinitionLines(const std::vector<std::string>& lines,
                                        const std::string& fileName, MapDefinition& def,
                                        const std::optional<SliderBounds>& slider) {
    // A rejected file leaves `def` unchanged.
    if (!holdsMapSettings(lines)) {
        return Status::corrupt("The map definition \"" + fileName +
                               "\" holds none of the map's settings; it is left as it is and the "
                               "map is shown without data.");
    }
    // Every map starts from a fresh record: a value carried over from the map read before would
    // hide what the file lacks, and the repairs below would not run.
    MapDefinition read;
    Warnings warnings;
    readKeys(read, lines, warnings);
    // The repairs stay in memory: reading never writes, and the next change of the map writes
    // them with it.
    repairTurnpointsAndSlider(read, slider);
    // A missing or zero DataFontsize falls back to 7.
    if (read.dataFontSize == 0) {
        read.dataFontSize = 7;
    }
    fillStatusGridLooks(read);
    // Look 3 is never read from the file: it always shows every parameter row and all 16 time
    // columns.
    read.shownParameterRows[3] = std::string(kParameterCount, '1');
    read.shownTimeColumns[3] = std::string(16, '1');
    // `def` is replaced only here, once the whole record has been built.
    def = std::move(read);
    // The warnings, possibly none, are the success value: a refused region list does not fail the
    // read.
    return warnings;
}

}  // namespace glidara
