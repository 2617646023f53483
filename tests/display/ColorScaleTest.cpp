/*
 * Tests ColorScale, which turns three pointer texts and two gradient names into values and colours
 * over a data range. Pointers are keywords that track the data, explicit numbers, or empty, each
 * with an optional colour letter. Once resolved, colorOf maps a value to a colour by blending
 * linearly or walking the hue circle between pointers; walkHue builds those walks as tables. The
 * pointer texts can be written back for saving.
 */
#include "display/ColorScale.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace glidara {
namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kMagenta{255, 0, 255};

// Resolves a scale from pointer and gradient texts against a data range, leaving the definition's
// third field empty.
ColorScale resolved(std::array<std::string, 3> pointers, std::array<std::string, 2> gradients,
                    double dataMin, double dataMax) {
    ColorScale scale;
    scale.resolve(ScaleDefinition{pointers, gradients, {}}, dataMin, dataMax);
    return scale;
}

// Linear search of a hue table's entries for an exact colour.
bool contains(const HueTable& table, const Rgb& color) {
    return std::find(table.entries.begin(), table.entries.end(), color) != table.entries.end();
}

TEST(ColorScale, KeywordPointersFollowTheData) {
    const ColorScale a = resolved({"MinB", "MiddleG", "MaxR"}, {"Linear", "Linear"}, 0, 10);
    // Min and Max take the data bounds and Middle their mean: (0 + 10) / 2 = 5.
    EXPECT_EQ(a.values(), (std::array<double, 3>{0, 5, 10}));
    EXPECT_EQ(a.colors(), (std::array<Rgb, 3>{kBlue, kGreen, kRed}));

    const ColorScale b = resolved({"MinB", "Middle", "MaxR"}, {"Linear", "Linear"}, 2, 4);
    EXPECT_DOUBLE_EQ(b.mid(), 3);
    EXPECT_DOUBLE_EQ(b.min(), 2);
    EXPECT_DOUBLE_EQ(b.max(), 4);
    EXPECT_EQ(b.colors()[1], kBlue);  // no letter: keeps the colour before it

    // Explicit numbers; the bar stretches to cover the data as well.
    const ColorScale c = resolved({"150Y", "400G", "700R"}, {"Linear", "Linear"}, 0, 900);
    EXPECT_EQ(c.values(), (std::array<double, 3>{150, 400, 700}));
    EXPECT_DOUBLE_EQ(c.barLow(), 0);
    EXPECT_DOUBLE_EQ(c.barHigh(), 900);

    // Empty pointer texts resolve to value 0 and black instead of falling back to the data range
    // of 3 to 8.
    const ColorScale empty = resolved({"", "", ""}, {"", ""}, 3, 8);
    EXPECT_EQ(empty.values(), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(empty.colors()[0], (Rgb{0, 0, 0}));
}

TEST(ColorScale, ColourAtThePointersAndBetween) {
    const ColorScale s = resolved({"0R", "MiddleG", "10B"}, {"Linear", "Linear"}, 0, 10);
    EXPECT_EQ(s.colorOf(0), kRed);
    // Values outside the pointers clamp to the end colours: -4 gives the first, 12 the last.
    EXPECT_EQ(s.colorOf(-4), kRed);
    EXPECT_EQ(s.colorOf(5), kGreen);  // the end of segment 1
    EXPECT_EQ(s.colorOf(10), kBlue);
    EXPECT_EQ(s.colorOf(12), kBlue);

    // The first segment blends from red at 0 to blue at 10, so 5 gets half of 255 in both red and
    // blue.
    const ColorScale rb = resolved({"0R", "10B", "20B"}, {"Linear", "Linear"}, 0, 20);
    EXPECT_EQ(rb.colorOf(5), (Rgb{128, 0, 128}));  // 127.5 rounds to even
}

TEST(ColorScale, HueWalks) {
    const auto cw = walkHue(kRed, kBlue, true);
    ASSERT_TRUE(cw);
    // Clockwise from red to blue passes magenta: two edges of 255 steps, last index 510, magenta
    // at 255.
    EXPECT_EQ(cw->last, 510);
    EXPECT_EQ(cw->entries[255], kMagenta);
    EXPECT_EQ(cw->entries[510], kBlue);

    const auto ccw = walkHue(kRed, kBlue, false);
    ASSERT_TRUE(ccw);
    // Counter-clockwise takes the long way through yellow, green and cyan: four edges, 4 * 255 =
    // 1020.
    EXPECT_EQ(ccw->last, 1020);
    for (const Rgb& corner : {Rgb{255, 255, 0}, kGreen, Rgb{0, 255, 255}}) {
        EXPECT_TRUE(contains(*ccw, corner));
    }
    EXPECT_FALSE(contains(*ccw, kMagenta));

    const auto round = walkHue(kRed, kRed, true);
    ASSERT_TRUE(round);
    // From red back to red is the whole circle, six edges or 1530 steps, and must still fit the
    // table's capacity.
    EXPECT_EQ(round->last, 1530);
    EXPECT_LE(round->entries.size(), static_cast<std::size_t>(HueTable::kCapacity));

    const auto toBlack = walkHue(kGreen, Rgb{0, 0, 0}, true);
    ASSERT_TRUE(toBlack);
    // A walk toward black has no steps, so its only entry is the start colour.
    EXPECT_EQ(toBlack->last, 0);

    // Black or white has no hue, so a walk from either, or toward white, yields nothing.
    EXPECT_FALSE(walkHue(Rgb{0, 0, 0}, kRed, true));
    EXPECT_FALSE(walkHue(Rgb{255, 255, 255}, kRed, true));
    EXPECT_FALSE(walkHue(kRed, Rgb{255, 255, 255}, false));
}

TEST(ColorScale, GradientsBetweenPointers) {
    const ColorScale cw = resolved({"0R", "10B", "20B"}, {"CW", "Linear"}, 0, 20);
    EXPECT_EQ(cw.hueTable(0).last, 510);
    EXPECT_EQ(cw.colorOf(5), kMagenta);  // floor(510 * 0.5) = 255

    // A walk that cannot reach its end blends linearly instead.
    const ColorScale white = resolved({"0W", "10R", "20B"}, {"CW", "Linear"}, 0, 20);
    // A clockwise walk from white is impossible, so the segment blends linearly: halfway from
    // white to red gives green and blue of 128.
    EXPECT_EQ(white.colorOf(5), (Rgb{255, 128, 128}));

    // Toward black the whole segment keeps the start colour.
    const ColorScale dark = resolved({"0G", "10K", "20K"}, {"CCW", "Linear"}, 0, 20);
    // The walk toward black is empty, so 7 in the 0 to 10 segment still gets green.
    EXPECT_EQ(dark.colorOf(7), kGreen);

    const ColorScale unknown = resolved({"0R", "10G", "20B"}, {"Spiral", "Linear"}, 0, 20);
    // An unknown gradient name gives no colour inside its segment, though the pointers themselves
    // keep their colours.
    EXPECT_FALSE(unknown.colorOf(5));
    EXPECT_EQ(unknown.colorOf(0), kRed);
    EXPECT_EQ(unknown.colorOf(20), kBlue);
    // The second segment is Linear: halfway from green to blue is 0, 128, 128.
    EXPECT_EQ(unknown.colorOf(15), (Rgb{0, 128, 128}));
}

TEST(ColorScale, TheUpperPointerGivesItsOwnColourUnderEveryGradient) {
    // A walk toward black holds its start colour all along the segment: only the pointer itself
    // is black.
    for (const char* gradient : {"CW", "CCW", "Linear"}) {
        const ColorScale s = resolved({"0R", "10G", "20K"}, {"Linear", gradient}, 0, 20);
        EXPECT_EQ(s.colorOf(20), (Rgb{0, 0, 0})) << gradient;
        EXPECT_EQ(s.colorOf(10), kGreen) << gradient;
    }
    const ColorScale walk = resolved({"0R", "10G", "20B"}, {"Linear", "CCW"}, 0, 20);
    // A counter-clockwise walk from green to blue still ends exactly on blue at the upper pointer.
    EXPECT_EQ(walk.colorOf(20), kBlue);
}

TEST(ColorScale, TheUpperKeywordMirrorsTheLowerHalfWidthAroundANumericMiddle) {
    // Middle 18 in data 0..20: the lower half is 18 wide, so Max reaches 18 + 0.15 * 18.
    const ColorScale s = resolved({"MinB", "18G", "MaxR"}, {"Linear", "Linear"}, 0, 20);
    EXPECT_DOUBLE_EQ(s.min(), 0);
    EXPECT_DOUBLE_EQ(s.mid(), 18);
    EXPECT_DOUBLE_EQ(s.max(), 18 + 0.15 * 18);
    EXPECT_DOUBLE_EQ(s.barHigh(), 18 + 0.15 * 18);
    // Never below the data: a middle low in the range leaves Max at the data maximum.
    const ColorScale low = resolved({"MinB", "4G", "MaxR"}, {"Linear", "Linear"}, 0, 20);
    EXPECT_DOUBLE_EQ(low.max(), 20);
    // Min mirrors the same way below a middle that lies under the data.
    const ColorScale under = resolved({"MinB", "-10G", "MaxR"}, {"Linear", "Linear"}, 0, 20);
    EXPECT_DOUBLE_EQ(under.min(), -10 - 0.15 * -10);
    EXPECT_DOUBLE_EQ(under.max(), 20);
}

TEST(ColorScale, PointerTextsForSaving) {
    // X is not a colour letter, so the third pointer keeps the previous colour, green, and is
    // saved as "MaxG".
    const ColorScale s = resolved({"MinB", "12.5G", "MaxX"}, {"Linear", "Linear"}, 0, 30);
    EXPECT_EQ(s.pointerText(0), "MinB");
    EXPECT_EQ(s.pointerText(1), "12.5G");
    EXPECT_EQ(s.pointerText(2), "MaxG");
    // A colour without a letter writes as an empty string.
    EXPECT_EQ(colorLetter(Rgb{1, 2, 3}), "");
    EXPECT_EQ(colorFromLetter('C'), (Rgb{0, 255, 255}));
    EXPECT_FALSE(colorFromLetter('x'));
    // packed puts red in the lowest byte, green in the next and blue above them.
    EXPECT_EQ((Rgb{1, 2, 3}).packed(), 1 + 2 * 256 + 3 * 65536);
}

}  // namespace
}  // namespace glidara
