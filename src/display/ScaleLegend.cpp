/*
 * Draws a colour-scale legend band into a canvas and reports where its colour bar landed. Both
 * public overloads pass into one private draw that takes a labelling function: one prints the
 * values as held, the other converts each value through the parameter's units. The private draw
 * clears a white band kHeight rows tall, paints the bar column by column from barColumns, writes
 * the min and max labels and the unit above it, and draws the three pointer markers with their
 * values below it. The returned LegendBar keeps the bar's end values as held, whatever the labels
 * show.
 */
#include "display/ScaleLegend.h"

#include <algorithm>
#include <charconv>

#include "display/Canvas.h"
#include "display/ColorScale.h"
#include "display/ScaleEditor.h"

namespace glidara {

namespace {

// With no format argument to_chars writes the shortest text that reads back as the same double, so
// 2.5 gives "2.5"; 32 characters hold any double written that way.
std::string formatNumber(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

constexpr Rgb kBlack{0, 0, 0};

}  // namespace

LegendBar ScaleLegend::draw(Canvas& canvas, const ColorScale& scale, double dataMin, double dataMax,
                            const std::string& unit, int top) {
    // Labels here are the raw numbers, with no unit conversion.
    return draw(canvas, scale, dataMin, dataMax, unit, formatNumber, top);
}

LegendBar ScaleLegend::draw(Canvas& canvas, const ColorScale& scale, double dataMin, double dataMax,
                            int parameter, const Units& units, int top) {
    // The lambda captures parameter and units by reference; that is sound only because the private
    // draw uses it before returning.
    return draw(
        canvas, scale, dataMin, dataMax, unitText(parameter, units),
        [&](double value) { return labelValue(parameter, value, units); }, top);
}

LegendBar ScaleLegend::draw(Canvas& canvas, const ColorScale& scale, double dataMin, double dataMax,
                            const std::string& unit,
                            const std::function<std::string(double)>& label, int top) {
    LegendBar bar;
    bar.x = kMargin;
    // The bar sits 20 rows below the band's top, leaving room for the text row at top + 3. Its
    // width is the canvas width less both margins but never under 1, so a canvas 400 wide gives
    // 368 columns starting at x = 16.
    bar.y = top + 20;
    bar.width = std::max(canvas.width() - 2 * kMargin, 1);
    bar.height = 18;
    bar.low = scale.barLow();
    bar.high = scale.barHigh();

    // The whole band is cleared first so nothing from an earlier legend shows between the bar and
    // the labels.
    canvas.fillRect(0, top, canvas.width(), top + kHeight, Rgb{255, 255, 255});
    // One optional colour per column; the loop below indexes it up to bar.width - 1, so it must
    // hold at least that many entries.
    const auto columns = barColumns(scale, bar.low, bar.high, bar.width);
    for (int x = 0; x < bar.width; ++x) {
        // A value without a colour is drawn black, as the plot draws it.
        const Rgb color = columns[static_cast<std::size_t>(x)].value_or(kBlack);
        canvas.fillRect(bar.x + x, bar.y, bar.x + x + 1, bar.y + bar.height, color);
    }
    // The outline sits one pixel outside the painted columns so it does not cover the first and
    // last colours.
    canvas.outlineRect(bar.x - 1, bar.y - 1, bar.x + bar.width, bar.y + bar.height, kBlack);

    // columnOf maps a value linearly onto the bar: with low 0, high 4 and width 368, the value 1
    // lands at 16 + 368 * 1 / 4 = 108. When the range is zero or negative, every marker sits at
    // the bar's left edge.
    const double range = bar.high - bar.low;
    auto columnOf = [&](double value) {
        return bar.x + (range > 0 ? bar.width * (value - bar.low) / range : 0.0);
    };
    canvas.setFont(FontSpec{"arial", 8, false});
    // The left edge is clamped so text stays on the canvas; the max(0, ...) keeps clamp's upper
    // bound from falling below its lower bound when the text is wider than the canvas, in which
    // case the text starts at 0.
    auto centred = [&](double x, double y, const std::string& text) {
        const TextExtent extent = canvas.measureText(text);
        const double left =
            std::clamp(x - extent.width / 2, 0.0, std::max(0.0, canvas.width() - extent.width));
        canvas.drawText(left, y, text, kBlack);
    };

    // Above the bar: the data range at its ends and the unit in the middle.
    const std::string low = "min " + label(dataMin);
    // The max label is right-aligned to the bar's end by subtracting its measured width.
    const std::string high = "max " + label(dataMax);
    canvas.drawText(bar.x, top + 3, low, kBlack);
    canvas.drawText(bar.x + bar.width - canvas.measureText(high).width, top + 3, high, kBlack);
    centred(bar.x + bar.width / 2.0, top + 3, unit);

    // Under the bar: each pointer's marker in its colour and its value.
    const int markerTop = bar.y + bar.height + 1;
    // There are exactly three pointers, so values() and colors() must each hold at least three
    // entries. Each marker is 8 pixels wide, centred on its value's column, with its label
    // starting 2 rows below the marker.
    for (std::size_t i = 0; i < 3; ++i) {
        const double x = columnOf(scale.values()[i]);
        canvas.fillRect(x - 4, markerTop, x + 4, markerTop + 8, scale.colors()[i]);
        canvas.outlineRect(x - 4, markerTop, x + 4, markerTop + 8, kBlack);
        centred(x, markerTop + 10, label(scale.values()[i]));
    }
    return bar;
}

}  // namespace glidara
