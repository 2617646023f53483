#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/Rgb.h"
#include "display/ScaleSchemes.h"
#include "display/Units.h"

namespace glidara {

class ColorScale;
class Dialogs;

// The unit of a parameter from its catalogue title: the text in square brackets, with the
// superscript marks (`S` raises, `N` lowers again) turned into superscript characters:
// "Thermal Updraft Velocity W* [fpm]" gives "fpm", "[w/m`S`2`N`]" gives "w/m²".
std::string unitOfTitle(std::string_view title);

// The unit of a parameter's values as the program keeps them, which every value text shows
// "As delivered" (unitText gives the pilot's units): the catalogue title's unit with the
// "x1000" dropped from heights, which are held in whole feet ("ftMSL" for BL Top). Empty for
// no parameter.
std::string heldValueUnit(int parameter);

// The colours of a bar `width` columns wide over `low`..`high`: column x shows the value
// low + (high - low) * x / width; no colour stays nullopt. A bar over an empty range shows
// the colour of `low` throughout.
std::vector<std::optional<Rgb>> barColumns(const ColorScale& scale, double low, double high,
                                           int width);

// The pixel layout of the colour-scale panel, in the panel's own coordinates. The shell
// places its widgets by these figures, so the core can decide what lies under the mouse.
struct ScaleEditorLayout {
    static constexpr int kBarLeft = 100;
    static constexpr int kBarWidth = 200;  // W
    static constexpr int kBarTop = 72;
    static constexpr int kBarHeight = 24;  // H
    static constexpr int kMarkerTop = kBarTop + kBarHeight;
    static constexpr int kMarkerWidth = 10;
    static constexpr int kMarkerHeight = 12;
    static constexpr int kCaptionHeight = 30;  // two lines: the longest caption wraps
    static constexpr int kDataLabelTop = 34;
    static constexpr int kRangeLabelTop = 54;
    static constexpr int kValueLabelTop = kMarkerTop + kMarkerHeight + 2;
    static constexpr int kGradientLabelTop = kValueLabelTop + 18;
    static constexpr int kDescriptionTop = kGradientLabelTop + 18;
    static constexpr int kButtonTop = kDescriptionTop + 24;
    static constexpr int kButtonHeight = 24;
    static constexpr int kPanelWidth = kBarLeft * 2 + kBarWidth;
    static constexpr int kButtonRows = 3;
    static constexpr int kPanelHeight = kButtonTop + kButtonRows * kButtonHeight + 8;
};

// What the colour-scale panel shows. Positions are relative to the bar's left end.
struct ScaleEditorView {
    bool visible = false;
    std::string toggleCaption = "Show Colors";  // the main window's toggleColorPanel command
    std::string caption;                        // the scheme caption, the panel's title
    // Data minimum, pointers 1..3, data maximum along the bar (pos(0)..pos(4)).
    std::array<double, 5> positions{};
    std::array<double, 3> markerX{};  // marker centres; they move while a pointer is dragged
    std::array<Rgb, 3> markerColors{};
    std::array<std::string, 3> valueLabels;  // the pointers' value buttons
    std::array<std::string, 3> descriptions;
    std::array<std::string, 2> gradients;
    std::array<double, 2> gradientX{};      // centres, between the markers of each segment
    std::string minLabel;                   // the data minimum, left of the bar
    std::string maxLabel;                   // the data maximum, right of the bar
    std::array<std::string, 2> dataLabels;  // the plotted value's name and the second line's
    std::string unit;
    std::vector<std::optional<Rgb>> bar;  // one colour per column, W columns
    bool paletteVisible = false;          // the colour boxes
    int palettePointer = 0;               // the pointer a colour is being picked for, 1..3
    bool revertToDefaultEnabled = false;
    bool revertToUnsavedEnabled = false;
    bool revertToSavedUserEnabled = false;
    double left = 1;  // the panel's place in the map area
    double top = 30;
};

// The colour-scale panel's model: the bar and its three pointers over the active scale of
// ScaleSchemes, and the edits of dragging, typing, picking colours, gradients and
// descriptions. An edit changes the scale in memory only (the "Unsaved User Defined" scheme);
// files are written only when the user saves the scheme.
class ScaleEditor {
  public:
    static constexpr const char* kNoDataMessage =
        "This feature is parameter related and you must have BlipMap data showing on the "
        "screen before you can see the color scale";

