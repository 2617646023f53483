#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "display/Rgb.h"

namespace glidara {

// One scheme of a parameter's colour scale as text: three pointers ("MinB", "12.5R",
// "MiddleG", "MaxR"), the gradients between them ("Linear", "CW", "CCW") and descriptions.
struct ScaleDefinition {
    std::array<std::string, 3> pointers;
    std::array<std::string, 2> gradients;
    std::array<std::string, 3> descriptions;
};

// Colours walked around the hue hexagon between two pointer colours. Entry 0 is the start
// colour and entry `last` the end colour.
struct HueTable {
    static constexpr int kCapacity = 1551;
    std::vector<Rgb> entries;
    int last = 0;
};

// The walk from `from` to `to` around the hexagon R, M, B, C, G, Y (clockwise) or R, Y, G, C,
// B, M (counter-clockwise), one channel step at a time. nullopt when no walk is defined: the
// start is not a hexagon colour, or the end is neither a hexagon colour nor black.
std::optional<HueTable> walkHue(const Rgb& from, const Rgb& to, bool clockwise);

// True when the text names the pointer's keyword: "Min" (pointer 0), "Middle" (1), "Max" (2).
bool isPointerKeyword(int pointer, const std::string& text);

// A scale resolved against the range of the data being shown; turns values into colours.
class ColorScale {
  public:
    // Resolves the pointer values and colours against the data range and builds the hue
    // tables of the two segments.
    void resolve(const ScaleDefinition& definition, double dataMin, double dataMax);

    // The colour of a value; no colour where the segment's gradient is not a known name.
    std::optional<Rgb> colorOf(double value) const;

    double min() const { return values_[0]; }
    double mid() const { return values_[1]; }
    double max() const { return values_[2]; }
    const std::array<double, 3>& values() const { return values_; }
    const std::array<Rgb, 3>& colors() const { return colors_; }
    // The colour bar's range: pointer 1 or the data minimum, pointer 3 or the data maximum.
    double barLow() const { return barLow_; }
    double barHigh() const { return barHigh_; }
    const HueTable& hueTable(int segment) const { return hue_[segment]; }
    const ScaleDefinition& definition() const { return definition_; }
    bool resolved() const { return resolved_; }

    // The text a pointer is saved as: its keyword when it has one, else its resolved value,
    // followed by the letter of its colour.
    std::string pointerText(int pointer) const;

  private:
    enum class Blend { Linear, Hue, None };

    ScaleDefinition definition_;
    std::array<double, 3> values_{};
    std::array<Rgb, 3> colors_{};
    std::array<Blend, 2> blend_{};
    std::array<HueTable, 2> hue_{};
    double barLow_ = 0;
    double barHigh_ = 0;
    bool resolved_ = false;
};

}  // namespace glidara
