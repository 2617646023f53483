#pragma once

#include <cstdint>
#include <string_view>

namespace glidara {

// Reads the number at the start of a settings-style value: leading blanks are skipped and
// reading stops at the first character that cannot continue a decimal number. Text with no
// number at its start reads as 0. Independent of the process locale.
double readNumber(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4). Values
// beyond the type's range saturate at its limits; NaN gives 0.
std::int16_t roundToInt16(double value);
std::int32_t roundToInt32(double value);

}  // namespace glidara
