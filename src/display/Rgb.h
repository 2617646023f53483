#pragma once

#include <optional>
#include <string>

namespace glidara {

// A colour with channels 0..255.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    // The 24-bit number drawing code takes: red + 256 * green + 65536 * blue.
    int packed() const { return red + 256 * green + 65536 * blue; }
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The eight pointer colours by letter: "R", "G", "B", "C", "M", "Y", "K", "W".
std::optional<Rgb> colorFromLetter(char letter);

// The letter of a colour that is exactly one of the eight; empty for any other colour.
std::string colorLetter(const Rgb& color);

}  // namespace glidara
