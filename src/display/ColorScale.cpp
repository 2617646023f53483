/*
 * Maps data values to colours along a scale of three pointers (low, middle, high). Each pointer is
 * a number or a keyword, with an optional colour letter. resolve must run first. It turns the
 * pointers into values against the data's range and picks each pointer's colour. For each of the
 * two segments it chooses a linear blend, a hue walk precomputed by walkHue, or no blend. colorOf
 * reads these cached results, and pointerText writes a pointer back in the definition's form.
 */
#include "display/ColorScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/Numbers.h"

namespace glidara {

namespace {

// The hue hexagon in clockwise order; neighbours differ in exactly one channel, by 255.
constexpr std::array<Rgb, 6> kClockwise = {
    {{255, 0, 0}, {255, 0, 255}, {0, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}}};

// The index of an exact hexagon corner, or nullopt for any other colour, black and white included.
std::optional<int> cornerIndex(const Rgb& color) {
    for (int i = 0; i < 6; ++i) {
        if (kClockwise[static_cast<std::size_t>(i)] == color) {
            return i;
        }
    }
    return std::nullopt;
}

// Moves one unit towards target; it is called only when the two differ.
int stepTowards(int value, int target) {
    return value < target ? value + 1 : value - 1;
}

std::string formatValue(double value) {
    char text[32];
    // to_chars writes the shortest text that reads back as the same double, well within 32
    // characters.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

const std::array<const char*, 3> kKeywords = {"Min", "Middle", "Max"};

}  // namespace

// A prefix match, so a keyword followed by a colour letter still counts; pointer must be 0, 1 or
// 2.
bool isPointerKeyword(int pointer, const std::string& text) {
    return text.rfind(kKeywords[static_cast<std::size_t>(pointer)], 0) == 0;
}

// Lists each colour met on the way from one corner to another, one unit per step, so each edge
// adds 255 entries. Red to blue clockwise passes magenta and yields 511 entries, with last 510. A
// black target returns the start colour alone.
std::optional<HueTable> walkHue(const Rgb& from, const Rgb& to, bool clockwise) {
    const auto start = cornerIndex(from);
    const bool toBlack = to == Rgb{0, 0, 0};
    if (!start || (!toBlack && !cornerIndex(to))) {
        return std::nullopt;
    }
    HueTable table;
    table.entries.push_back(from);
    if (toBlack) {
        return table;
    }
    int corner = *start;
    Rgb color = from;
    // At most once around: six edges of 255 steps, ending on the start colour.
    while (static_cast<int>(table.entries.size()) < HueTable::kCapacity) {
        // Clockwise is index + 1; counter-clockwise is index + 5, which is index - 1 modulo 6.
        corner = clockwise ? (corner + 1) % 6 : (corner + 5) % 6;
        const Rgb& next = kClockwise[static_cast<std::size_t>(corner)];
        // Neighbouring corners differ in one channel, so only that channel moves in this loop.
        while (!(color == next)) {
            color.red = color.red == next.red ? color.red : stepTowards(color.red, next.red);
            color.green =
                color.green == next.green ? color.green : stepTowards(color.green, next.green);
            color.blue = color.blue == next.blue ? color.blue : stepTowards(color.blue, next.blue);
            table.entries.push_back(color);
        }
        if (color == to) {
            break;
        }
    }
    table.last = static_cast<int>(table.entries.size()) - 1;
    return table;
}

void ColorScale::resolve(const ScaleDefinition& definition, double dataMin, double dataMax) {
    definition_ = definition;
    const auto& p = definition.pointers;

    double mid = isPointerKeyword(1, p[1]) ? (dataMin + dataMax) / 2 : readNumber(p[1]);
    double low = readNumber(p[0]);
    if (isPointerKeyword(0, p[0])) {
        // This equals 0.85 mid + 0.15 dataMin, which lies below dataMin only when mid does. With
        // data 0..100, Middle gives low 0, and a middle of -10 gives -8.5.
        low = std::min(mid - 0.15 * (mid - dataMin), dataMin);
    }
    double high = readNumber(p[2]);
    // With data 0..100 and Middle, high is max(57.5, 100) = 100.
    if (isPointerKeyword(2, p[2])) {
        // The upper pointer mirrors the lower half-width on purpose.
        high = std::max(mid + 0.15 * (mid - dataMin), dataMax);
    }
    values_ = {low, mid, high};

    Rgb color{0, 0, 0};
    // A pointer's last character sets its colour when colorFromLetter accepts it. Otherwise the
    // colour before carries over, black for the first pointer.
    for (std::size_t i = 0; i < 3; ++i) {
        if (!p[i].empty()) {
            if (auto fromLetter = colorFromLetter(p[i].back())) {
                color = *fromLetter;
            }
        }
        colors_[i] = color;
    }
    // The bar spans whichever reaches further, the end pointers or the data.
    barLow_ = std::min(values_[0], dataMin);
    barHigh_ = std::max(values_[2], dataMax);

    for (std::size_t s = 0; s < 2; ++s) {
        const std::string& gradient = definition.gradients[s];
        // Reset, so a segment that does not walk the hue keeps no table from an earlier resolve.
        hue_[s] = HueTable{};
        hue_[s].entries.push_back(colors_[s]);
        if (gradient == "Linear") {
            blend_[s] = Blend::Linear;
        } else if (gradient == "CW" || gradient == "CCW") {
            // Black or white starts and white ends never reach their end on the hexagon.
            auto walked = walkHue(colors_[s], colors_[s + 1], gradient == "CW");
            // A failed walk falls back to a linear blend between the two colours.
            blend_[s] = walked ? Blend::Hue : Blend::Linear;
            if (walked) {
                hue_[s] = std::move(*walked);
            }
        } else {
            // Any other gradient name leaves the segment without a blend, so colorOf gives no
            // colour inside it.
            blend_[s] = Blend::None;
        }
    }
    resolved_ = true;
}

std::optional<Rgb> ColorScale::colorOf(double value) const {
    if (std::isnan(value)) {
        return std::nullopt;
    }
    // Values at or beyond the end pointers take those pointers' colours; the middle value falls in
    // the lower segment.
    if (value <= values_[0]) {
        return colors_[0];
    }
    if (value >= values_[2]) {
        return colors_[2];
    }
    const std::size_t s = value <= values_[1] ? 0 : 1;
    const double lo = values_[s];
    const double hi = values_[s + 1];
    const float f = static_cast<float>((value - lo) / (hi - lo));
    const Rgb& c1 = colors_[s];
    const Rgb& c2 = colors_[s + 1];
    switch (blend_[s]) {
        case Blend::Linear: {
            // Red from 255 to 0 at f = 0.25 gives 255 - 63.75 = 191.25, which roundToInt32 then
            // rounds.
            auto channel = [f](int a, int b) {
                return roundToInt32(static_cast<float>(a) + static_cast<float>(b - a) * f);
            };
            return Rgb{channel(c1.red, c2.red), channel(c1.green, c2.green),
                       channel(c1.blue, c2.blue)};
        }
        case Blend::Hue: {
            const HueTable& table = hue_[s];
            // Scales the fraction onto the walked entries: f = 0.5 over a table with last 510
            // picks entry 255. The clamp holds the index in range.
            const int k = static_cast<int>(std::floor(static_cast<float>(table.last) * f));
            return table.entries[static_cast<std::size_t>(std::clamp(k, 0, table.last))];
        }
        case Blend::None:
            break;
    }
    return std::nullopt;
}

std::string ColorScale::pointerText(int pointer) const {
    const auto i = static_cast<std::size_t>(pointer);
    // Keywords are written back as keywords and numbers in to_chars form, each followed by the
    // colour's letter, in the form resolve reads.
    const std::string value =
        isPointerKeyword(pointer, definition_.pointers[i]) ? kKeywords[i] : formatValue(values_[i]);
    return value + colorLetter(colors_[i]);
}

}  // namespace glidara
