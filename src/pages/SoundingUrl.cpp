/*
 * Builds a sounding web address from the first line of a template file in the program folder.
 * Placeholders in that line are replaced with the point's coordinates, the data source and a time
 * window, each percent-encoded. A local time label becomes a Zulu hour plus a day shift. A
 * whole-day request uses the configured start hour and hour count instead. Dates are handled as
 * day numbers from 1970-01-01 through std::chrono calendar types.
 */
#include "pages/SoundingUrl.h"

#include <chrono>
#include <cstdlib>

#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "forecast/CalendarNames.h"
#include "forecast/ForecastTime.h"

namespace glidara {

namespace {

// A single sounding's window ends 360 seconds after its start.
constexpr int kSingleWindowSeconds = 360;

struct CivilDate {
    int year;
    int month;
    int day;
};

// Days from 1970-01-01 to a date whose month may lie outside 1..12 and whose day may pass the
// month's end (both carry over).
long long dayNumber(int year, int month, int day) {
    using namespace std::chrono;
    const int months = month - 1;
    // The month is moved into 1..12 and the difference carried into the year: month 0 gives carry
    // -1 and December of the year before; month 14 gives carry 1 and February of the next year.
    const int carry = months >= 0 ? months / 12 : (months - 11) / 12;
    const auto first = sys_days{year_month_day{
        std::chrono::year{year + carry},
        std::chrono::month{static_cast<unsigned>(months - carry * 12 + 1)}, std::chrono::day{1}}};
    // The day is added as a count, so day 32 of January lands on 1 February.
    return static_cast<long long>(first.time_since_epoch().count()) + (day - 1);
}

CivilDate civilFromDays(long long days) {
    using namespace std::chrono;
    const year_month_day date{sys_days{std::chrono::days{days}}};
    return {static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
            static_cast<int>(unsigned(date.day()))};
}

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Letters, digits and - . _ ~ pass unchanged; every other byte, including each byte of a
        // multi-byte character, becomes % and two upper-case hex digits, so ',' becomes %2C.
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

void replaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    std::size_t at = 0;
    while ((at = text.find(placeholder, at)) != std::string::npos) {
        text.replace(at, placeholder.size(), value);
        // Searching resumes after the inserted value, so a value that itself contains the
        // placeholder is not replaced again.
        at += value.size();
    }
}

}  // namespace

std::optional<ZuluHour> soundingZuluHour(std::string_view timeLabel, int mapZuluOffset) {
    if (timeLabel.empty()) {
        return std::nullopt;
    }
    // The label is a local hour of the selected date; at offset 0 the conversion gives it back.
    const int local = zuluHourOfLabel(timeLabel, 0);
    const int zulu = local - mapZuluOffset;
    // The hour wraps into 0..23 and the whole days go to the shift: local 22 at offset -5 gives
    // Zulu 27, hour 3, shift +1; local 1 at offset 3 gives Zulu -2, hour 22, shift -1.
    const int hour = ((zulu % 24) + 24) % 24;
    return ZuluHour{hour, (zulu - hour) / 24};
}

std::string soundingCaption(std::string_view timeLabel) {
    return "Sounding here for " + (timeLabel.empty() ? std::string("12z") : std::string(timeLabel));
}

std::string formatSoundingDegrees(float degrees) {
    // Rounded to thousandths, then written without trailing zeros: -12.25 gives "-12.25", -0.5
    // gives "-0.5", and -0.0004 rounds to 0 and gives "0".
    const std::int32_t thousandths = roundToInt32(static_cast<double>(degrees) * 1000.0);
    const long long magnitude = std::llabs(static_cast<long long>(thousandths));
    std::string text = (thousandths < 0 ? "-" : "") + std::to_string(magnitude / 1000);
    std::string fraction = std::to_string(magnitude % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    if (!fraction.empty()) {
        text += "." + fraction;
    }
    return text;
}

long long zuluSeconds(int year, int month, int day, int hour) {
    return dayNumber(year, month, day) * 86400 + static_cast<long long>(hour) * 3600;
}

std::string fillSoundingTemplate(std::string_view templateLine, const SoundingRequest& request) {
    const SoundingOptions& options = request.options;
    // Without a time the request uses 12z on the selected date, the same hour soundingCaption
    // names for an empty label.
    const ZuluHour time = request.time.value_or(ZuluHour{12, 0});
    // One time starts on the Zulu day of its hour; a whole day starts on the selected date.
    const long long startDay = dayNumber(request.year, request.month, request.day) +
                               (request.wholeDay ? 0 : time.dayShift);
    const int startHour = request.wholeDay ? options.zStartHour : time.hour;
    const int hours = request.wholeDay ? options.numHours : 1;
    const long long start = startDay * 86400 + static_cast<long long>(startHour) * 3600;
    // Example: a whole day with start hour 6 and 10 hours runs from 06:00 to 16:00 Zulu of the
    // selected date, and {hours} becomes 10; an hour count below 1 still writes 1.
    const long long end = request.wholeDay ? start + static_cast<long long>(options.numHours) * 3600
                                           : start + kSingleWindowSeconds;
    const CivilDate date = civilFromDays(startDay);

    std::string url(templateLine);
    replaceAll(url, "{latdec},{londec}",
               percentEncode(formatSoundingDegrees(request.latitude)) + "%2C" +
                   percentEncode(formatSoundingDegrees(request.longitude)));
    replaceAll(url, "{hours}", percentEncode(std::to_string(hours < 1 ? 1 : hours)));
    replaceAll(url, "{startsecs}", percentEncode(std::to_string(start)));
    replaceAll(url, "{endsecs}", percentEncode(std::to_string(end)));
    replaceAll(url, "{source}", percentEncode(options.soundModel));
    replaceAll(url, "{year}", percentEncode(std::to_string(date.year)));
    replaceAll(url, "{month}", percentEncode(monthAbbreviation(date.month).value_or("")));
    replaceAll(url, "{day}", percentEncode(std::to_string(date.day)));
    replaceAll(url, "{starthr}", percentEncode(std::to_string(startHour)));
    replaceAll(url, "{startmin}", "0");
    return url;
}

bool isWebAddress(std::string_view text) {
    std::string_view rest;
    // Only the first 8 characters are lowered, enough to match either scheme. Something other than
    // / ? or # must follow the scheme, and no space, control byte or DEL may appear anywhere in
    // the text.
    const std::string lower = toLower(text.substr(0, 8));
    if (lower.starts_with("https://")) {
        rest = text.substr(8);
    } else if (lower.starts_with("http://")) {
        rest = text.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
        return false;
    }
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

SoundingTemplate readSoundingTemplate(const std::filesystem::path& programFolder) {
    const std::filesystem::path file = findNoCase(programFolder, kSoundingTemplateFileName);
    SoundingTemplate result;
    const auto lines = readTextLines(file);
    // Only the first line, trimmed, is used; a missing or unreadable file, an empty file or a
    // blank first line leaves `line` empty and sets the problem.
    if (!lines || lines->empty() || trim(lines->front()).empty()) {
        result.problem = "Could not read the sounding address from \"" + file.string() +
                         "\"; soundings are not available.";
        return result;
    }
    const std::string line = trim(lines->front());
    if (!isWebAddress(line)) {
        result.problem = "The first line of \"" + file.string() +
                         "\" is not an http or https address; soundings are not available.";
        return result;
    }
    result.line = line;
    return result;
}

}  // namespace glidara
