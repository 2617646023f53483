// glidara-cli sounding-url: the address of the sounding page of a map point, built as the map's
// menu in the window builds it. Reads the program folder and writes nothing.

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/SoundingSettings.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JsonText.h"
#include "common/Clock.h"
#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "forecast/ForecastTime.h"

namespace glidara::cli {

namespace {

constexpr const char* kUsage =
    "usage: glidara-cli sounding-url --home DIR --map NAME --lat DEG --lon DEG [--date yymmdd] "
    "[--time LABEL] [--day]\n";

std::optional<double> degreesOf(const std::string& text, double limit) {
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars must consume the whole text: "12.5" is accepted, while "12.5x", " 12" and "" are
    // refused.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The limit bounds the absolute value, so 90.1 fails as a latitude, while -180 passes as a
    // longitude.
    if (error != std::errc() || stop != end || !std::isfinite(value) || std::fabs(value) > limit) {
        return std::nullopt;
    }
    return value;
}

// True for a label the time list shows: "Midnight", "1:00a" .. "11:00a", "Noon", "1:00p" ...
bool isTimeLabel(const std::string& label) {
    // Compares the label against the 24 labels localTimeLabel gives for the hours 0..23.
    for (int hour = 0; hour < 24; ++hour) {
        if (label == localTimeLabel(hour)) {
            return true;
        }
    }
    return false;
}

// The map's offset from Zulu as its definition file holds it, read without the repairs that
// opening the map in the window may write back.
std::optional<int> mapZuluOffset(const std::filesystem::path& home, const std::string& map) {
    const auto lines = readTextLines(findNoCase(home, map + ".ini"));
    if (!lines) {
        return std::nullopt;
    }
    // Without a MapZuluOffset line the offset is 0; when there are several, the last one wins.
    int offset = 0;
    for (const std::string& line : *lines) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos &&
            trim(std::string_view(line).substr(0, eq)) == "MapZuluOffset") {
            // The value is read as a number and rounded to a 16-bit integer.
            offset = roundToInt16(readNumber(std::string_view(line).substr(eq + 1)));
        }
    }
    return offset;
}

}  // namespace

int runSoundingUrl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest;
    const auto home = programFolderFromArguments(args, rest);
    const auto map = optionValue(args, "--map");
    const auto lat = optionValue(args, "--lat");
    const auto lon = optionValue(args, "--lon");
    const auto dateText = optionValue(args, "--date");
    const auto time = optionValue(args, "--time");
    const bool wholeDay = hasSwitch(args, "--day");
    if (!map || !lat || !lon) {
        err << kUsage;
        return 2;
    }
    const auto latitude = degreesOf(*lat, 90);
    const auto longitude = degreesOf(*lon, 180);
    // Without --date the day is today's, taken from the system's local clock.
    const std::optional<DateTime> date = dateText ? dateArgument(*dateText) : SystemClock().local();
    // --time is optional, but when it is given it must be one of the labels.
    if (!latitude || !longitude || !date || (time && !isTimeLabel(*time))) {
        err << "sounding-url: the latitude must lie within -90..90 and the longitude within "
               "-180..180 degrees, the date be yymmdd and the time a label of the time list "
               "(\"Midnight\", \"9:00a\", \"Noon\", \"2:00p\")\n";
        return 2;
    }
    // The template is checked before the map, so a missing template is reported first.
    const SoundingTemplate address = readSoundingTemplate(home);
    if (!address.available()) {
        err << address.problem << '\n';
        return 1;
    }
    const auto offset = mapZuluOffset(home, *map);
    // Empty only when the map's definition cannot be read.
    if (!offset) {
        err << "sounding-url: no map \"" << *map << "\" in " << home.string() << '\n';
        return 1;
    }

    SoundingRequest request;
    request.latitude = static_cast<float>(*latitude);
    request.longitude = static_cast<float>(*longitude);
    request.year = date->year;
    request.month = date->month;
    request.day = date->day;
    // Without --time an empty label is passed; soundingZuluHour turns the label into a Zulu hour
    // with the map's offset.
    request.time = soundingZuluHour(time.value_or(""), *offset);
    request.wholeDay = wholeDay;
    // The sounding options are read from the program folder.
    request.options = readSoundingOptions(home);

    nlohmann::json result;
    result["url"] = fillSoundingTemplate(address.line, request);
    out << jsonText(result) << '\n';
    return 0;
}

}  // namespace glidara::cli
