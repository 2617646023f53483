/*
 * Converts between 1-based weekday and month numbers and their three-letter English names. Both
 * directions share two generic helpers that work over fixed name tables.
 */
#include "forecast/CalendarNames.h"

#include <array>

#include "common/Text.h"

namespace glidara {

namespace {

constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The index is the number minus one, so 1 gives names[0]. Zero, negatives and anything past N give
// no value, so no table is ever read out of range.
template <std::size_t N>
std::optional<std::string> nameOf(const std::array<std::string_view, N>& names, int number) {
    if (number < 1 || number > static_cast<int>(N)) {
        return std::nullopt;
    }
    return std::string(names[static_cast<std::size_t>(number - 1)]);
}

// Both sides are upper-cased before they are compared, so "mon", "MON" and "Mon" all give 2. The
// scan is linear over at most 12 entries and returns the first match.
template <std::size_t N>
std::optional<int> numberOf(const std::array<std::string_view, N>& names, std::string_view name) {
    const std::string wanted = toUpper(name);
    for (std::size_t i = 0; i < N; ++i) {
        if (wanted == toUpper(names[i])) {
            return static_cast<int>(i + 1);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> weekdayName(int weekday) {
    return nameOf(kDays, weekday);
}
std::optional<int> weekdayNumber(std::string_view name) {
    return numberOf(kDays, name);
}
std::optional<std::string> monthAbbreviation(int month) {
    return nameOf(kMonths, month);
}
std::optional<int> monthNumber(std::string_view name) {
    return numberOf(kMonths, name);
}

}  // namespace glidara
