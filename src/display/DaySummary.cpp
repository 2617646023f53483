/*
 * Finds the best value a parameter reaches over one forecast day on the map and turns it into a
 * one-line summary. betterEnd decides whether higher or lower values win. findDayBest walks each
 * time slot the day holds for the parameter, and each region grid point that lies inside the
 * window, keeping the first strictly better value it meets. daySummaryText formats such a DayBest
 * with the parameter's name, its value and unit in the pilot's units, its local and Zulu hour, and
 * its place in degrees.
 */
#include "display/DaySummary.h"

#include <cmath>
#include <cstdio>

#include "display/ScaleEditor.h"
#include "forecast/Catalogue.h"
#include "forecast/ForecastDay.h"
#include "forecast/ForecastTime.h"
#include "maps/ModelGrid.h"

namespace glidara {

namespace {

constexpr double kDegreesPerRadian = 180 / 3.14159265358979323846;

// The comparison is strict, so an equal value never replaces the one already kept; this is what
// makes the earliest slot, then the first point, win a tie.
bool better(BetterEnd end, double candidate, double best) {
    return end == BetterEnd::Lower ? candidate < best : candidate > best;
}

// "40.74N", "77.81W".
std::string degreesText(double radians, char positive, char negative) {
    // Turns radians into degrees and puts the sign into a letter instead: 0.7110 rad gives
    // 40.737°, printed "40.74N", and -1.3580 rad gives -77.807°, printed "77.81W".
    const double degrees = radians * kDegreesPerRadian;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%c", std::fabs(degrees),
                  degrees < 0 ? negative : positive);
    return text;
}

}  // namespace

// Numbers outside 1..kParameterCount get None, just as wind direction does, so findDayBest returns
// nothing for them without searching.
BetterEnd betterEnd(int parameter) {
    switch (parameter) {
        case HeightVariability:
        case WindSpeed:
        case MaxBLRH:
        case CAPE:
        case ODPotential:
            return BetterEnd::Lower;
        case WindDirection:
            return BetterEnd::None;
        default:
            return parameter >= 1 && parameter <= kParameterCount ? BetterEnd::Higher
                                                                  : BetterEnd::None;
    }
}

std::optional<DayBest> findDayBest(const ForecastDay& day, const ModelGrid& grid,
                                   const PictureEdges& window, double circleRadius, int parameter) {
    const BetterEnd end = betterEnd(parameter);
    if (end == BetterEnd::None) {
        return std::nullopt;
    }
    // This stays empty until the first in-window point of a held slot is reached; the `!best` test
    // then takes that point as the starting best, whatever its value.
    std::optional<DayBest> best;
    for (int slot = 1; slot <= kTimeSlots; ++slot) {
        const DownloadRecord& record = day.status.at(parameter, slot);
        const int x0 = record.firstColumn();
        const int y0 = record.firstRow();
        // A field whose grid lies outside the day's arrays or the model grid is not drawn, so
        // it is not searched either.
        if (!record.held() || day.nx < 1 || day.ny < 1 || day.nx > day.grid.nx() ||
            day.ny > day.grid.ny() || x0 < 1 || y0 < 1 || x0 + day.nx - 1 > kGridColumns ||
            y0 + day.ny - 1 > kGridRows) {
            continue;
        }
        for (int i = 1; i <= day.ny; ++i) {
            for (int j = 1; j <= day.nx; ++j) {
                // Region cell (j, i) sits at model column x0 + j - 1 and row y0 + i - 1, so cell
                // (1, 1) is the model point (x0, y0).
                const double lat = grid.at(x0 + j - 1, y0 + i - 1, kPlaneLatitude);
                const double lon = grid.at(x0 + j - 1, y0 + i - 1, kPlaneLongitude);
                // The window test allows a circle radius of slack past the top, left and right
                // edges, and half a radius at the bottom.
                if (!withinEdges(lat, lon, window, circleRadius)) {
                    continue;
                }
                const double v = day.grid.at(parameter, slot, j, i);
                if (!best || better(end, v, best->value)) {
                    best = DayBest{slot, x0 + j - 1, y0 + i - 1, lat, lon, v};
                }
            }
        }
    }
    return best;
}

std::string daySummaryText(int parameter, const DayBest& best, int mapZuluOffset,
                           const Units& units) {
    if (parameter < 1 || parameter > kParameterCount) {
        return {};
    }
    // Indexing by the parameter number itself is in range because of the check just above.
    const ParameterInfo& entry = kParameters[static_cast<std::size_t>(parameter)];
    // A slot with no Zulu hour is shown as 00Z rather than being dropped.
    const int zulu = zuluHourOfSlot(best.slot).value_or(0);
    const std::string unit = unitText(parameter, units);
    std::string text = betterEnd(parameter) == BetterEnd::Lower ? "Lowest " : "Best ";
    text += std::string(entry.name) +
            " of the day on the map: " + displayValue(parameter, best.value, units);
    if (!unit.empty()) {
        text += " " + unit;
    }
    char zuluText[16];
    // The hour is padded to two digits, so 6 prints as "06Z" and 18 prints as "18Z".
    std::snprintf(zuluText, sizeof zuluText, "%02dZ", zulu);
    text += " at " + localTimeLabel(localHourOf(zulu, mapZuluOffset)) + " (" + zuluText + "), " +
            degreesText(best.lat, 'N', 'S') + " " + degreesText(best.lon, 'E', 'W');
    return text;
}

}  // namespace glidara
