/*
 * Tests of the colour-scale schemes kept per map. The fixture writes a defaults file of 15 rows
 * and a map file with two user-scheme rows into a temporary folder, loads the map's table and
 * hooks a redraw counter. Each test selects a row with setParameter and calls prepareScale before
 * reading the current scheme, caption, scale values or revert-command flags, because the depiction
 * is what picks the scheme. Scripted dialogs hand out queued answers in order and record what was
 * shown, so tests check both the file on disk and what the user was told.
 */
#include "display/ScaleSchemes.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"

namespace glidara {
namespace {

using test::TempFolder;

// A defaults file of 15 rows: row p has label "Label p" and pointers MinB/MiddleG/MaxR.
std::string defaultsText() {
    // Each row is tab-separated: a label, three texts, an empty field 4 for the saved scheme, then
    // pointers and links alternating from field 5. Lines end in CRLF, and a later test compares a
    // copied file byte for byte with this text.
    std::string text;
    for (int p = 1; p <= 15; ++p) {
        text += "Label " + std::to_string(p) +
                "\tweak\tgood\tstrong\t\tMinB\tLinear\tMiddleG\tCW\tMaxR\r\n";
    }
    return text;
}

// A map row with a saved user scheme.
std::string userRow(const std::string& savedScheme) {
    // Fields 0 to 3 hold the label and texts and field 4 the saved scheme name. Fields 5 to 9 hold
    // the default pointers and links, 10 to 14 the user pointers 100Y/300G/600R with their links,
    // and 15 to 17 three user value texts.
    return "Mine\td1\td2\td3\t" + savedScheme +
           "\tMinB\tLinear\tMiddleG\tLinear\tMaxR\t100Y\tLinear\t300G\tLinear\t600R\tu1\tu2\tu3";
}

struct ScaleSchemesTest : ::testing::Test {
    ScaleSchemesTest() {
        dir.write("default scales.sca", defaultsText());
        // Row 1 is saved as User Defined, while row 2 has user pointers but an empty saved name;
        // the redraw counter is hooked only after loading, so counts start from each test's own
        // calls.
        dir.write("Ridge.sca", userRow("User Defined") + "\r\n" + userRow("") + "\r\n");
        dir.write("Valley.sca", userRow("") + "\r\n");
        schemes.loadScaleTable(dir.path(), "Ridge");
        schemes.setRedraw([this] { ++redraws; });
    }

