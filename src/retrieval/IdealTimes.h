#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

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

// `LoadIdealTimes`: reads "Availability.txt" in `folder`. A missing or unreadable file, or a
// field that is not a time of day, is reported once through `dialogs` naming the file, and the
// times concerned are taken as midnight (not published) so the grid never claims data is due.
IdealTimes LoadIdealTimes(const std::filesystem::path& folder, Dialogs& dialogs);

}  // namespace glidara
