/*
 * Checks typed latitudes and longitudes against the forecast area and reads fixed-position
 * coordinate text into radians. Both parsers share parseCoordinate; they differ only in how many
 * degree digits come first and which last letter makes the value negative.
 */
#include "maps/CoordinateText.h"

#include <numbers>

#include "common/Numbers.h"

namespace glidara {

namespace {

std::string_view part(std::string_view text, std::size_t from, std::size_t length) {
    // substr throws when the start is past the end, so a text too short for a field gives an empty
    // part instead.
    return from < text.size() ? text.substr(from, length) : std::string_view();
}

std::optional<double> parseCoordinate(std::string_view text, std::size_t degreeDigits,
                                      char negativeLetter) {
    if (text.empty()) {
        return std::nullopt;
    }
    const double degrees = readNumber(part(text, 0, degreeDigits));
    // One character after the degrees is skipped as the separator, and six characters of minutes
    // follow. "45:30.000N" gives 45 + 30/60 = 45.5 degrees, about 0.794 radians.
    const double minutes = readNumber(part(text, degreeDigits + 1, 6));
    const double value = (degrees + minutes / 60) * std::numbers::pi / 180;
    // Only the last character decides the sign; any other letter, or a digit, leaves the value
    // positive.
    return text.back() == negativeLetter ? -value : value;
}

}  // namespace

Status checkLatitude(double lat) {
    // 0 and 60 themselves pass.
    if (lat < 0) {
        return Status::invalid(
            "Blipmaps are only available in the northern hemishpere, I think you "
            "have the wrong sign for this number.");
    }
    if (lat > 60) {
        return Status::invalid(
            "Blipmaps are only available at latitudes less than 60.  Please re-enter.");
    }
    return Status::success();
}

Status checkLongitude(double lon) {
    if (lon > 0) {
        return Status::invalid(
            "Blipmaps are only available for West Longitudes, I think you have the "
            "wrong sign for this number.");
    }
    // -125 and 0 themselves pass.
    if (lon < -125) {
        return Status::invalid(
            "Blipmaps are only available for West Longitudes less than 125 degrees. "
            "Please re-enter.");
    }
    return Status::success();
}

std::optional<double> parseLatitudeText(std::string_view text) {
    return parseCoordinate(text, 2, 'S');
}

std::optional<double> parseLongitudeText(std::string_view text) {
    return parseCoordinate(text, 3, 'W');
}

}  // namespace glidara