    TempFolder dir;
    ScriptedDialogs dialogs;
    // Declared after dialogs because members initialise in declaration order, and ScaleSchemes
    // must receive an already constructed dialogs object.
    ScaleSchemes schemes{dialogs};
    int redraws = 0;
};

TEST_F(ScaleSchemesTest, TheFirstDepictionChoosesTheSavedScheme) {
    // Row 1 names User Defined in field 4, so its user pointers give the values 100, 300 and 600
    // from fields 10, 12 and 14.
    schemes.setParameter(1);
    schemes.prepareScale(0, 800);
    EXPECT_EQ(schemes.currentScheme(), "User Defined");
    EXPECT_EQ(schemes.view().caption, " User Defined Color Scheme ");
    EXPECT_EQ(schemes.scale().values(), (std::array<double, 3>{100, 300, 600}));
    EXPECT_TRUE(schemes.schemeSaved());
    EXPECT_TRUE(schemes.view().revertToDefaultEnabled);
    EXPECT_FALSE(schemes.view().revertToSavedUserEnabled);

    // Row 2 holds a user scheme but was last saved to use the default.
    schemes.setParameter(2);
    // With field 4 empty the default is chosen even though user pointers exist, so the saved user
    // scheme is offered as a revert target; nothing was edited, so there is no unsaved scheme to
    // return to.
    schemes.prepareScale(0, 10);
    EXPECT_EQ(schemes.currentScheme(), "Dr Tarvels Default");
    EXPECT_EQ(schemes.view().caption,
              " Dr. Tarvels Default Color Scheme (Please adjust pointers to suit)");
    EXPECT_FALSE(schemes.view().revertToDefaultEnabled);
    EXPECT_TRUE(schemes.view().revertToSavedUserEnabled);
    EXPECT_FALSE(schemes.view().revertToUnsavedEnabled);
}

TEST_F(ScaleSchemesTest, SaveuserFollowsDepictedAndCurrentScheme) {
    // Depicted user, current default: the table records the default as the one to use.
    schemes.setParameter(1);
    schemes.prepareScale(0, 800);
    // Reverting leaves the depicted scheme as the user scheme while the current one becomes the
    // default, which is the mismatch saveUserScheme writes out below.
    schemes.revertToDefault();
    EXPECT_EQ(dialogs.messages().size(), 1u);  // the advice for parameter 1
    EXPECT_TRUE(schemes.schemeChanged());
    schemes.saveUserScheme();
    auto lines = readTextLines(dir / "Ridge.sca");
    ASSERT_EQ(lines->size(), 15u);
    EXPECT_EQ(splitScaleLine((*lines)[0])[4], "Dr Tarvels Default");
    EXPECT_EQ(splitScaleLine((*lines)[0])[10], "100Y");  // the user scheme stays stored
    EXPECT_EQ(splitScaleLine((*lines)[0])[5], "MinB");   // the default row was reloaded
    EXPECT_EQ(splitScaleLine((*lines)[0])[8], "CW");

    // Current unsaved: stored as the user scheme with keyword and value texts.
    schemes.applyEdit(
        ScaleDefinition{{"MinB", "250Y", "MaxR"}, {"Linear ", "CW"}, {" a ", "b", "c"}});
    EXPECT_EQ(schemes.currentScheme(), "Unsaved User Defined");
    EXPECT_EQ(schemes.view().caption, " Unsaved User Defined Color Scheme ");
    EXPECT_TRUE(schemes.unsavedUserExists());
    schemes.saveUserScheme();
    lines = readTextLines(dir / "Ridge.sca");
    const auto row = splitScaleLine((*lines)[0]);
    EXPECT_EQ(row[4], "User Defined");
    // Link and value texts are stored trimmed, so "Linear " and " a " come back as Linear and a,
    // and fields 10 onward hold pointers and links alternating, then the values.
    EXPECT_EQ(std::vector<std::string>(row.begin() + 10, row.end()),
              (std::vector<std::string>{"MinB", "Linear", "250Y", "CW", "MaxR", "a", "b", "c"}));
    EXPECT_EQ(schemes.depictedScheme(), "User Defined");
    EXPECT_FALSE(schemes.unsavedUserExists());

    // Same depicted and current scheme: nothing to save.
    std::filesystem::remove(dir / "Ridge.sca");
    // The file is removed first so that any write would show; after the save above, the depicted
    // and current schemes agree and no file may appear.
    schemes.saveUserScheme();
    EXPECT_FALSE(std::filesystem::exists(dir / "Ridge.sca"));
}

TEST_F(ScaleSchemesTest, OktoclearOffersToSaveAChangedScheme) {
    schemes.setParameter(3);
    schemes.prepareScale(0, 10);
    // Row 3 is a plain default row, so any applied edit makes the current scheme differ from the
    // depicted default.
    schemes.applyEdit(ScaleDefinition{{"1R", "2G", "3B"}, {"Linear", "Linear"}, {}});
    // Answering no still settles the question: schemeChanged turns false and a second offer shows
    // no further dialog, yet offerToSaveScheme returns true both times.
    dialogs.answerYesNo(false);
    EXPECT_TRUE(schemes.offerToSaveScheme());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              "The Color Scheme on the map used for Critical Height ( Unsaved User Defined ) is "
              "now different from the Dr Tarvels Default Color Scheme that was being used for "
              "this Blipmap parameter when the current data was originally depicted on this "
              "map.\r\rWould you like to save this Unsaved User Defined Color Scheme as the Color "
              "Scheme to use in representing this parameter at this location?\rDr Tarvels "
              "Default Color Scheme will still be available.");
    EXPECT_FALSE(schemes.schemeChanged());
    EXPECT_TRUE(schemes.offerToSaveScheme());  // settled: not asked again
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(ScaleSchemesTest, ABlankRowIsRefilledFromTheDefaultsInMemoryOnly) {
    const std::string file = dir.read("Ridge.sca");
    schemes.setParameter(5);  // the map's file has no line 5: its pointers resolve to 0
    // The blank row is filled in memory from the defaults file. With pointers MinB/MiddleG/MaxR
    // and the arguments 1 and 9, the middle comes out as 5.
    schemes.prepareScale(1, 9);
    EXPECT_EQ(schemes.table().rows[5][0], "Label 5");
    EXPECT_EQ(schemes.table().rows[5][5], "MinB");
    EXPECT_DOUBLE_EQ(schemes.scale().mid(), 5);
    EXPECT_GT(redraws, 0);
    // Drawing never writes the map's file; saving a scheme writes the refilled row with it.
    EXPECT_EQ(dir.read("Ridge.sca"), file);
    // saveScaleTable writes the whole table, so the refilled row reaches the disk only here.
    ASSERT_TRUE(schemes.saveScaleTable().ok());
    const auto lines = readTextLines(dir / "Ridge.sca");
    // Table rows are indexed by parameter from 1, while file lines are 0-based, so row 5 is
    // lines[4].
    EXPECT_EQ(splitScaleLine((*lines)[4])[5], "MinB");
}

TEST_F(ScaleSchemesTest, ADamagedFileIsToldByNameAndLineAndDrawnWithTheDefaults) {
    const struct {
        const char* what;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"binary", std::string("\x00\x13\x7f\xff\tB\tC\r\n\x01\x02", 12), "line 1 and 1 more"},
        {"too few fields", userRow("User Defined") + "\r\nLabel\tweak\r\n", "line 2;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture and dialogs are shared across cases, so messages are cleared each time for
        // the count of exactly one to hold.
        dialogs.clear();
        dir.write("Bad.sca", c.bytes);
        // Each damaged file yields one message naming the file in quotes and the offending line.
        // Row 2 is then taken from the defaults, and the file's bytes stay untouched.
        schemes.loadScaleTable(dir.path(), "Bad");
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_NE(dialogs.messages()[0].find("\"Bad.sca\""), std::string::npos);
        EXPECT_NE(dialogs.messages()[0].find(c.line), std::string::npos) << dialogs.messages()[0];
        schemes.setParameter(2);
        schemes.prepareScale(1, 9);
        EXPECT_EQ(schemes.table().rows[2][0], "Label 2");
        EXPECT_DOUBLE_EQ(schemes.scale().mid(), 5);
        EXPECT_EQ(dir.read("Bad.sca"), c.bytes);
    }
    // A map without scales of its own is no news, and gets no file by being drawn.
    dialogs.clear();
    // A map with no file of its own raises no message on loading, and drawing it must not create
    // one.
    schemes.loadScaleTable(dir.path(), "None");
    schemes.setParameter(1);
    schemes.prepareScale(1, 9);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "None.sca"));
}

