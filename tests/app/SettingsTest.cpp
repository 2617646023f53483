/*
 * Checks how settings reach and leave program.ini. saveSettings and formatSettings write thirteen
 * fixed CRLF lines, followed by optional window, unit and publish-folder lines. applySettingsLine
 * reads one line at a time and brings each number into its range. loadSettings fills defaults,
 * picks a map and asks for the account on a first run. changeAccount, storedAccountProblem and
 * withAccount refuse account text that is too long or holds a comment mark or line break, and
 * KeptSettings merges a save with changes another writer made since it last read the file; each
 * test works in its own TempFolder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "FileSizeLimit.h"
#include "TempFolder.h"
#include "app/SettingsFile.h"
#include "common/Clock.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"

namespace glidara {
namespace {

using test::TempFolder;
using Kind = ScriptedDialogs::Kind;

// Fixed clock passed to every loadSettings call, so the current date a first run fills in is known
// in advance; the first-run test expects it in yymmdd form.
const FixedClock kClock(DateTime{2004, 3, 30, 10, 0, 0});

// Gives each of the thirteen fixed fields a value and leaves window, units and publish folder
// unset, so formatSettings writes exactly thirteen lines for it, as the units test checks.
Settings sampleSettings() {
    Settings s;
    s.currentMap = "Mifflin";
    s.currentDate = "040330";
    s.currentParameter = 11;
    s.currentTime = 21;
    s.minutesBefore = 45;
    s.scaleFactor = 150;
    s.autoR = -1;
    s.autoMin = 10;
    s.userid = "pilot";
    s.password = "s3cret";
    s.soundModel = "MAPS";
    s.zStartHour = 14;
    s.numHours = 6;
    return s;
}

// Compares through formatSettings, so two settings match when they would write the same lines; a
// field formatSettings leaves out is not compared.
void expectSame(const Settings& a, const Settings& b) {
    EXPECT_EQ(formatSettings(a), formatSettings(b));
}

// The expected text fixes the key order, the spaces around each equals sign, the CRLF ending of
// every line and the trailing ' comments on the first four keys, so any change to these fails
// here.
TEST(SettingsFile, WritesThirteenFixedLinesOwnerOnly) {
    TempFolder dir;
    ASSERT_TRUE(saveSettings(dir.path(), sampleSettings()).ok());
    EXPECT_EQ(dir.read("program.ini"),
              "Current Map = Mifflin   'map file name .bmp file without extension\r\n"
              "Current Date = 040330   'date in yymmdd\r\n"
              "Current Parameter = 11   ' 1 to 15\r\n"
              "Current Time = 21   ' 0 to 23 zulu\r\n"
              "MinutesBefore = 45\r\n"
              "ScaleFactor = 150\r\n"
              "AutoR = -1\r\n"
              "AutoMin = 10\r\n"
              "Userid = pilot\r\n"
              "Password = s3cret\r\n"
              "SoundModel = MAPS\r\n"
              "ZStartHour = 14\r\n"
              "NumHours = 6\r\n");
    // Masking with 0777 drops the file-type bits and keeps only permissions; 0600 means read and
    // write for the owner and nothing for group or others, which matters because the file holds
    // the password.
    struct stat info {};
    ASSERT_EQ(::stat((dir / "program.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A file with both account fields filled loads without a single prompt, so shown() must stay
// empty.
TEST(SettingsFile, RoundTripsWithoutPrompts) {
    TempFolder dir;
    ASSERT_TRUE(saveSettings(dir.path(), sampleSettings()).ok());
    ScriptedDialogs dialogs;
    Settings loaded;
    EXPECT_EQ(loadSettings(dir.path(), loaded, dialogs, kClock), LoadSettingsResult::Loaded);
    expectSame(loaded, sampleSettings());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(SettingsFile, TheMainWindowsPlaceFollowsTheFixedLines) {
    TempFolder dir;
    Settings placed = sampleSettings();
    placed.window = WindowPlace{40, -30, 1100, 750};
    ASSERT_TRUE(saveSettings(dir.path(), placed).ok());
    const auto lines = readTextLines(dir / "program.ini");
    // The window line is the fourteenth, after the thirteen fixed lines, and its trailing '
    // comment does not stop it from reading back as the same place.
    ASSERT_TRUE(lines && lines->size() == 14u);
    EXPECT_EQ(lines->back(),
              "Window = 40,-30,1100,750   'main window left, top, width, height in pixels");
    ScriptedDialogs dialogs;
    Settings loaded;
    EXPECT_EQ(loadSettings(dir.path(), loaded, dialogs, kClock), LoadSettingsResult::Loaded);
    expectSame(loaded, placed);

    // Each row is a hand-written Window line and the place it must read as: a width of 3 and
    // height of 4 are raised to 200 and 150, -99999 and 99999 are held to -20000 and 20000, and
    // three numbers, an empty field or no numbers leave window unset instead of half-filled.
    const struct {
        const char* line;
        std::optional<WindowPlace> place;
    } rows[] = {
        {"Window = 1,2,3,4", WindowPlace{1, 2, 200, 150}},
        {"Window = -99999,5,99999,800", WindowPlace{-20000, 5, 20000, 800}},
        {"Window = 1,2,3", std::nullopt},
        {"Window = 1,,3,4", std::nullopt},
        {"Window = ", std::nullopt},
    };
    for (const auto& row : rows) {
        Settings read;
        // A fresh Settings has no window, so has_value() after the call shows only what this one
        // line did.
        applySettingsLine(read, row.line);
        ASSERT_EQ(read.window.has_value(), row.place.has_value()) << row.line;
        if (row.place) {
            EXPECT_EQ(read.window->left, row.place->left) << row.line;
            EXPECT_EQ(read.window->top, row.place->top) << row.line;
            EXPECT_EQ(read.window->width, row.place->width) << row.line;
            EXPECT_EQ(read.window->height, row.place->height) << row.line;
        }
    }
}

// An older file has no unit keys and reads "As delivered"; the keys are written only for other
// units, and a unit the program does not know reads as the delivered one.
TEST(SettingsFile, ThePilotsUnitsAreKeptUnderTheirOwnKeys) {
    TempFolder dir;
    Settings metric = sampleSettings();
    // When the units differ from the delivered ones, five unit lines follow the thirteen fixed
    // ones, eighteen in all.
    metric.units = Units::metricKnots();
    metric.units.temperature = Unit::Fahrenheit;
    const auto lines = formatSettings(metric);
    ASSERT_EQ(lines.size(), 18u);
    // Elements thirteen to seventeen hold the unit keys in the fixed order vertical speed, height,
    // speed, distance, temperature, each value a short unit symbol.
    const std::vector<std::string> unitLines(lines.begin() + 13, lines.end());
    EXPECT_EQ(unitLines, (std::vector<std::string>{"VerticalSpeedUnit = kt", "HeightUnit = m",
                                                   "SpeedUnit = kt", "DistanceUnit = km",
                                                   "TemperatureUnit = F"}));
    ASSERT_TRUE(saveSettings(dir.path(), metric).ok());
    // readUnitsSetting reads just the units from the folder's program.ini, with no prompts or
    // clock, and must agree with what loadSettings puts in units.
    EXPECT_EQ(readUnitsSetting(dir.path()), metric.units);
    Settings read;
    ScriptedDialogs dialogs;
    ASSERT_EQ(loadSettings(dir.path(), read, dialogs, kClock), LoadSettingsResult::Loaded);
    EXPECT_EQ(read.units, metric.units);

    EXPECT_EQ(formatSettings(sampleSettings()).size(), 13u);
    ASSERT_TRUE(saveSettings(dir.path(), sampleSettings()).ok());
    EXPECT_EQ(readUnitsSetting(dir.path()), Units::asDelivered());
    // A folder with no program.ini gives the delivered units rather than an error.
    EXPECT_EQ(readUnitsSetting(dir.path() / "nowhere"), Units::asDelivered());

    // Each value is read for its own key: m/s is a vertical speed, so it stands; furlong, m as a
    // speed and an empty temperature are not known there and read as the delivered Feet, Knots and
    // Fahrenheit; NM is read once its ' comment is cut.
    Settings odd;
    for (const char* line : {"VerticalSpeedUnit = m/s", "HeightUnit = furlong", "SpeedUnit = m",
                             "DistanceUnit = NM   'comment", "TemperatureUnit ="}) {
        applySettingsLine(odd, line);
    }
    EXPECT_EQ(odd.units, (Units{Unit::MetresPerSecond, Unit::Feet, Unit::Knots, Unit::NauticalMiles,
                                Unit::Fahrenheit}));
}

TEST(SettingsFile, ThePublishFolderIsKeptWholeAfterTheFixedLines) {
    TempFolder dir;
    Settings kept = sampleSettings();
    // The value holds a space and an apostrophe; the apostrophe cuts other keys, yet the publish
    // folder must come back whole up to the line end.
    kept.publishFolder = "/srv/club's forecast";
    ASSERT_TRUE(saveSettings(dir.path(), kept).ok());
    const auto lines = readTextLines(dir / "program.ini");
    ASSERT_TRUE(lines && lines->size() == 14u);
    EXPECT_EQ(lines->back(), "Publish Folder = /srv/club's forecast");
    ScriptedDialogs dialogs;
    Settings loaded;
    EXPECT_EQ(loadSettings(dir.path(), loaded, dialogs, kClock), LoadSettingsResult::Loaded);
    EXPECT_EQ(loaded.publishFolder, kept.publishFolder);
}

// Lines are applied one after another to the same Settings, so for a repeated key the last one
// stands, as Current Parameter 4 then 6 gives 6.
TEST(SettingsFile, ReadsHandWrittenLines) {
    Settings s;
    for (const char* line :
         {"AutoMin=7", "Current Map = My'Map   'comment", "no equals sign", "currenttime = 5",
          "Unknown = 3", "Current Time = 18   ' 0 to 23 zulu", "MinutesBefore = abc",
          "ScaleFactor = 2.5", "ZStartHour = 3.5", "NumHours = 99999", "Current Parameter = 4",
          "Current Parameter = 6", "Password =  pw  'x", "SoundModel ="}) {
        applySettingsLine(s, line);
    }
    EXPECT_EQ(s.autoMin, 7);
    // My'Map is cut at the apostrophe, which starts a comment even with no space before it.
    EXPECT_EQ(s.currentMap, "My");
    EXPECT_EQ(s.currentTime, 18);
    // A value with no digits reads as 0.
    EXPECT_EQ(s.minutesBefore, 0);
    // 2.5 gives 2 and 3.5 gives 4: in both cases shown a half goes to the even neighbour.
    EXPECT_EQ(s.scaleFactor, 2);
    EXPECT_EQ(s.zStartHour, 4);
    EXPECT_EQ(s.numHours, 24);  // brought into its range
    EXPECT_EQ(s.currentParameter, 6);
    // Spaces around the password are trimmed and its ' comment dropped.
    EXPECT_EQ(s.password, "pw");
    // applySettingsLine leaves an empty sound model as read; loadSettings replaces it, as the
    // repair test shows.
    EXPECT_EQ(s.soundModel, "");
}

// MinutesBefore takes the size of a negative number (-45 gives 45) and is held to 1440, which
// -2147483648, -1e12 and 1e300 all reach; Current Parameter runs 1 to 15, Current Time 0 to 23,
// AutoR -1 to 0 and AutoMin 1 to 120.
TEST(SettingsFile, EveryNumberIsBroughtIntoItsRange) {
    const struct {
        const char* line;
        // A pointer to member lets one loop check each int field with the same code.
        int Settings::*field;
        int expected;
    } ints[] = {
        {"MinutesBefore = -2147483648", &Settings::minutesBefore, 1440},
        {"MinutesBefore = -1e12", &Settings::minutesBefore, 1440},
        {"MinutesBefore = 1e300", &Settings::minutesBefore, 1440},
        {"MinutesBefore = -45", &Settings::minutesBefore, 45},
        {"MinutesBefore = 90", &Settings::minutesBefore, 90},
        {"Current Parameter = 0", &Settings::currentParameter, 1},
        {"Current Parameter = 99", &Settings::currentParameter, 15},
        {"Current Time = -1", &Settings::currentTime, 0},
        {"Current Time = 2147483647", &Settings::currentTime, 23},
        {"AutoR = -7", &Settings::autoR, -1},
        {"AutoR = 3", &Settings::autoR, 0},
        {"AutoMin = 0", &Settings::autoMin, 1},
        {"AutoMin = 1e9", &Settings::autoMin, 120},
    };
    for (const auto& c : ints) {
        Settings s;
        applySettingsLine(s, c.line);
        EXPECT_EQ(s.*c.field, c.expected) << c.line;
    }
    const struct {
        const char* line;
        // The int16_t fields need their own table because a pointer to an int16_t member has
        // another type; ScaleFactor runs 0 to 200, ZStartHour 0 to 23 and NumHours starts at 1.
        std::int16_t Settings::*field;
        int expected;
    } shorts[] = {
        {"ScaleFactor = -5", &Settings::scaleFactor, 0},
        {"ScaleFactor = 40000", &Settings::scaleFactor, 200},
        {"ZStartHour = -1e12", &Settings::zStartHour, 0},
        {"ZStartHour = 24", &Settings::zStartHour, 23},
        {"NumHours = 0", &Settings::numHours, 1},
    };
    for (const auto& c : shorts) {
        Settings s;
        applySettingsLine(s, c.line);
        EXPECT_EQ(s.*c.field, c.expected) << c.line;
    }
}

TEST(SettingsFile, ASaveThatFailsHalfwayLeavesTheFileBefore) {
    TempFolder dir;
    ASSERT_TRUE(saveSettings(dir.path(), sampleSettings()).ok());
    const std::string before = dir.read("program.ini");
    Settings changed = sampleSettings();
    changed.currentMap = "Elsewhere";
    {
        // While the FileSizeLimit is in scope the save reports IoError; the block ends it before
        // the file is read back.
        test::FileSizeLimit full(32);
        EXPECT_EQ(saveSettings(dir.path(), changed).kind(), StatusKind::IoError);
    }
    // The old content must survive byte for byte, so a save that fails partway leaves no
    // half-written program.ini.
    EXPECT_EQ(dir.read("program.ini"), before);
}

TEST(SettingsFile, FirstRunTakesDefaultsAndAsksForTheAccount) {
    TempFolder dir;
    // Zeta.bmp is written before Alpha.bmp, yet Alpha is the map picked, so the choice goes by
    // name and not by creation order.
    dir.write("Zeta.bmp", "");
    dir.write("Alpha.bmp", "");
    ScriptedDialogs dialogs;
    // Answers are taken in order: the first goes to the user id prompt, the second to the password
    // prompt.
    dialogs.answer("pilot");
    dialogs.answer(std::nullopt);  // the password prompt is cancelled
    Settings s;
    ASSERT_EQ(loadSettings(dir.path(), s, dialogs, kClock), LoadSettingsResult::Loaded);

    // Two prompts, plain for the user id and secret for the password, in that order.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].kind, Kind::Ask);
    EXPECT_EQ(dialogs.shown()[0].text, "What is your Dr Tarvel User ID?");
    EXPECT_EQ(dialogs.shown()[1].kind, Kind::AskSecret);
    EXPECT_EQ(dialogs.shown()[1].text, "What is your Dr Tarvel Password?");

    // The other fields keep Settings defaults; the date comes from kClock and the password stays
    // empty after the cancel.
    Settings expected;
    expected.currentMap = "Alpha";
    expected.currentDate = "040330";
    expected.userid = "pilot";
    expectSame(s, expected);
    // The first run writes the file at once, exactly the lines formatSettings gives for these
    // settings.
    EXPECT_EQ(readTextLines(dir / "program.ini"), formatSettings(expected));

    // The cancelled password is asked for again at the next start.
    ScriptedDialogs again;
    // Only one answer is scripted because the user id is already stored and only the empty
    // password is asked for.
    again.answer("pw");
    Settings next;
    ASSERT_EQ(loadSettings(dir.path(), next, again, kClock), LoadSettingsResult::Loaded);
    EXPECT_EQ(again.texts(), std::vector<std::string>{"What is your Dr Tarvel Password?"});
    EXPECT_EQ(next.password, "pw");
}

TEST(SettingsFile, EmptySoundModelIsRepaired) {
    TempFolder dir;
    // The file mixes a CRLF line with LF lines and holds only four keys; every other field takes
    // its default when read.
    dir.write("program.ini", "Userid = u\r\nPassword = p\nSoundModel = \nZStartHour = 3\n");
    ScriptedDialogs dialogs;
    Settings s;
    ASSERT_EQ(loadSettings(dir.path(), s, dialogs, kClock), LoadSettingsResult::Loaded);
    // An empty sound model is replaced by RUC2, and ZStartHour and NumHours are set to 12 with it,
    // overriding the 3 in the file.
    EXPECT_EQ(s.soundModel, "RUC2");
    EXPECT_EQ(s.zStartHour, 12);
    EXPECT_EQ(s.numHours, 12);
    // The repair is written back as a full thirteen-line file.
    EXPECT_EQ(readTextLines(dir / "program.ini")->size(), 13u);
}

TEST(SettingsFile, NoSettingsAndNoMapEndsTheProgram) {
    TempFolder dir;
    ScriptedDialogs dialogs;
    Settings s;
    // With no program.ini and no .bmp map there is nothing to show, so loading stops with NoMap
    // after one message and writes no file.
    EXPECT_EQ(loadSettings(dir.path(), s, dialogs, kClock), LoadSettingsResult::NoMap);
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{"No map files, please put a map in the Glidara directory"});
    EXPECT_FALSE(std::filesystem::exists(dir / "program.ini"));
}

TEST(SettingsFile, AccountButtonKeepsThePasswordHidden) {
    TempFolder dir;
    Settings s = sampleSettings();

    ScriptedDialogs keep;
    // The user name answer is trimmed before it is kept.
    keep.answer("  newpilot ");
    keep.answer("******");  // the offered mask left as it is
    changeAccount(dir.path(), s, keep);
    ASSERT_EQ(keep.shown().size(), 2u);
    EXPECT_EQ(keep.shown()[0].text, "Please input your Dr. Tarvel User name. (case sensitive)");
    // The user prompt offers the current user id, while the password prompt offers only a mask and
    // not the stored password.
    EXPECT_EQ(keep.shown()[0].defaultAnswer, "pilot");
    EXPECT_EQ(keep.shown()[1].text, "Please input your Dr. Tarvel Password. (case sensitive)");
    EXPECT_EQ(keep.shown()[1].kind, Kind::AskSecret);
    EXPECT_EQ(keep.shown()[1].defaultAnswer, "******");
    EXPECT_EQ(s.userid, "newpilot");
    // Answering with the mask unchanged keeps the old password.
    EXPECT_EQ(s.password, "s3cret");

    ScriptedDialogs change;
    // A cancelled user prompt keeps the user id while the password can still change.
    change.answer(std::nullopt);
    change.answer(" better ");
    changeAccount(dir.path(), s, change);
    EXPECT_EQ(s.userid, "newpilot");
    EXPECT_EQ(s.password, "better");
    // changeAccount writes the file itself, so a fresh load sees the new password.
    Settings reread;
    ScriptedDialogs none;
    ASSERT_EQ(loadSettings(dir.path(), reread, none, kClock), LoadSettingsResult::Loaded);
    EXPECT_EQ(reread.password, "better");

    ScriptedDialogs empty;
    // Empty answers act like a cancel and keep both fields.
    empty.answer("");
    empty.answer("");
    changeAccount(dir.path(), s, empty);
    EXPECT_EQ(s.userid, "newpilot");
    EXPECT_EQ(s.password, "better");
}

}  // namespace
}  // namespace glidara

namespace glidara {
namespace {

TEST(SettingsFile, AnAccountLongerThanAnyIsRefusedWhenTypedAndNamedWhenRead) {
    TempFolder dir;
    Settings s = sampleSettings();
    ScriptedDialogs dialogs;
    // A 2 MiB user name is refused with a message naming the 256-character limit, and the user id
    // stays as it was.
    dialogs.answer(std::string(2 * 1024 * 1024, 'u'));
    dialogs.answer("");
    changeAccount(dir.path(), s, dialogs);
    EXPECT_EQ(dialogs.messages(),
              (std::vector<std::string>{
                  "The user name is longer than 256 characters; it was not changed."}));
    EXPECT_EQ(s.userid, sampleSettings().userid);

    // storedAccountProblem checks the fields held in s and names the key and the file in its
    // message; 256 characters pass and 257 do not, so the limit is inclusive.
    EXPECT_EQ(storedAccountProblem(dir / "program.ini", s), std::nullopt);
    s.password = std::string(257, 'p');
    const auto problem = storedAccountProblem(dir / "program.ini", s);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("\"Password\" in \"" + (dir / "program.ini").string() + "\""),
              std::string::npos)
        << *problem;
    s.password = std::string(256, 'p');
    EXPECT_EQ(storedAccountProblem(dir / "program.ini", s), std::nullopt);
}

TEST(SettingsFile, AnAccountTextWithACommentMarkIsRefusedNeverCut) {
    TempFolder dir;
    Settings s = sampleSettings();
    const std::string before = s.password;
    ScriptedDialogs dialogs;
    // An apostrophe would start a comment when the file is read, so both answers are refused with
    // a message each and nothing is written.
    dialogs.answer("o'brien");
    dialogs.answer("it's-mine");
    changeAccount(dir.path(), s, dialogs);
    EXPECT_EQ(dialogs.messages(),
              (std::vector<std::string>{
                  "The user name cannot contain the character ' (it would be cut there when "
                  "\"program.ini\" is read); it was not changed.",
                  "The password cannot contain the character ' (it would be cut there when "
                  "\"program.ini\" is read); it was not changed."}));
    EXPECT_EQ(s.userid, sampleSettings().userid);
    EXPECT_EQ(s.password, before);
    EXPECT_FALSE(std::filesystem::exists(dir / "program.ini"));

    // At the first start the prompt is asked again until the answer can be kept.
    dir.write("Alpha.bmp", "");
    ScriptedDialogs first;
    first.answer("pilot");
    // On a first run the refused password prompt is shown again: a'b is refused with one message
    // and ab is kept.
    first.answer("a'b");
    first.answer("ab");
    Settings fresh;
    ASSERT_EQ(loadSettings(dir.path(), fresh, first, kClock), LoadSettingsResult::Loaded);
    EXPECT_EQ(first.messages().size(), 1u);
    EXPECT_EQ(fresh.password, "ab");
    Settings reread;
    const auto written = readTextLines(dir / "program.ini");
    ASSERT_TRUE(written);
    // Reading the written lines back one by one gives the password whole.
    for (const std::string& line : *written) {
        applySettingsLine(reread, line);
    }
    EXPECT_EQ(reread.password, "ab");
}

}  // namespace
}  // namespace glidara

namespace glidara {
namespace {

TEST(KeptSettings, ASaveKeepsWhatAnotherProgramChangedAndWhatThisOneChanged) {
    TempFolder dir;
    Settings window = sampleSettings();
    ASSERT_TRUE(saveSettings(dir.path(), window).ok());
    KeptSettings kept(dir.path());
    // readFromDisk returns the settings as the file holds them now and gives KeptSettings the base
    // it compares later saves against.
    window = kept.readFromDisk();

    // Another program (the account command) changes the account and the address's neighbour.
    Settings other = window;
    other.userid = "clubpilot";
    other.password = "n3w";
    other.publishFolder = "/srv/club";
    ASSERT_TRUE(saveSettings(dir.path(), other).ok());

    // The window changed its units and the map; its save keeps both sides.
    window.units = Units::metric();
    window.currentMap = "Ridge";
    // save returns true when it had to merge: keys the other writer changed since the last read
    // come from the file, keys this side changed come from window, and the merged result is
    // written back into window.
    const Result<bool> saved = kept.save(window);
    ASSERT_TRUE(saved.ok()) << saved.status().message();
    EXPECT_TRUE(*saved);
    Settings reread;
    ScriptedDialogs none;
    ASSERT_EQ(loadSettings(dir.path(), reread, none, kClock), LoadSettingsResult::Loaded);
    EXPECT_EQ(reread.userid, "clubpilot");
    EXPECT_EQ(reread.password, "n3w");
    EXPECT_EQ(reread.publishFolder, "/srv/club");
    EXPECT_EQ(reread.units, Units::metric());
    EXPECT_EQ(reread.currentMap, "Ridge");
    EXPECT_EQ(window.userid, "clubpilot");  // the window holds what it wrote

    // With nobody else writing, a save is a plain write and no merge.
    window.autoMin = 9;
    const Result<bool> plain = kept.save(window);
    ASSERT_TRUE(plain.ok());
    EXPECT_FALSE(*plain);

    // A key both changed: the window's change is the later one, and stands.
    other = window;
    other.autoMin = 11;
    ASSERT_TRUE(saveSettings(dir.path(), other).ok());
    window.autoMin = 12;
    ASSERT_TRUE(kept.save(window).ok());
    EXPECT_EQ(window.autoMin, 12);
}

TEST(KeptSettings, AnAccountTextWithALineBreakOrNulIsRefused) {
    // The first text is built so that, written out, it would start a Current Map line; withAccount
    // refuses each of CR, LF and NUL for both the user name and the password, and the password
    // message speaks of a line break.
    for (const std::string& text : {std::string("good\rCurrent Map = Nowhere"), std::string("a\nb"),
                                    std::string("a\0b", 3)}) {
        const Result<Settings> refused = withAccount(sampleSettings(), text, std::nullopt);
        EXPECT_FALSE(refused.ok());
        const Result<Settings> password = withAccount(sampleSettings(), std::nullopt, text);
        ASSERT_FALSE(password.ok());
        EXPECT_NE(password.status().message().find("line break"), std::string::npos);
    }
}

}  // namespace
}  // namespace glidara
