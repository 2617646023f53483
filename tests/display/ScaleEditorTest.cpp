/*
 * Drives ScaleEditor over ScaleSchemes as a user would: dragging markers along a 200-pixel bar,
 * typing pointer values, and picking colours, gradients and descriptions. It also toggles the
 * panel and applies the presets. ScriptedDialogs supplies queued answers to each prompt and
 * records what was shown. The fixture counts each redraw, and each redraw re-prepares the scale
 * over the current data range. The checks read the editor's view, the resolved scale and the scale
 * file on disk, and RecordingCanvas shows which texts the legend draws and where. A lightness
 * helper checks that the colour-blind preset brightens steadily along the bar.
 */
#include "display/ScaleEditor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TempFolder.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"
#include "display/RecordingCanvas.h"
#include "display/ScaleLegend.h"
#include "display/ScalePresets.h"
#include "display/ScaleTable.h"
#include "display/Units.h"
#include "forecast/Catalogue.h"

namespace glidara {
namespace {

using test::TempFolder;
using Layout = ScaleEditorLayout;

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlue{0, 0, 255};

// Fifteen identical rows, one per parameter, each ending in CR LF. The tab-separated fields are a
// label, three descriptions, an empty field, then pointer 1, a gradient, pointer 2, a gradient and
// pointer 3. Each pointer is a keyword or value followed by a colour letter.
std::string defaultsText() {
    std::string text;
    for (int p = 1; p <= 15; ++p) {
        text += "Label " + std::to_string(p) +
                "\tweak\tgood\tstrong\t\tMinB\tLinear\tMiddleG\tLinear\tMaxR\r\n";
    }
    return text;
}

// The editor over the default scheme of thermal strength, with data from 0 to 100 shown.
struct ScaleEditorTest : ::testing::Test {
    ScaleEditorTest() {
        // The pixel numbers below, such as 100 for the middle pointer, depend on this width.
        static_assert(Layout::kBarWidth == 200);
        dir.write("default scales.sca", defaultsText());
        dir.write("Ridge.sca", defaultsText());
        // Ridge.sca is the scheme file the later checks read back to see what an edit or a preset
        // wrote.
        schemes.loadScaleTable(dir.path(), "Ridge");
        schemes.setParameter(1);
        // Each redraw is counted and re-prepares the scale over the data range already held.
        editor.setRedrawData([this] {
            ++redraws;
            schemes.prepareScale(schemes.dataMin(), schemes.dataMax());
        });
        show(0, 100);
    }

    // prepareScale runs before refresh, so the view is built from the new data range.
    void show(double dataMin, double dataMax) {
        schemes.prepareScale(dataMin, dataMax);
        editor.setDataLabels(1, "Thermal Strength", 0);
        editor.refresh();
    }

    const ScaleEditorView& view() const { return editor.view(); }

