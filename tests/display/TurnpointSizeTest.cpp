/*
 * Checks askTurnpointSize, which asks in turn for turnpoint diameter, number font size, ring
 * spacing and ring width. Each question offers the current MapDefinition value as its default,
 * while its text names the stock default, and each accepted answer is written into the definition.
 * A negative answer, or a font size of zero, gets a message and the same question again. An empty
 * answer or a cancel stops at that question and keeps the later values, and the result says
 * whether anything changed.
 */
#include "display/TurnpointSize.h"

#include <gtest/gtest.h>

#include "common/ScriptedDialogs.h"
#include "maps/MapDefinition.h"

namespace glidara {
namespace {

MapDefinition sampleSettings() {
    MapDefinition def;
    def.turnpointDiameter = 1.25f;
    def.turnpointFontSize = 6.5f;
    def.ringSpacing = 20;
    def.ringLineWidth = 1;
    return def;
}

TEST(TurnpointSize, FourQuestionsOfferingTheCurrentValues) {
    MapDefinition def = sampleSettings();
    // Differs from the stock 1.25, so the offered default can be told apart from the one named in
    // the text.
    def.turnpointDiameter = 2;
    ScriptedDialogs dialogs;
    for (const char* answer : {"1.5", "8", "10", "2.5"}) {
        dialogs.answer(answer);
    }
    EXPECT_TRUE(askTurnpointSize(def, dialogs));
    const auto& shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "What diameter should the turnpoints be? (miles) (default = 1.25)");
    EXPECT_EQ(shown[0].defaultAnswer, "2");
    EXPECT_EQ(shown[1].text, "What font size for turnpoint numbers? (default = 6.5)");
    EXPECT_EQ(shown[1].defaultAnswer, "6.5");
    EXPECT_EQ(shown[2].text, "What ring spacing about home turnpoint (miles) (default = 20)");
    EXPECT_EQ(shown[2].defaultAnswer, "20");
    EXPECT_EQ(shown[3].text, "What draw width for rings (pixels) (default = 1)");
    EXPECT_EQ(shown[3].defaultAnswer, "1");
    EXPECT_EQ(def.turnpointDiameter, 1.5f);
    EXPECT_EQ(def.turnpointFontSize, 8.0f);
    EXPECT_EQ(def.ringSpacing, 10.0f);
    EXPECT_EQ(def.ringLineWidth, 2);  // a whole number, halves to even
}

TEST(TurnpointSize, EmptyAnswersAndRefusedValues) {
    // Zero is accepted for diameter, spacing and width, but not for font size; a refused value is
    // asked again before moving on.
    const struct {
        std::vector<std::optional<std::string>> answers;
        bool changed;
        float diameter, fontSize, spacing;
        int width;
        std::vector<std::string> messages;
    } cases[] = {
        {{""}, false, 1.25f, 6.5f, 20, 1, {}},
        {{std::nullopt}, false, 1.25f, 6.5f, 20, 1, {}},
        {{"-1", ""}, false, 1.25f, 6.5f, 20, 1, {"Value must be greater than or equal to 0"}},
        {{"-1", "3", ""}, true, 3, 6.5f, 20, 1, {"Value must be greater than or equal to 0"}},
        {{"0", "7", "0", "0"}, true, 0, 7, 0, 0, {}},
        // A font size of 0 would read back as a definition from before these settings.
        {{"1", "0", "7", ""}, true, 1, 7, 20, 1, {"Value must be greater than 0"}},
        {{"1", "8", "-20", "30", std::nullopt},
         true,
         1,
         8,
         30,
         1,
         {"Value must be greater than or equal to 0"}},
    };
    for (const auto& c : cases) {
        MapDefinition def = sampleSettings();
        ScriptedDialogs dialogs;
        for (const auto& answer : c.answers) {
            dialogs.answer(answer);
        }
        // Labels failures by the first answer, or "cancel" when it is none.
        const std::string row = c.answers.front().value_or("cancel");
        EXPECT_EQ(askTurnpointSize(def, dialogs), c.changed) << row;
        EXPECT_EQ(def.turnpointDiameter, c.diameter) << row;
        EXPECT_EQ(def.turnpointFontSize, c.fontSize) << row;
        EXPECT_EQ(def.ringSpacing, c.spacing) << row;
        EXPECT_EQ(def.ringLineWidth, c.width) << row;
        EXPECT_EQ(dialogs.messages(), c.messages) << row;
        // Every scripted answer must be taken, so a stop one question early would show here.
        EXPECT_TRUE(dialogs.allAnswersUsed()) << row;
    }
}

}  // namespace
}  // namespace glidara
