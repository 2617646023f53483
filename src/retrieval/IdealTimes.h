#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Status.h"
#include "forecast/ForecastTime.h"

namespace glidara {

class Dialogs;

// Forecast periods are addressed by k = 1..7, a forecast of 3 x (k + 1) hours: 1 is the 6 hr
// forecast (the best), 7 the 24 hr forecast. Index 0 exists but is never loaded.
constexpr int kPeriodCount = 7;

constexpr int periodHours(int k) {
    return 3 * (k + 1);
}

// `IdealTimes`: when each forecast period of each time column is on the provider's server, as
// minutes after midnight Zulu on the forecast day, [k 0..7][column 0..16]. Midnight (0) means
// the period is never published for that column.
struct IdealTimes {
    std::array<std::array<int, kTimeSlots + 1>, kPeriodCount + 1> minutes{};

    bool published(int k, int column) const { return minutes[k][column] != 0; }
};

// A time of day "h:mm" (or "h:mm:ss") on the 24-hour clock as minutes after midnight; no value
// for anything else.
std::optional<int> parseTimeOfDay(std::string_view text);

// The largest "Availability.txt" read: the real table is under 1 KiB.
inline constexpr std::uintmax_t kIdealTimesMaxBytes = 64 * 1024;

// Reads "Availability.txt" in `folder`: line 1 is the heading, lines 2 to 8 the periods 1 to 7,
// each a label and then up to 16 times, one per time column; neither the heading nor the labels
// are read, nor anything after the 16th time or beyond line 8. A missing or unreadable file
// (NotFound, IoError) or one larger than kIdealTimesMaxBytes (Refused) gives no times at all; a
// field that is not a time of day is taken as 00:00, and the first such is added to `problems`
// (Invalid, naming the file and its line). Times not read are midnight (not published), so the
// grid never claims data is due.
IdealTimes readIdealTimes(const std::filesystem::path& folder, Warnings& problems);
// What readIdealTimes does with the lines of a file it could read.
IdealTimes parseIdealTimes(const std::vector<std::string>& lines, Warnings& problems);

// `loadIdealTimes`: readIdealTimes, each problem shown through `dialogs`.
IdealTimes loadIdealTimes(const std::filesystem::path& folder, Dialogs& dialogs);

}  // namespace glidara
