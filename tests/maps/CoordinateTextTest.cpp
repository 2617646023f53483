/*
 * Tests the coordinate helpers. The range checks return a Status whose kind and exact message say
 * why a value is refused. The parsers turn degree-and-minute text with a hemisphere letter into
 * signed radians.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "maps/CoordinateText.h"

namespace glidara {
namespace {

// Degrees-to-radians factor, because the parsers return radians.
constexpr double kRad = std::numbers::pi / 180;

TEST(CoordinateText, LatitudeAndLongitudeChecks) {
    const std::string south =
        "Blipmaps are only available in the northern hemishpere, I think you have the wrong "
        "sign for this number.";
    const std::string north =
        "Blipmaps are only available at latitudes less than 60.  Please re-enter.";
    const std::string east =
        "Blipmaps are only available for West Longitudes, I think you have the wrong sign for "
        "this number.";
    const std::string west =
        "Blipmaps are only available for West Longitudes less than 125 degrees. Please "
        "re-enter.";
    // The bounds are inclusive: latitudes 0 and 60 pass while -0.0001 and 60.0001 fail, and
    // longitudes from -125 to 0 pass while 0.5 and -125.0001 fail.
    const struct {
        bool latitude;
        double value;
        std::string message;  // empty: accepted
    } cases[] = {
        {true, 0, ""},          {true, 60, ""},           {true, 40.5, ""},  {true, -0.0001, south},
        {true, 60.0001, north}, {false, 0, ""},           {false, -125, ""}, {false, -77.5, ""},
        {false, 0.5, east},     {false, -125.0001, west},
    };
    // Each case checks ok(), kind() and the exact message together, and streams the value so that
    // a failing case names itself.
    for (const auto& c : cases) {
        const Status status = c.latitude ? checkLatitude(c.value) : checkLongitude(c.value);
        EXPECT_EQ(status.ok(), c.message.empty()) << c.value;
        EXPECT_EQ(status.kind(), c.message.empty() ? StatusKind::Ok : StatusKind::Invalid)
            << c.value;
        EXPECT_EQ(status.message(), c.message) << c.value;
    }
}

TEST(CoordinateText, ParsesDegreesAndMinutes) {
    // Text is degrees, a colon, then decimal minutes and a hemisphere letter; S and W make the
    // angle negative. For example, 40:51.500N is 40 + 51.5/60 = 40.8583 degrees.
    EXPECT_DOUBLE_EQ(*parseLatitudeText("40:51.500N"), (40 + 51.5 / 60) * kRad);
    EXPECT_DOUBLE_EQ(*parseLatitudeText("33:10.000S"), -(33 + 10.0 / 60) * kRad);
    EXPECT_DOUBLE_EQ(*parseLongitudeText("077:50.456W"), -(77 + 50.456 / 60) * kRad);
    EXPECT_DOUBLE_EQ(*parseLongitudeText("007:15.250E"), (7 + 15.25 / 60) * kRad);
    // A bare number with no minutes or letter is read as whole degrees, and empty text gives
    // nullopt rather than zero.
    EXPECT_DOUBLE_EQ(*parseLatitudeText("4"), 4 * kRad);
    EXPECT_EQ(parseLatitudeText(""), std::nullopt);
    EXPECT_EQ(parseLongitudeText(""), std::nullopt);
}

}  // namespace
}  // namespace glidara
