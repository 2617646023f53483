#pragma once

#include <functional>
#include <string>

#include "display/Units.h"

namespace glidara {

class Canvas;
class ColorScale;

// Where the legend's colour bar lies in the picture and the values at its two ends: column x
// of the bar shows colorOf(low + (high - low) * (x - x0) / width), x0 being the bar's left.
struct LegendBar {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double low = 0;
    double high = 0;
};

// The legend drawn below a map picture: the colour bar over the scale's bar range with the
// three pointers and their values under it, the data minimum and maximum and the unit above.
class ScaleLegend {
  public:
    static constexpr int kHeight = 64;
    static constexpr int kMargin = 16;

    // Draws into the band of `canvas` from `top` down, across the canvas's width, with the
    // values as held and `unit` over them.
    static LegendBar draw(Canvas& canvas, const ColorScale& scale, double dataMin, double dataMax,
                          const std::string& unit, int top);
    // The same with the parameter's values and unit in the pilot's units; the bar's `low` and
    // `high` stay the values as held.
    static LegendBar draw(Canvas& canvas, const ColorScale& scale, double dataMin, double dataMax,
                          int parameter, const Units& units, int top);

  private:
    static LegendBar draw(Canvas& canvas, const ColorScale& scale, double dataMin, double dataMax,
                          const std::string& unit, const std::function<std::string(double)>& label,
                          int top);
};

}  // namespace glidara
