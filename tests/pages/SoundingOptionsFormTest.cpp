/*
 * Drives the sounding options form with scripted dialog answers and checks both what it shows and
 * what it passes to its store callback. Each Form opens with default options and appends every
 * store call to stored. The vector's size therefore counts the saves, and its entries hold the
 * saved values.
 */
#include "pages/SoundingOptionsForm.h"

#include <gtest/gtest.h>

#include "common/ScriptedDialogs.h"

namespace glidara {
namespace {

const std::string kHoursPrompt =
    "How consecutive sounding hours do you want to load for viewing soundings for a whole day. "
    "(1-18)";
const std::string kStartPrompt =
    "What Zulu time do you want to start your day soundings at? (0-23)";

struct Form {
    Form() { form.open(SoundingOptions{}); }

    ScriptedDialogs dialogs;
    std::vector<SoundingOptions> stored;
    // Declared after dialogs and stored so that both exist before the form is built with a
    // reference to one and a callback that writes the other.
    SoundingOptionsForm form{dialogs, [this](const SoundingOptions& o) { stored.push_back(o); }};
};

TEST(SoundingOptionsForm, OpensShowingTheSettings) {
    const struct {
        const char* model;
        SoundSource source;
        const char* userText;
    } cases[] = {
        {"RUC2", SoundSource::RUC2, ""},
        {"MAPS", SoundSource::Maps, ""},
        {"RAOB", SoundSource::RAOB, ""},
        {"Maps", SoundSource::User, "Maps"},  // the names compare exactly
        {"NAM", SoundSource::User, "NAM"},
        {"", SoundSource::User, ""},
    };
    for (const auto& c : cases) {
        Form f;
        // The second value shows as the start text and the third as the hours text. Only the exact
        // names RUC2, MAPS and RAOB select an option; any other name becomes user text.
        f.form.open(SoundingOptions{c.model, 6, 9});
        const SoundingOptionsView& view = f.form.view();
        EXPECT_TRUE(view.visible);
        EXPECT_EQ(view.source, c.source) << c.model;
        EXPECT_EQ(view.userSource, c.userText) << c.model;
        EXPECT_EQ(view.hoursText, "9");
        EXPECT_EQ(view.startText, "6");
        EXPECT_TRUE(f.stored.empty()) << "filling the window changes nothing";
    }
}

TEST(SoundingOptionsForm, HoursAreAskedUntilTheyLieIn1To18) {
    Form f;
    // 25 is too big and none is not a number. 6.9 is stored as 6, so fractions are cut off, which
    // is why 0.9 falls below 1. Four prompts are shown and one value is stored.
    f.dialogs.answer("25");
    f.dialogs.answer("0.9");
    f.dialogs.answer("none");
    f.dialogs.answer("6.9");
    f.form.hoursClicked();
    EXPECT_TRUE(f.dialogs.allAnswersUsed());
    ASSERT_EQ(f.dialogs.shown().size(), 4u);
    for (const auto& shown : f.dialogs.shown()) {
        EXPECT_EQ(shown.text, kHoursPrompt);
        EXPECT_EQ(shown.defaultAnswer, "12");
    }
    ASSERT_EQ(f.stored.size(), 1u);
    EXPECT_EQ(f.stored[0].numHours, 6);
    EXPECT_EQ(f.form.view().hoursText, "6");

    // An empty answer or a cancel changes nothing.
    f.dialogs.answer("");
    f.form.hoursClicked();
    f.dialogs.answer(std::nullopt);
    f.form.hoursClicked();
    EXPECT_EQ(f.stored.size(), 1u);
    EXPECT_EQ(f.form.view().hoursText, "6");
}

TEST(SoundingOptionsForm, TheZuluStartIsAskedUntilItLiesIn0To23) {
    Form f;
    f.dialogs.answer("24");
    f.dialogs.answer("-1");
    f.dialogs.answer("0");
    f.form.startClicked();
    EXPECT_EQ(f.dialogs.texts(), std::vector<std::string>(3, kStartPrompt));
    ASSERT_EQ(f.stored.size(), 1u);
    EXPECT_EQ(f.stored[0].zStartHour, 0);
    // The hours keep their default of 12; only the start hour changes.
    EXPECT_EQ(f.stored[0].numHours, 12);
    EXPECT_EQ(f.form.view().startText, "0");
}

TEST(SoundingOptionsForm, TheSourceIsTheOptionOrTheUsersText) {
    Form f;
    f.form.chooseSource(SoundSource::RAOB);
    // While RAOB is chosen, the typed text is only kept for display. Choosing User later stores
    // that kept NAM, and each later edit stores the new text.
    f.form.userSourceEdited("NAM");  // not the chosen option: only shown
    f.form.chooseSource(SoundSource::Maps);
    f.form.chooseSource(SoundSource::User);
    f.form.userSourceEdited("NAM12");
    std::vector<std::string> models;
    for (const SoundingOptions& o : f.stored) {
        models.push_back(o.soundModel);
    }
    EXPECT_EQ(models, (std::vector<std::string>{"RAOB", "MAPS", "NAM", "NAM12"}));
    EXPECT_EQ(f.form.view().source, SoundSource::User);

    Form empty;
    empty.form.chooseSource(SoundSource::User);
    ASSERT_EQ(empty.stored.size(), 1u);
    EXPECT_EQ(empty.stored[0].soundModel, "");
    // Closing hides the form without storing anything.
    empty.form.close();
    EXPECT_FALSE(empty.form.view().visible);
}

}  // namespace
}  // namespace glidara
