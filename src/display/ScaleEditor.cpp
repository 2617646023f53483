/*
 * Drives the colour-scale panel. ScaleEditor reads the active scale and the data range from
 * ScaleSchemes, maps values to the columns of a bar 200 pixels wide and fills the ScaleEditorView
 * that the shell draws. Each user edit (dragging a marker by press, dragBy and release in that
 * order, typing a value, or picking a colour, gradient or description) builds a changed
 * ScaleDefinition. In it, a pointer's text is a number or keyword followed by a colour letter,
 * such as "250R". The edit passes the definition to apply, which hands it to ScaleSchemes,
 * refreshes the view and calls the redraw callback.
 */
#include "display/ScaleEditor.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/Dialogs.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "display/ColorScale.h"
#include "display/ScalePresets.h"
#include "forecast/Catalogue.h"

namespace glidara {

namespace {

using Layout = ScaleEditorLayout;
// The bar width in pixels; valueAt and positionOf map between this span and the scale's
// barLow..barHigh.
constexpr double kW = Layout::kBarWidth;

std::string formatNumber(double value) {
    char text[32];
    // Without a format argument, to_chars writes the shortest text that reads back to the same
    // double: 250.0 gives "250" and 2.5 gives "2.5".
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Superscript forms of the characters the catalogue titles raise.
std::string superscript(char c) {
    static constexpr std::array<const char*, 10> kDigits = {"\u2070", "\u00b9", "\u00b2", "\u00b3",
                                                            "\u2074", "\u2075", "\u2076", "\u2077",
                                                            "\u2078", "\u2079"};
    // Digits, '-' and '+' have superscript forms; any other character passes through unchanged.
    if (c >= '0' && c <= '9') {
        return kDigits[static_cast<std::size_t>(c - '0')];
    }
    if (c == '-') {
        return "\u207b";
    }
    if (c == '+') {
        return "\u207a";
    }
    return std::string(1, c);
}

// The prompt's ending for each pointer, naming its keyword.
constexpr std::array<const char*, 3> kKeywordHints = {
    " (use Min to force this to the minimum value always)",
    " (use Middle to force this middle value always)",
    " (use Max to force this to the maximum value always)",
};
constexpr std::array<const char*, 3> kKeywords = {"Min", "Middle", "Max"};
// The value labels show a keyword as soon as the pointer text begins with these.
constexpr std::array<const char*, 3> kLabelPrefixes = {"Min", "Mid", "Max"};

// Pointers are numbered 1..3 in the interface; this turns a pointer number into an index into the
// 3-element arrays.
std::size_t at(int pointer) {
    return static_cast<std::size_t>(pointer - 1);
}

}  // namespace

std::string unitOfTitle(std::string_view title) {
    // Uses the last '[' and the last ']', so an earlier bracketed part of a title is ignored; with
    // no such pair, or with ']' before '[', the unit is empty.
    const auto open = title.rfind('[');
    const auto close = title.rfind(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return {};
    }
    const std::string_view inner = title.substr(open + 1, close - open - 1);
    std::string unit;
    bool raised = false;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        // A three-character mark `S` or `N` toggles raising and is itself dropped: i += 2 plus the
        // loop's ++i skip all three characters. A lone backtick is copied as is.
        if (inner[i] == '`' && i + 2 < inner.size() && inner[i + 2] == '`' &&
            (inner[i + 1] == 'S' || inner[i + 1] == 'N')) {
            raised = inner[i + 1] == 'S';
            i += 2;
            continue;
        }
        unit += raised ? superscript(inner[i]) : std::string(1, inner[i]);
    }
    return unit;
}

std::string heldValueUnit(int parameter) {
    if (parameter < 1 || parameter > kParameterCount) {
        return {};
    }
    // The catalogue is indexed directly by the 1-based parameter number, checked against
    // kParameterCount above.
    std::string unit = unitOfTitle(kParameters[static_cast<std::size_t>(parameter)].title);
    const std::string thousands = "x1000 ";
    // For example, a title unit "x1000 ftMSL" gives "ftMSL", because the held values are whole
    // feet.
    if (unit.starts_with(thousands)) {
        unit.erase(0, thousands.size());
    }
    return unit;
}

std::vector<std::optional<Rgb>> barColumns(const ColorScale& scale, double low, double high,
                                           int width) {
    std::vector<std::optional<Rgb>> columns;
    // Reserving with max(width, 0) avoids a huge reservation from a negative width, and the loop
    // then makes no columns.
    columns.reserve(static_cast<std::size_t>(std::max(width, 0)));
    for (int x = 0; x < width; ++x) {
        columns.push_back(scale.colorOf(low + (high - low) * x / width));
    }
    return columns;
}

ScaleEditor::ScaleEditor(ScaleSchemes& schemes, Dialogs& dialogs)
    : schemes_(schemes), dialogs_(dialogs) {}

// For example, with barLow 0 and barHigh 1000, column 50 gives 0 + 50/200 × 1000 = 250.
double ScaleEditor::valueAt(double x) const {
    const ColorScale& scale = schemes_.scale();
    return scale.barLow() + (x / kW) * (scale.barHigh() - scale.barLow());
}

double ScaleEditor::positionOf(double value) const {
    const ColorScale& scale = schemes_.scale();
    // The inverse of valueAt: 250 maps back to 200 × 250 / 1000 = 50. It divides by the bar range,
    // so refresh calls it only when barHigh > barLow.
    return kW * (value - scale.barLow()) / (scale.barHigh() - scale.barLow());
}

std::string ScaleEditor::letterOf(int pointer) const {
    // Empty when the pointer's colour is not one of the eight lettered colours.
    return colorLetter(schemes_.scale().colors()[at(pointer)]);
}

void ScaleEditor::redrawData() {
    if (redrawData_) {
        redrawData_();
    }
}

void ScaleEditor::setDataLabels(int parameter, std::string_view displayedName, int addedParameter) {
    displayedName_ = std::string(displayedName);
    view_.dataLabels[0] = displayedName_;
    // A wind speed field names its second line "Direction"; otherwise the added parameter's name
    // is used when it is in range, and the label is cleared when it is not.
    if (parameter == Parameter::WindSpeed) {
        view_.dataLabels[1] = "Direction";
    } else if (addedParameter >= 1 && addedParameter <= kParameterCount) {
        view_.dataLabels[1] =
            std::string(kParameters[static_cast<std::size_t>(addedParameter)].name);
    } else {
        view_.dataLabels[1].clear();
    }
    parameter_ = parameter;
    // The unit follows the parameter right away; value labels change only at the next refresh.
    view_.unit = unitText(parameter, units_);
}

void ScaleEditor::setUnits(const Units& units) {
    units_ = units;
    // Only the unit text is updated here; the value labels still show the old units until refresh
    // runs.
    view_.unit = unitText(parameter_, units_);
}

void ScaleEditor::refresh() {
    const ColorScale& scale = schemes_.scale();
    const double dataMin = schemes_.dataMin();
    const double dataMax = schemes_.dataMax();
    auto& pos = view_.positions;
    if (scale.barHigh() > scale.barLow()) {
        pos = {positionOf(dataMin), positionOf(scale.min()), positionOf(scale.mid()),
               positionOf(scale.max()), positionOf(dataMax)};
    } else {
        // Every value is the same: the markers are spread out so each can still be reached.
        pos = {0, 0, kW / 2, kW, kW};
    }
    // markerX[i - 1] takes positions[i], because position 0 is the data minimum.
    for (int i = 1; i <= 3; ++i) {
        const std::string& text = scale.definition().pointers[at(i)];
        view_.markerX[at(i)] = pos[at(i) + 1];
        view_.markerColors[at(i)] = scale.colors()[at(i)];
        // rfind(prefix, 0) == 0 is a starts-with test: a pointer text such as "Middle..." shows
        // "Middle" rather than a number.
        view_.valueLabels[at(i)] = text.rfind(kLabelPrefixes[at(i)], 0) == 0
                                       ? kKeywords[at(i)]
                                       : labelValue(parameter_, scale.values()[at(i)], units_);
        view_.descriptions[at(i)] = scale.definition().descriptions[at(i)];
    }
    for (std::size_t s = 0; s < 2; ++s) {
        view_.gradients[s] = scale.definition().gradients[s];
        // Each gradient label sits midway between the two markers that bound its segment.
        view_.gradientX[s] = (view_.markerX[s] + view_.markerX[s + 1]) / 2;
    }
    view_.minLabel = labelValue(parameter_, dataMin, units_);
    view_.maxLabel = labelValue(parameter_, dataMax, units_);

    // Beyond the outer pointers the bar shows the end colours where there is data, and white
    // where the data does not reach.
    const Rgb white{255, 255, 255};
    // Columns left of floor(start) take leftEnd: pointer 1's colour when the data minimum lies
    // left of pointer 1, and white otherwise. Columns right of end are handled the same way with
    // pointer 3 and the data maximum. Columns in between are coloured by the value under them.
    const double start = std::max(pos[0], pos[1]);
    const double end = std::min(pos[3], pos[4]);
    const std::optional<Rgb> leftEnd = pos[0] < pos[1] ? scale.colors()[0] : white;
    const std::optional<Rgb> rightEnd = pos[3] < pos[4] ? scale.colors()[2] : white;
    view_.bar.assign(Layout::kBarWidth, std::nullopt);
    for (int x = 0; x < Layout::kBarWidth; ++x) {
        auto& column = view_.bar[static_cast<std::size_t>(x)];
        if (x < std::floor(start)) {
            column = leftEnd;
        } else if (x > end) {
            column = rightEnd;
        } else {
            column = scale.colorOf(valueAt(x));
        }
    }

    // The caption and the three revert flags are copied from ScaleSchemes, so updateRevertCommands
    // must run before this to be shown.
    view_.caption = schemes_.view().caption;
    view_.revertToDefaultEnabled = schemes_.view().revertToDefaultEnabled;
    view_.revertToUnsavedEnabled = schemes_.view().revertToUnsavedEnabled;
    view_.revertToSavedUserEnabled = schemes_.view().revertToSavedUserEnabled;
}

void ScaleEditor::toggle() {
    if (view_.visible) {
        hide();
    } else {
        show();
    }
}

void ScaleEditor::show() {
    // With no shown parameter the panel stays hidden and only the message appears.
    if (!dataShown()) {
        dialogs_.message(kNoDataMessage);
        return;
    }
    view_.visible = true;
    view_.toggleCaption = "Hide Colors";
    schemes_.updateRevertCommands();
    refresh();
}

void ScaleEditor::hide() {
    view_.visible = false;
    // Hiding also closes any open palette.
    view_.paletteVisible = false;
    view_.toggleCaption = "Show Colors";
    // Offers to save a changed scheme, but the change stays pending for the next map or
    // parameter change.
    schemes_.offerToSaveScheme(true);
    refresh();
}

std::optional<int> ScaleEditor::markerAt(double x, double y) const {
    // Only the marker strip just below the bar counts. Markers are tried from 1 to 3, so where
    // markers overlap the lower pointer wins.
    if (y < Layout::kMarkerTop || y > Layout::kMarkerTop + Layout::kMarkerHeight) {
        return std::nullopt;
    }
    for (int i = 1; i <= 3; ++i) {
        const double centre = Layout::kBarLeft + view_.markerX[at(i)];
        if (std::abs(x - centre) <= Layout::kMarkerWidth / 2.0) {
            return i;
        }
    }
    return std::nullopt;
}

void ScaleEditor::press(int pointer) {
    if (pointer < 1 || pointer > 3) {
        return;
    }
    selected_ = pointer;
    dragging_ = true;
    moved_ = false;
    // dragBy adds its offset to this starting centre, because the offset is measured from the
    // press rather than from the last move.
    pressX_ = view_.markerX[at(pointer)];
}

void ScaleEditor::dragBy(double dx) {
    if (!dragging_) {
        return;
    }
    const int p = selected_;
    const double lowest = p == 1 ? 0 : view_.markerX[at(p - 1)];
    const double highest = p == 3 ? kW : view_.markerX[at(p + 1)];
    // The upper bound is raised to at least the lower one, because std::clamp needs lo ≤ hi;
    // neighbouring markers may sit at the same place.
    const double x = std::clamp(pressX_ + dx, lowest, std::max(lowest, highest));
    view_.markerX[at(p)] = x;
    // Floored to a whole value: column 50 on a 0..1000 bar gives 250, and 50.1 gives 250.5, which
    // floors to 250.
    double value = std::floor(valueAt(x));
    // Rounding down must not carry a pointer below its lower neighbour.
    const auto& values = schemes_.scale().values();
    if (p > 1) {
        value = std::max(value, values[at(p - 1)]);
    }
    if (p < 3) {
        value = std::min(value, values[at(p + 1)]);
    }
    dragValue_ = value;
    view_.valueLabels[at(p)] = labelValue(parameter_, value, units_);
    for (std::size_t s = 0; s < 2; ++s) {
        view_.gradientX[s] = (view_.markerX[s] + view_.markerX[s + 1]) / 2;
    }
    moved_ = true;
}

void ScaleEditor::release() {
    if (dragging_) {
        dragging_ = false;
        if (moved_) {
            ScaleDefinition changed = schemes_.scale().definition();
            // The new text keeps the pointer's current colour letter: a value of 250 on a red
            // pointer becomes "250R".
            changed.pointers[at(selected_)] = formatNumber(dragValue_) + letterOf(selected_);
            apply(changed);
        }
    }
    // Runs even when no marker was dragged, so a press on the panel itself also stores its
    // position.
    panelReleased();
}

void ScaleEditor::movePanel(double left, double top) {
    view_.left = left;
    view_.top = top;
}

void ScaleEditor::panelReleased() {
    if (positionStored_) {
        // Nothing is stored unless the shell set a callback.
        positionStored_(view_.left, view_.top);
    }
}

void ScaleEditor::setPanelPosition(double left, double top) {
    view_.left = left;
    view_.top = top;
}

void ScaleEditor::apply(const ScaleDefinition& changed) {
    schemes_.applyEdit(changed);
    schemes_.updateRevertCommands();
    // The view is refreshed both before and after the redraw callback, so anything the callback
    // changes in the schemes also shows on the panel.
    refresh();
    redrawData();
    refresh();
}

void ScaleEditor::applyColorBlindPreset() {
    if (!dataShown()) {
        return;
    }
    const ColorScale& scale = schemes_.scale();
    schemes_.applyEdit(colorBlindPreset(schemes_.parameter(), scale.definition().descriptions));
    // Unlike apply, the preset is saved as the user scheme at once, not left as an unsaved edit.
    schemes_.saveUserScheme();
    schemes_.updateRevertCommands();
    refresh();
    redrawData();
    refresh();
}

void ScaleEditor::typeValue(int pointer) {
    if (pointer < 1 || pointer > 3) {
        return;
    }
    const ColorScale& scale = schemes_.scale();
    const std::string description = scale.definition().descriptions[at(pointer)];
    const std::string before = view_.valueLabels[at(pointer)];
    const auto answer = dialogs_.ask("New value for " + description + kKeywordHints[at(pointer)],
                                     before, description);
    if (!answer || trim(*answer).empty()) {
        return;
    }
    const std::string typed = trim(*answer);
    const double dataMin = schemes_.dataMin();
    const double dataMax = schemes_.dataMax();
    const auto& values = scale.values();
    std::string label;
    std::string shown;
    // Keywords match in any letter case and are stored in their canonical spelling.
    if (toUpper(typed) == toUpper(kKeywords[at(pointer)])) {
        label = shown = kKeywords[at(pointer)];
    } else {
        double value = readNumber(typed);
        if (convertsParameter(parameter_, units_)) {
            // Typed in the pilot's unit, kept in the delivered one as the whole number the
            // data are held in.
            value = roundToInt32(heldValue(parameter_, value, units_));
        }
        if (pointer == 2) {
            // The middle pointer keeps a twentieth of the data range from either end.
            const double r = dataMax - dataMin;
            // For example, with data 0..2000 (r = 2000) and outer pointers 0 and 1000, a typed 50
            // becomes 100 and 990 becomes 900. The final clamp keeps the value within the outer
            // pointers when they are closer together than a tenth of r.
            if (value < values[0] + 0.05 * r) {
                value = values[0] + 0.05 * r;
            }
            if (value > values[2] - 0.05 * r) {
                value = values[2] - 0.05 * r;
            }
            value = std::clamp(value, values[0], std::max(values[0], values[2]));
        }
        label = formatNumber(value);
        shown = labelValue(parameter_, value, units_);
    }
    // The typed value is compared by its label text, so an answer that shows the same as before
    // changes nothing.
    if (shown == before) {
        return;
    }
    ScaleDefinition changed = scale.definition();
    changed.pointers[at(pointer)] = label + letterOf(pointer);
    apply(changed);
}

void ScaleEditor::startColorPick(int pointer) {
    if (pointer < 1 || pointer > 3) {
        return;
    }
    view_.paletteVisible = true;
    view_.palettePointer = pointer;
}

void ScaleEditor::clickBar(double x) {
    int nearest = 1;
    // best is set on the first pass; a tie keeps the lower pointer, since only a strictly smaller
    // distance replaces it.
    double best = 0;
    for (int i = 1; i <= 3; ++i) {
        const double leftEdge =
            Layout::kBarLeft + view_.markerX[at(i)] - Layout::kMarkerWidth / 2.0;
        // Distance is measured to each marker's left edge, not to its centre.
        const double distance = std::abs(x - leftEdge);
        if (i == 1 || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    startColorPick(nearest);
}

void ScaleEditor::pickColor(char letter) {
    const auto picked = colorFromLetter(letter);
    // The letter must be a known colour and one of the six palette boxes, so 'K' and 'W' are
    // refused even though they have colours.
    if (!view_.paletteVisible || !picked ||
        std::find(kPalette.begin(), kPalette.end(), letter) == kPalette.end()) {
        return;
    }
    view_.paletteVisible = false;
    const int p = view_.palettePointer;
    // The marker shows the picked colour even when it equals the current one and no edit follows.
    view_.markerColors[at(p)] = *picked;
    const ColorScale& scale = schemes_.scale();
    if (scale.colors()[at(p)] == *picked) {
        return;
    }
    std::string text = scale.pointerText(p - 1);
    // Replaces the trailing colour letter: "250R" with 'Y' becomes "250Y".
    text.resize(text.size() - letterOf(p).size());
    ScaleDefinition changed = scale.definition();
    changed.pointers[at(p)] = text + letter;
    apply(changed);
}

void ScaleEditor::editGradient(int segment) {
    if (segment < 1 || segment > 2) {
        return;
    }
    const std::string before = schemes_.scale().definition().gradients[at(segment)];
    std::string chosen;
    // Asks again after any answer other than Linear, CW or CCW (in any case); cancelling or an
    // empty answer leaves the gradient as it was.
    for (;;) {
        const auto answer = dialogs_.ask("New gradient type? (Linear,CW,CCW)", before, "");
        if (!answer || trim(*answer).empty()) {
            return;
        }
        const std::string upper = toUpper(trim(*answer));
        if (upper == "LINEAR") {
            chosen = "Linear";
        } else if (upper == "CW" || upper == "CCW") {
            chosen = upper;
        } else {
            continue;
        }
        break;
    }
    if (chosen == before) {
        return;
    }
    ScaleDefinition changed = schemes_.scale().definition();
    changed.gradients[at(segment)] = chosen;
    apply(changed);
}

void ScaleEditor::editDescription(int pointer) {
    if (pointer < 1 || pointer > 3) {
        return;
    }
    const std::string before = schemes_.scale().definition().descriptions[at(pointer)];
    const auto answer = dialogs_.ask("New description for this transition color value.", before);
    // Cancelling, an empty answer or an unchanged description leaves the scale untouched.
    if (!answer || answer->empty() || *answer == before) {
        return;
    }
    ScaleDefinition changed = schemes_.scale().definition();
    changed.descriptions[at(pointer)] = *answer;
    apply(changed);
}

}  // namespace glidara