    // The palette's colour boxes, in the order they are shown.
    static constexpr std::array<char, 6> kPalette = {'R', 'Y', 'G', 'C', 'B', 'M'};

    ScaleEditor(ScaleSchemes& schemes, Dialogs& dialogs);

    // After an edit the data on the map is drawn again.
    void setRedrawData(std::function<void()> redraw) { redrawData_ = std::move(redraw); }
    // The panel was moved: its place is to be stored with the map.
    void setPositionStored(std::function<void(double left, double top)> stored) {
        positionStored_ = std::move(stored);
    }

    // The displayed parameter's name and unit title ("" when nothing is shown), and the
    // second value line's parameter (0: none); the data labels follow.
    void setDataLabels(int parameter, std::string_view displayedName, int addedParameter);
    // The pilot's units: the labels show them and typed values are read in them, while the
    // scale keeps its pointers in the delivered units. Call refresh afterwards.
    void setUnits(const Units& units);
    bool dataShown() const { return !displayedName_.empty(); }

    // Places every marker and label after the scale changed.
    void refresh();

    // The main window's toggle, and the panel's hide button.
    void toggle();
    void show();
    void hide();

    // The pointer (1..3) whose marker is under the point, in panel coordinates.
    std::optional<int> markerAt(double x, double y) const;

    // Dragging a marker: the press (left button), the mouse's horizontal movement since the
    // press, and the release. A drag never moves a marker past the bar's ends or its
    // neighbours.
    void press(int pointer);
    void dragBy(double dx);
    void release();
    bool dragging() const { return dragging_; }

    // The panel itself was moved (its top-left corner in the map area); stored at release.
    void movePanel(double left, double top);
    void panelReleased();
    void setPanelPosition(double left, double top);

    // Asks for a pointer's value ("Min", "Middle", "Max" or a number).
    void typeValue(int pointer);
    // Opens the palette for a pointer, and a colour box's click.
    void startColorPick(int pointer);
    // A click on the bar picks a colour for the pointer whose marker is nearest.
    void clickBar(double x);
    void pickColor(char letter);
    // Asks for a segment's (1 or 2) gradient.
    void editGradient(int segment);
    // Asks for a pointer's description.
    void editDescription(int pointer);

    // The scheme commands on the panel.
    void copyFrom() { schemes_.copyFromOtherMap(); }
    void revertToDefault() { schemes_.revertToDefault(); }
    void revertToUnsaved() { schemes_.revertToUnsaved(); }
    void revertToSavedUser() { schemes_.revertToSavedUser(); }
    // Gives the parameter the colour-blind-safe scale (sequential, or diverging around zero)
    // and stores it as the map's user scheme for the parameter.
    void applyColorBlindPreset();

    const ScaleEditorView& view() const { return view_; }

  private:
    // Applies a changed scale: the unsaved scheme takes it, the panel and the data follow.
    void apply(const ScaleDefinition& changed);
    double valueAt(double x) const;
    double positionOf(double value) const;
    std::string letterOf(int pointer) const;
    void redrawData();

    ScaleSchemes& schemes_;
    Dialogs& dialogs_;
    std::function<void()> redrawData_;
    std::function<void(double, double)> positionStored_;
    std::string displayedName_;
    int parameter_ = 0;
    Units units_;
    ScaleEditorView view_;
    double dragValue_ = 0;  // the dragged pointer's value as held
    int selected_ = 0;
    bool dragging_ = false;
    bool moved_ = false;
    double pressX_ = 0;
};

}  // namespace glidara
