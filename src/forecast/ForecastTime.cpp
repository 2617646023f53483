/*
 * Converts between forecast time slots, Zulu hours, local hours at the map and the local-time
 * labels the lists show. Slots 1..12 are Zulu 12..23 and slots 13..16 are Zulu 0..3. The map's
 * Zulu offset is added going to local time and subtracted coming back, and wrapHour keeps each
 * result in 0..23.
 */
#include "forecast/ForecastTime.h"

#include "common/Numbers.h"

namespace glidara {

namespace {

// Adding 24 before the second modulo turns a negative remainder into an hour of the day: -5 gives
// 19, 29 gives 5.
int wrapHour(int hour) {
    return ((hour % 24) + 24) % 24;
}

}  // namespace

std::optional<int> slotOfZuluHour(int zuluHour) {
    if (zuluHour >= 12 && zuluHour <= 23) {
        return zuluHour - 11;
    }
    if (zuluHour >= 0 && zuluHour <= 3) {
        return zuluHour + 13;
    }
    return std::nullopt;
}

std::optional<int> zuluHourOfSlot(int slot) {
    if (slot >= 1 && slot <= 12) {
        return slot + 11;
    }
    if (slot >= 13 && slot <= kTimeSlots) {
        return slot - 13;
    }
    return std::nullopt;
}

int localHourOf(int zuluHour, int mapZuluOffset) {
    return wrapHour(zuluHour + mapZuluOffset);
}

std::string localTimeLabel(int localHour) {
    const int hour = wrapHour(localHour);
    if (hour == 0) {
        return "Midnight";
    }
    if (hour == 12) {
        return "Noon";
    }
    if (hour < 12) {
        return std::to_string(hour) + ":00a";
    }
    return std::to_string(hour - 12) + ":00p";
}

int zuluHourOfLabel(std::string_view label, int mapZuluOffset) {
    int local = 0;
    if (label == "Midnight") {
        local = 0;
    } else if (label == "Noon") {
        local = 12;
    } else if (label.find('p') != std::string_view::npos) {
        local = roundToInt32(readNumber(label)) + 12;
    } else {
        local = roundToInt32(readNumber(label));
    }
    return wrapHour(local - mapZuluOffset);
}

}  // namespace glidara
