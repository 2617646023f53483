#pragma once

#include <cmath>
#include <filesystem>

#include "common/Clock.h"
#include "forecast/DayStore.h"
#include "forecast/ForecastDay.h"

namespace glidara::test {

// A stored day for region NE on 4 July 2026 (a Saturday): thermal strength, wind speed and
// direction and cloudbase at 18Z as 12 hr forecasts (thermal strength also at 17Z and 19Z), on
// an 81 x 67 grid from model column 209 and row 103, which covers the sample map. Values vary
// smoothly across the region.
inline constexpr int kFixtureYear = 2026;
inline constexpr int kFixtureMonth = 7;
inline constexpr int kFixtureDay = 4;
inline constexpr int kFixtureSlot = 7;  // 18Z

inline ForecastDay fixtureDay(int year = kFixtureYear, int month = kFixtureMonth,
                              int dayOfMonth = kFixtureDay) {
    ForecastDay day;
    day.nx = 81;
    day.ny = 67;
    day.grid.resize(day.nx, day.ny);
    day.year = static_cast<std::int16_t>(year);
    day.month = month;
    day.day = dayOfMonth;
    day.weekday = DateTime{year, month, dayOfMonth}.weekday();
    const struct {
        int parameter;
        int slot;
    } fields[] = {{1, 6},
                  {1, kFixtureSlot},
                  {1, 8},
                  {6, kFixtureSlot},
                  {7, kFixtureSlot},
                  {11, kFixtureSlot}};
    for (const auto [p, slot] : fields) {
        DownloadRecord& r = day.status.at(p, slot);
        r.setResult(FetchResult::Held);
        r.setParameter(static_cast<std::int16_t>(p));
        r.setValidZulu(static_cast<std::int16_t>(slot + 11));
        r.setValidLocal(static_cast<std::int16_t>(slot + 7));
        r.setForecastPeriod(12);
        r.setRegion(8);  // NE
        r.setFirstColumn(209);
        r.setFirstRow(103);
        for (int j = 1; j <= day.nx; ++j) {
            for (int i = 1; i <= day.ny; ++i) {
                const double wave = std::sin(j * 0.21) + std::cos(i * 0.17);
                double v = 0;
                switch (p) {
                    case 1:
                        v = 380 + 160 * wave + 2 * j + 40 * (slot - kFixtureSlot);
                        break;
                    case 6:
                        v = 8 + 3 * wave;
                        break;
                    case 7:
                        v = std::fmod(270 + 20 * wave + 3 * i + 360, 360);
                        break;
                    default:
                        v = 5200 + 700 * wave;
                        break;
                }
                day.grid.at(p, slot, j, i) = static_cast<std::int16_t>(std::lround(v));
            }
        }
    }
    day.dataChanged = true;
    return day;
}

// Writes the fixture day's store into the program folder's "Blipmap Data", by default for the
// fixture's own date.
inline bool writeFixtureDay(const std::filesystem::path& programFolder, int year = kFixtureYear,
                            int month = kFixtureMonth, int dayOfMonth = kFixtureDay) {
    const std::filesystem::path folder = programFolder / std::string(kStoreFolder);
    std::filesystem::create_directories(folder);
    ForecastDay day = fixtureDay(year, month, dayOfMonth);
    const Result<bool> saved = saveDayStore(day, folder, "NE", false);
    return saved.ok() && *saved;
}

}  // namespace glidara::test