TEST_F(ScaleSchemesTest, MissingDefaultsLeaveTheRowAndSayWhy) {
    std::filesystem::remove(dir / "default scales.sca");
    schemes.setParameter(1);
    const auto before = schemes.table().rows[1];
    // With the defaults file gone, loadDefaultRow returns false, leaves row 1 exactly as loaded
    // and reports one message naming the defaults file.
    EXPECT_FALSE(schemes.loadDefaultRow());
    EXPECT_EQ(schemes.table().rows[1], before);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].find("default scales.sca"), std::string::npos);
}

TEST_F(ScaleSchemesTest, CopyFromAnotherMapOrTheDefaults) {
    schemes.setParameter(1);
    schemes.prepareScale(0, 800);
    // Answers are queued in order: an unknown map, a name with a path, then a padded name that is
    // trimmed and confirmed. texts()[1] and texts()[3] are the replies shown after the first two
    // answers.
    dialogs.answer("Nowhere");
    dialogs.answer("../Valley");
    dialogs.answer(" Valley ");
    dialogs.answerYesNo(true);
    schemes.copyFromOtherMap();
    EXPECT_EQ(dialogs.texts()[1], "No map file by the name of Nowhere");
    EXPECT_NE(dialogs.texts()[3].find("cannot contain"), std::string::npos);
    EXPECT_EQ(dialogs.texts().back(),
              "Are you sure to use the color scales of all parameters from the map Valley for "
              "this map?");
    // Copying replaces the map's file with Valley's bytes, whose row 1 saves no scheme, so the
    // default becomes current.
    EXPECT_EQ(dir.read("Ridge.sca"), userRow("") + "\r\n");
    EXPECT_EQ(schemes.currentScheme(), "Dr Tarvels Default");

    dialogs.clear();
    // A lower-case, partial answer selects the defaults file, whose 15 rows replace the map's
    // table both on disk and in memory.
    dialogs.answer("dr tarvel");
    dialogs.answerYesNo(true);
    schemes.copyFromOtherMap();
    EXPECT_EQ(dir.read("Ridge.sca"), defaultsText());
    EXPECT_EQ(schemes.table().rows[15][0], "Label 15");

    // The map's own scales are never copied over themselves.
    dialogs.clear();
    // The map's own name, in any case, is refused before any confirmation, so the single queued
    // answer is the only one used.
    dialogs.answer("ridge");
    schemes.copyFromOtherMap();
    EXPECT_EQ(dir.read("Ridge.sca"), defaultsText());
    EXPECT_TRUE(dialogs.allAnswersUsed());

    // A cancelled prompt ends the command at once.
    dialogs.answer(std::nullopt);
    schemes.copyFromOtherMap();
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(ScaleSchemesTest, RevertCommandsMoveBetweenSchemes) {
    // Rewriting the file as a single saved row and reloading gives row 1 a saved user scheme to
    // move between.
    dir.write("Ridge.sca", userRow("User Defined") + "\r\n");
    schemes.loadScaleTable(dir.path(), "Ridge");
    schemes.setParameter(1);
    schemes.prepareScale(0, 800);
    schemes.applyEdit(ScaleDefinition{{"1R", "2G", "3B"}, {"Linear", "Linear"}, {}});
    EXPECT_TRUE(schemes.schemeChanged());

    // Reverting to the saved scheme keeps the edit aside, so revertToUnsaved can bring back the
    // values 1, 2 and 3 from the pointers 1R/2G/3B; each move redraws.
    schemes.revertToSavedUser();
    EXPECT_EQ(schemes.currentScheme(), "User Defined");
    EXPECT_FALSE(schemes.schemeChanged());
    EXPECT_TRUE(schemes.view().revertToUnsavedEnabled);

    schemes.revertToUnsaved();
    EXPECT_EQ(schemes.scale().values(), (std::array<double, 3>{1, 2, 3}));
    EXPECT_FALSE(schemes.view().revertToUnsavedEnabled);
    EXPECT_TRUE(schemes.view().revertToSavedUserEnabled);
    EXPECT_GE(redraws, 2);
}

}  // namespace
}  // namespace glidara
