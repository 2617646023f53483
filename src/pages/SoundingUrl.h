#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace glidara {

// The sounding page of a point: the address template in "SoundingURL.txt" filled with the
// point, the date, a window of hours and the data source, opened in the web browser.
//
// Placeholders of the template, each replaced wherever it occurs, in this order:
//   {latdec},{londec}  latitude "%2C" longitude, degrees to 3 decimals ("41.234%2C-105.5")
//   {hours}            hours of soundings (1 for one time)
//   {startsecs}        start of the window, seconds since 1970-01-01 00:00 Zulu
//   {endsecs}          end of the window: start + 360 for one time, + hours * 3600 for a day
//   {source}           the data source (SoundModel)
//   {year} {month} {day} the date of the start ("2008", "Jun", "14")
//   {starthr}          the Zulu hour of the start
//   {startmin}         0
// Every value goes into the address percent-encoded, so no text of the pilot's can change
// where the address leads.

inline constexpr std::string_view kSoundingTemplateFileName = "SoundingURL.txt";

// The sounding settings kept in "program.ini".
struct SoundingOptions {
    std::string soundModel = "RUC2";  // SoundModel: "RUC2", "MAPS", "RAOB" or the pilot's text
    int zStartHour = 12;              // ZStartHour: Zulu hour a day of soundings starts at
    int numHours = 12;                // NumHours: hours in a day of soundings
};

// A Zulu hour and the days it lies after the selected date: a local evening hour west of
// Greenwich falls on the next Zulu day.
struct ZuluHour {
    int hour = 12;
    int dayShift = 0;

    bool operator==(const ZuluHour&) const = default;
};

// The Zulu hour of a time label ("Midnight", "9:00a", "Noon", "2:00p") on the selected date at
// the map's offset (local = Zulu + offset). No value for an empty label: no time is chosen.
std::optional<ZuluHour> soundingZuluHour(std::string_view timeLabel, int mapZuluOffset);

// What one sounding request is made of.
struct SoundingRequest {
    float latitude = 0;   // degrees, north positive
    float longitude = 0;  // degrees, east positive
    int year = 1970;      // the selected date
    int month = 1;
    int day = 1;
    std::optional<ZuluHour> time;  // none: no time chosen, which asks for 12Z
    bool wholeDay = false;         // NumHours from ZStartHour instead of the one time
    SoundingOptions options;
};

// The template with every placeholder replaced for the request.
std::string fillSoundingTemplate(std::string_view templateLine, const SoundingRequest& request);

// The caption of the first item of the map's menu: "Sounding here for " and the time label,
// or "12z" when no time is chosen.
std::string soundingCaption(std::string_view timeLabel);

// Degrees rounded to 3 decimals (halves to even) as a plain number: "41.234", "-105.5", "0".
std::string formatSoundingDegrees(float degrees);

// Seconds from 1970-01-01 00:00 to the given Zulu date and hour (hours beyond 0..23 and days
// beyond the month carry over).
long long zuluSeconds(int year, int month, int day, int hour);

// True for an http or https address with a host and nothing that would end it early (blanks,
// control characters).
bool isWebAddress(std::string_view text);

// The first line of "SoundingURL.txt", or why soundings are not available (naming the file).
struct SoundingTemplate {
    std::string line;
    std::string problem;

    bool available() const { return problem.empty(); }
};

SoundingTemplate readSoundingTemplate(const std::filesystem::path& programFolder);

}  // namespace glidara
