/*
 * Converts between the eight single-letter colour codes and their pure RGB colours, using one
 * shared table that both functions search from the front.
 */
#include "display/Rgb.h"

#include <array>
#include <utility>

namespace glidara {

namespace {

// Each letter and each colour appears once, so both lookups have at most one match.
constexpr std::array<std::pair<char, Rgb>, 8> kLetters = {{
    {'R', {255, 0, 0}},
    {'G', {0, 255, 0}},
    {'B', {0, 0, 255}},
    {'C', {0, 255, 255}},
    {'M', {255, 0, 255}},
    {'Y', {255, 255, 0}},
    {'K', {0, 0, 0}},
    {'W', {255, 255, 255}},
}};

}  // namespace

std::optional<Rgb> colorFromLetter(char letter) {
    for (const auto& [l, color] : kLetters) {
        if (l == letter) {
            return color;
        }
    }
    return std::nullopt;
}

std::string colorLetter(const Rgb& color) {
    for (const auto& [l, c] : kLetters) {
        // Matches only when all three channels are equal: {255, 0, 1} matches no entry and gives
        // an empty string.
        if (c == color) {
            return std::string(1, l);
        }
    }
    return {};
}

}  // namespace glidara
