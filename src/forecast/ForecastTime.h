#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glidara {

// Forecast time slots: one per valid Zulu hour 12, 13, ..., 23, 0, 1, 2, 3 (slots 1..16).
// Per-day arrays are sized 0..16 in this dimension; slot 0 is never used.
constexpr int kTimeSlots = 16;

// Slot 1..16 of a Zulu hour; hours 4..11 and hours outside 0..23 give no value.
std::optional<int> slotOfZuluHour(int zuluHour);

// The Zulu hour of slot 1..16 (the inverse of slotOfZuluHour).
std::optional<int> zuluHourOfSlot(int slot);

// Local hour 0..23 at the map: the Zulu hour plus the map's offset, wrapped into the day.
int localHourOf(int zuluHour, int mapZuluOffset);

// Label of a local hour: "Midnight", "9:00a", "Noon", "1:00p" (no leading zero, no padding).
std::string localTimeLabel(int localHour);

// Zulu hour 0..23 of a time label made by localTimeLabel, at the map's offset.
int zuluHourOfLabel(std::string_view label, int mapZuluOffset);

}  // namespace glidara