    TempFolder dir;
    ScriptedDialogs dialogs;
    ScaleSchemes schemes{dialogs};
    ScaleEditor editor{schemes, dialogs};
    int redraws = 0;
};

TEST_F(ScaleEditorTest, TheBarShowsThePointersAndTheirKeywords) {
    // Bar positions in pixels: where the data starts, the three pointers, and where the data ends.
    // With data from 0 to 100 on 200 pixels, the Middle keyword lands at 100.
    EXPECT_EQ(view().positions, (std::array<double, 5>{0, 0, 100, 200, 200}));
    EXPECT_EQ(view().valueLabels, (std::array<std::string, 3>{"Min", "Middle", "Max"}));
    EXPECT_EQ(view().descriptions, (std::array<std::string, 3>{"weak", "good", "strong"}));
    EXPECT_EQ(view().minLabel, "0");
    EXPECT_EQ(view().maxLabel, "100");
    EXPECT_EQ(view().markerColors[0], kBlue);
    ASSERT_EQ(view().bar.size(), 200u);
    EXPECT_EQ(view().bar[0], kBlue);
    // Column 100, at the middle pointer, takes pointer 2's green exactly.
    EXPECT_EQ(view().bar[100], (Rgb{0, 255, 0}));
    EXPECT_EQ(view().unit, "fpm");
    EXPECT_EQ(view().dataLabels, (std::array<std::string, 2>{"Thermal Strength", ""}));
}

TEST_F(ScaleEditorTest, ADragStopsAtTheBarsEndsAndTheNeighbouringMarkers) {
    // dragBy places the marker at the press point plus the offset, not at the last position plus
    // the offset. So 150 stops at pointer 2's marker, -40 stops at 0, and 30 lands at pixel 30,
    // which is 15 of data from 0 to 100.
    editor.press(1);
    editor.dragBy(150);
    EXPECT_EQ(view().markerX[0], 100);  // pointer 2's marker
    editor.dragBy(-40);
    EXPECT_EQ(view().markerX[0], 0);  // the bar's left end
    editor.dragBy(30);
    EXPECT_EQ(view().valueLabels[0], "15");
    editor.release();
    EXPECT_EQ(schemes.scale().min(), 15);
    // The dragged value replaces the Min keyword and keeps the colour letter.
    EXPECT_EQ(schemes.scale().definition().pointers[0], "15B");

    editor.press(3);
    editor.dragBy(50);
    EXPECT_EQ(view().markerX[2], 200);
    // Dragged 150 to the left, pointer 3 stops at the middle marker rather than crossing it.
    editor.dragBy(-150);
    EXPECT_EQ(view().markerX[2], view().markerX[1]);
    editor.release();
    EXPECT_LE(schemes.scale().mid(), schemes.scale().max());
}

TEST_F(ScaleEditorTest, AMarkerAtNinetyNineOfTwoHundredReadsFortyNine) {
    editor.press(2);
    // 99 of 200 pixels is 49.5 of the data, which is shown and stored as 49.
    editor.dragBy(-1);
    EXPECT_EQ(view().valueLabels[1], "49");
    editor.release();
    EXPECT_EQ(schemes.scale().mid(), 49);
    // One edit turns the default scheme into the unsaved user scheme and brings exactly one
    // redraw.
    EXPECT_EQ(schemes.currentScheme(), ScaleSchemes::kUnsaved);
    EXPECT_EQ(schemes.view().caption, " Unsaved User Defined Color Scheme ");
    EXPECT_TRUE(schemes.schemeChanged());
    EXPECT_FALSE(schemes.schemeSaved());
    EXPECT_EQ(redraws, 1);
}

TEST_F(ScaleEditorTest, APressWithoutMovingChangesNothing) {
    // A press and release with no drag in between leaves the default scheme and asks for no
    // redraw.
    editor.press(2);
    editor.release();
    EXPECT_EQ(schemes.currentScheme(), ScaleSchemes::kDefault);
    EXPECT_EQ(redraws, 0);
}

TEST_F(ScaleEditorTest, TypedKeywordsAndTheMiddlePointersMargin) {
    dialogs.answer("25");
    editor.typeValue(2);
    // The prompt names pointer 2 by its description and offers Middle as the default answer.
    EXPECT_EQ(dialogs.shown().back().text,
              "New value for good (use Middle to force this middle value always)");
    EXPECT_EQ(dialogs.shown().back().defaultAnswer, "Middle");
    EXPECT_EQ(view().valueLabels[1], "25");

    // Spaces and case are ignored, so "  middle " sets the Middle keyword again, at 50, and keeps
    // the green letter.
    dialogs.answer("  middle ");
    editor.typeValue(2);
    EXPECT_EQ(view().valueLabels[1], "Middle");
    EXPECT_EQ(schemes.scale().mid(), 50);
    EXPECT_EQ(schemes.scale().definition().pointers[1], "MiddleG");

    dialogs.answer("10");
    editor.typeValue(1);
    // With pointer 1 at 10, a typed 3 is raised to 10 + 5, a twentieth of the 0 to 100 range. A
    // typed 500 is lowered to 5 below pointer 3's 100.
    dialogs.answer("3");
    editor.typeValue(2);
    EXPECT_EQ(schemes.scale().mid(), 15);  // 5 % of the data range above pointer 1
    EXPECT_EQ(view().valueLabels[1], "15");
    dialogs.answer("500");
    editor.typeValue(2);
    EXPECT_EQ(schemes.scale().mid(), 95);  // and below pointer 3
    // Every queued answer must have been asked for, so no prompt was skipped.
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(ScaleEditorTest, ATypedMiddleValueKeepsItsMarginFromBothEnds) {
    // The pointers at the data's ends, 0 and 100: a twentieth of the range is 5.
    for (const auto& [typed, kept] : {std::pair{"98", 95.0}, {"2", 5.0}, {"96", 95.0}}) {
        dialogs.answer(typed);
        editor.typeValue(2);
        EXPECT_EQ(schemes.scale().mid(), kept) << typed;
    }
}

TEST_F(ScaleEditorTest, TypedValuesOfTheOuterPointersAreTakenAsTyped) {
    // The middle pointer is at 50 of data from 0 to 100.
    const struct {
        int pointer;
        const char* typed;
        double value;
    } cases[] = {
        {1, "70", 70},
        {1, "-20", -20},
        {3, "30", 30},
        {3, "140", 140},
    };
    // The cases run in order on one scheme: pointer 1 may pass the middle at 70 and pointer 3 may
    // fall below it at 30. Neither is clamped, and the middle stays at 50.
    for (const auto& c : cases) {
        dialogs.answer(c.typed);
        editor.typeValue(c.pointer);
        const auto& values = schemes.scale().values();
        EXPECT_EQ(values[static_cast<std::size_t>(c.pointer - 1)], c.value) << c.typed;
        // The label keeps the typed text, so -20 reads "-20".
        EXPECT_EQ(view().valueLabels[static_cast<std::size_t>(c.pointer - 1)], c.typed);
        EXPECT_EQ(values[1], 50) << c.typed;
    }
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(ScaleEditorTest, TheLegendNamesTheDataRangeAtItsEndsAndEachPointersValue) {
    show(120, 480);
    RecordingCanvas canvas(600, ScaleLegend::kHeight);
    // Data runs from 120 to 480 with the pointers on the default keywords, so the pointers resolve
    // to 120, 300 and 480.
    const LegendBar bar = ScaleLegend::draw(canvas, schemes.scale(), 120, 480, "fpm", 0);
    std::vector<std::pair<std::string, double>> texts;  // each text and its left edge
    for (const RecordingCanvas::Item& item : canvas.itemsOf(RecordingCanvas::Kind::Text)) {
        texts.emplace_back(item.text, item.x1);
    }
    ASSERT_GE(texts.size(), 6u);
    // The legend's texts come in order: the data minimum at the bar's left edge, the maximum in
    // the right half, the unit, then each pointer's value.
    EXPECT_EQ(texts[0], std::pair(std::string("min 120"), double(bar.x)));
    EXPECT_EQ(texts[1].first, "max 480");
    EXPECT_GT(texts[1].second, bar.x + bar.width / 2.0);
    EXPECT_EQ(texts[2].first, "fpm");
    const std::vector<std::string> values = {texts[3].first, texts[4].first, texts[5].first};
    EXPECT_EQ(values, (std::vector<std::string>{"120", "300", "480"}));
}

// In the pilot's units the panel shows and reads converted values, while the scale keeps its
// pointers in the delivered unit, as the ".sca" file holds them.
TEST_F(ScaleEditorTest, InMetricThePanelShowsAndReadsMetresPerSecond) {
    show(0, 600);
    // The units change only what is displayed; the definition's pointers stay in fpm.
    editor.setUnits(Units::metric());
    editor.refresh();
    EXPECT_EQ(view().unit, "m/s");
    EXPECT_EQ(view().minLabel, "0.0");
    EXPECT_EQ(view().maxLabel, "3.0");  // 600 fpm is 3.048 m/s
    EXPECT_EQ(view().valueLabels[0], "Min");

    // 2.5 m/s is 492.1 fpm, which is stored rounded to a whole 492.
    dialogs.answer("2.5");
    editor.typeValue(2);
    EXPECT_EQ(schemes.scale().definition().pointers[1], "492G");  // 2.5 m/s is 492.1 fpm
    EXPECT_EQ(view().valueLabels[1], "2.5");
    EXPECT_EQ(redraws, 1);
    // The same value typed again changes nothing.
    dialogs.answer("2.50");
    // "2.50" converts to the same held value, so no edit and no redraw follow.
    editor.typeValue(2);
    EXPECT_EQ(redraws, 1);

    // A drag stores the held value under the marker and shows it converted.
    editor.press(3);
    // 25 pixels left of the bar's end, on data from 0 to 600, is 600 - 75 = 525 fpm, shown as 2.7
    // m/s.
    editor.dragBy(-Layout::kBarWidth / 8.0);
    EXPECT_EQ(view().valueLabels[2], "2.7");  // 525 fpm
    editor.release();
    EXPECT_EQ(schemes.scale().definition().pointers[2], "525R");

    RecordingCanvas canvas(600, ScaleLegend::kHeight);
    // This form of draw takes the units, and every number it writes, pointer values included, is
    // converted.
    ScaleLegend::draw(canvas, schemes.scale(), 0, 600, 1, Units::metric(), 0);
    std::vector<std::string> texts;
    for (const RecordingCanvas::Item& item : canvas.itemsOf(RecordingCanvas::Kind::Text)) {
        texts.push_back(item.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"min 0.0", "max 3.0", "m/s", "0.0", "2.5", "2.7"}));
}

TEST_F(ScaleEditorTest, UnchangedAnswersLeaveTheSchemeAsItWas) {
    // Each answer below repeats what the scheme already holds: Min for pointer 1, an empty and
    // then a cancelled answer for pointer 3, blue for pointer 1, Linear in lower case, and the
    // existing description.
    dialogs.answer("Min");
    editor.typeValue(1);
    dialogs.answer("");
    editor.typeValue(3);
    dialogs.answer(std::nullopt);
    editor.typeValue(3);
    editor.startColorPick(1);
    EXPECT_TRUE(view().paletteVisible);
    editor.pickColor('B');
    EXPECT_FALSE(view().paletteVisible);
    dialogs.answer("linear");
    editor.editGradient(1);
    dialogs.answer("weak");
    editor.editDescription(1);

    EXPECT_EQ(schemes.currentScheme(), ScaleSchemes::kDefault);
    EXPECT_FALSE(schemes.schemeChanged());
    // No unsaved user scheme was created either.
    EXPECT_FALSE(schemes.unsavedUserExists());
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(ScaleEditorTest, ColoursGradientsAndDescriptionsAreEdits) {
    // A click 190 pixels along the bar opens the palette for the nearest pointer, pointer 3 at 200
    // rather than pointer 2 at 100.
    editor.clickBar(Layout::kBarLeft + 190);  // nearest to pointer 3
    EXPECT_EQ(view().palettePointer, 3);
    editor.pickColor('Y');
    EXPECT_EQ(schemes.scale().definition().pointers[2], "MaxY");
    EXPECT_EQ(schemes.view().caption, " Unsaved User Defined Color Scheme ");

    // "sideways" is not a gradient, so the prompt is shown again; "ccw" is then taken and stored
    // as CCW.
    dialogs.answer("sideways");
    dialogs.answer("ccw");
    editor.editGradient(2);
    EXPECT_EQ(view().gradients[1], "CCW");
    EXPECT_EQ(schemes.scale().hueTable(1).last, 1275);  // G to Y the long way round
    dialogs.answer("booming");
    editor.editDescription(3);
    EXPECT_EQ(view().descriptions[2], "booming");
    // Three edits, one each for colour, gradient and description, give three redraws.
    EXPECT_EQ(redraws, 3);
    EXPECT_TRUE(dialogs.allAnswersUsed());

    // Nothing was written: the map's scales are as they were until the user saves.
    EXPECT_EQ(*readWholeFile(dir / "Ridge.sca"), defaultsText());
}

TEST_F(ScaleEditorTest, TheBarIsWhiteWhereTheDataDoesNotReach) {
    // A pointer below the data minimum widens the bar's span to run from -100 to 100.
    dialogs.answer("-100");
    editor.typeValue(1);
    // Bar from -100 to 100: the data starts half way along.
    EXPECT_EQ(view().positions[0], 100);
    // Columns before the data starts are white; columns after it take the scale's colours.
    EXPECT_EQ(view().bar[0], kWhite);
    EXPECT_EQ(view().bar[99], kWhite);
    EXPECT_NE(view().bar[101], kWhite);
    EXPECT_NE(view().bar[199], kWhite);
}

TEST_F(ScaleEditorTest, AnEmptyDataRangeKeepsTheEditorFinite) {
    // Here the data minimum equals the maximum, and the positions must still come out finite over
    // the zero-width range.
    show(5, 5);
    for (double p : view().positions) {
        EXPECT_TRUE(std::isfinite(p));
    }
    editor.press(2);
    editor.dragBy(-30);
    editor.release();
    dialogs.answer("1");
    editor.typeValue(2);
    EXPECT_TRUE(std::isfinite(schemes.scale().mid()));
    // Drags and typed values on the empty range still leave the pointers in order.
    EXPECT_LE(schemes.scale().min(), schemes.scale().mid());
    EXPECT_LE(schemes.scale().mid(), schemes.scale().max());
    // Every column of the bar has a colour; none is left unset.
    for (const auto& column : view().bar) {
        EXPECT_TRUE(column.has_value());
    }
}

TEST_F(ScaleEditorTest, ShowingNeedsDataAndHidingOffersToSave) {
    // An empty data label means no data is shown, so toggle shows kNoDataMessage and keeps the
    // panel hidden.
    editor.setDataLabels(1, "", 0);
    editor.toggle();
    EXPECT_EQ(dialogs.messages().back(), ScaleEditor::kNoDataMessage);
    EXPECT_FALSE(view().visible);

    // For parameter 6 the second label is Direction; with an added parameter 2 it is that
    // parameter's name.
    editor.setDataLabels(6, "Wind Speed", 0);
    EXPECT_EQ(view().dataLabels[1], "Direction");
    editor.setDataLabels(1, "Thermal Strength", 2);
    EXPECT_EQ(view().dataLabels[1], "BL Top");
    editor.toggle();
    EXPECT_TRUE(view().visible);
    EXPECT_EQ(view().toggleCaption, "Hide Colors");

    editor.press(2);
    editor.dragBy(10);
    editor.release();
    // After an edit, hiding the panel asks whether to save; answering no hides it without saving.
    dialogs.answerYesNo(false);
    editor.toggle();
    EXPECT_FALSE(view().visible);
    EXPECT_EQ(view().toggleCaption, "Show Colors");
    EXPECT_EQ(dialogs.shown().back().text, schemes.schemeMessage());
    EXPECT_TRUE(schemes.schemeChanged());  // still offered when the parameter changes
}

TEST_F(ScaleEditorTest, TheMarkerUnderTheMouse) {
    // Two pixels below the top of the marker row, so the hit test reaches the markers.
    const double y = Layout::kMarkerTop + 2;
    EXPECT_EQ(editor.markerAt(Layout::kBarLeft + 100, y), 2);
    // 203 lies past the bar's right end yet still hits pointer 3's marker at 200, while 50 lies
    // between markers and hits none.
    EXPECT_EQ(editor.markerAt(Layout::kBarLeft + 203, y), 3);
    EXPECT_EQ(editor.markerAt(Layout::kBarLeft + 50, y), std::nullopt);
    // At the bar's top the point lies outside the marker row, so no marker is hit.
    EXPECT_EQ(editor.markerAt(Layout::kBarLeft + 100, Layout::kBarTop), std::nullopt);
}

TEST(UnitOfTitle, TakesTheBracketsAndRaisesMarkedText) {
    const std::pair<const char*, const char*> cases[] = {
        {"Thermal Updraft Velocity W* [fpm]", "fpm"},
        {"BL Top (TI=0) Height [x1000 ftMSL]", "x1000 ftMSL"},
        {"BL Max. Up/Down Motion [x10`S`-2`N`kt]", "x10\u207b\u00b2kt"},
        {"Surface Heating [w/m`S`2`N`]", "w/m\u00b2"},
        {"no unit", ""},
    };
    // The unit is the text inside the square brackets; `S` starts raised text and `N` ends it, and
    // the raised text becomes superscript characters.
    for (const auto& [title, unit] : cases) {
        EXPECT_EQ(unitOfTitle(title), unit) << title;
    }
}

// CIE lightness L* (0 black .. 100 white) of an sRGB colour.
double lightness(const Rgb& c) {
    // sRGB decoding of one channel into linear light.
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // Relative luminance from the linear channels, with the standard weights.
    const double y = 0.2126 * lin(c.red) + 0.7152 * lin(c.green) + 0.0722 * lin(c.blue);
    // CIE L* from luminance, with the linear branch for the darkest values below 216/24389.
    return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
}

TEST(ScalePresetsTest, OnlyTheAroundZeroParametersGetTheDivergingScale) {
    // Every parameter from 1 to kParameterCount is checked, so any parameter outside these three
    // must get a preset that is not diverging.
    for (int p = 1; p <= kParameterCount; ++p) {
        const bool aroundZero = p == Parameter::MaxBLConvergence ||
                                p == Parameter::CumulusPotential || p == Parameter::ODPotential;
        EXPECT_EQ(presetKindFor(p) == ScalePresetKind::Diverging, aroundZero) << "parameter " << p;
    }
}

TEST_F(ScaleEditorTest, TheColorBlindPresetIsSavedAsTheUserSchemeAndBrightensSteadily) {
    // The preset is written straight to Ridge.sca as the user scheme, which is why the scheme
    // reads as unchanged afterwards.
    editor.applyColorBlindPreset();
    EXPECT_EQ(schemes.currentScheme(), ScaleSchemes::kUser);
    EXPECT_FALSE(schemes.schemeChanged());
    EXPECT_EQ(view().caption, " User Defined Color Scheme ");
    const auto lines = readTextLines(dir.path() / "Ridge.sca");
    // The file still holds one row per parameter.
    ASSERT_TRUE(lines && lines->size() == 15u);
    const ScaleTable::Row row = splitScaleLine((*lines)[0]);
    EXPECT_EQ(row[ScaleTable::SavedScheme], "User Defined");
    EXPECT_EQ(row[ScaleTable::UserPointer1], "MinB");
    EXPECT_EQ(row[ScaleTable::UserPointer2], "MiddleM");
    EXPECT_EQ(row[ScaleTable::UserPointer3], "MaxY");
    EXPECT_EQ(row[ScaleTable::UserGradient12], "Linear");
    EXPECT_EQ(row[ScaleTable::UserDescription3], "strong");
    // Lightness rises along the bar (no step visibly darker than the one before), and the
    // middle of the bar lies near the middle of the lightness range: strength reads as
    // brightness whatever hues the eye tells apart.
    const auto& bar = view().bar;
    ASSERT_EQ(bar.size(), 200u);
    // A step may darken by at most 1 of L*.
    for (std::size_t x = 1; x < bar.size(); ++x) {
        ASSERT_TRUE(bar[x]);
        EXPECT_GE(lightness(*bar[x]) + 1.0, lightness(*bar[x - 1])) << "column " << x;
    }
    const double dark = lightness(*bar.front());
    const double light = lightness(*bar.back());
    // The two ends differ by more than 50 on L*'s scale of 0 to 100.
    EXPECT_GT(light - dark, 50);
    // Where column 100 falls between the darkest and lightest ends, as a fraction of the span.
    const double middle = (lightness(*bar[100]) - dark) / (light - dark);
    EXPECT_GT(middle, 0.35);
    EXPECT_LT(middle, 0.65);
    EXPECT_EQ(bar.front(), kBlue);
    EXPECT_EQ(schemes.colorOf(100), (Rgb{255, 255, 0}));
    EXPECT_GE(redraws, 1);
}

TEST_F(ScaleEditorTest, TheDivergingPresetIsWhiteAtZero) {
    // Switches to the around-zero parameter, with data from -80 to 300.
    schemes.setParameter(Parameter::MaxBLConvergence);
    schemes.prepareScale(-80, 300);
    editor.setDataLabels(Parameter::MaxBLConvergence, "Max BL Convergence", 0);
    editor.applyColorBlindPreset();
    // White falls exactly at zero, with blue at the data minimum and red at the maximum, though
    // the two ends lie at different distances from zero.
    EXPECT_EQ(schemes.colorOf(0), kWhite);
    EXPECT_EQ(schemes.colorOf(-80), kBlue);
    EXPECT_EQ(schemes.colorOf(300), (Rgb{255, 0, 0}));
    const auto lines = readTextLines(dir.path() / "Ridge.sca");
    ASSERT_TRUE(lines && lines->size() == 15u);
    // The eighth row holds this parameter's scheme, whose middle pointer is the fixed value 0 in
    // white.
    EXPECT_EQ(splitScaleLine((*lines)[7])[ScaleTable::UserPointer2], "0W");
}

}  // namespace
}  // namespace glidara
