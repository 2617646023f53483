#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glidara {

// Weekday numbers run Sunday = 1 .. Saturday = 7 throughout the program.

// "Sun".."Sat" for 1..7; no value otherwise.
std::optional<std::string> weekdayName(int weekday);
// 1..7 for "SUN".."SAT" in any letter case; no value otherwise.
std::optional<int> weekdayNumber(std::string_view name);
// "Jan".."Dec" for 1..12; no value otherwise.
std::optional<std::string> monthAbbreviation(int month);
// 1..12 for "JAN".."DEC" in any letter case; no value otherwise.
std::optional<int> monthNumber(std::string_view name);

}  // namespace glidara
