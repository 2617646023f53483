#pragma once

#include "common/Clock.h"
#include "forecast/DownloadStatus.h"
#include "retrieval/IdealTimes.h"

namespace glidara::test {

// A small schedule: column 7 (18Z) publishes only the 6, 9 and 12 hr forecasts (13:30, 10:30
// and 7:30 Zulu); every column publishes the same. The map is 5 hours behind Zulu.
inline IdealTimes smallSchedule() {
    IdealTimes times;
    for (int t = 1; t <= kTimeSlots; ++t) {
        times.minutes[1][t] = 13 * 60 + 30;
        times.minutes[2][t] = 10 * 60 + 30;
        times.minutes[3][t] = 7 * 60 + 30;
    }
    return times;
}

constexpr int kOffset = -5;

inline DateTime selected() {
    return DateTime{2008, 6, 14, 0, 0, 0};
}

inline DateTime localAt(int hour, int minute, int day = 14) {
    return DateTime{2008, 6, day, hour, minute, 0};
}

inline DownloadRecord heldRecord(int periodHours, DateTime written = localAt(3, 0)) {
    DownloadRecord record{};
    record.setResult(FetchResult::Held);
    record.setForecastPeriod(static_cast<std::int16_t>(periodHours));
    record.setWritten(written);
    return record;
}

}  // namespace glidara::test
