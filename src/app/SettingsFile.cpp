/*
 * Reads, writes and merges the "program.ini" settings record. applySettingsLine turns each "key =
 * value" line into a Settings field and clamps numbers into range, and formatSettings writes the
 * record back in a fixed key order. loadSettings fills in a first record and asks for a missing
 * account, while changeAccount, withAccount and setAccount check typed account text with
 * accountTextProblem before keeping it. KeptSettings stamps the file and keeps the values it read.
 * Its save replaces the file only if the stamp still matches; otherwise it merges through
 * followDisk, where another program's value stands for every key this session left as read, and
 * then tries again.
 */
#include "app/SettingsFile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "forecast/Catalogue.h"
#include "retrieval/Availability.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

// A number read from the file, rounded and brought into [low, high].
int inRange(double number, int low, int high) {
    // The number is rounded first, then clamped: "Current Time = 24.6" rounds to 25 and is kept as
    // 23.
    return std::clamp(roundToInt32(number), low, high);
}

// "left,top,width,height"; a text without four numbers gives no place.
std::optional<WindowPlace> readWindowPlace(const std::string& text) {
    // The loop runs one step past the last character so the end of the text closes the last item.
    // Any empty item, as in "10,,20,30", gives no place, and so does any count other than four.
    std::vector<double> numbers;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',') {
            const std::string item = trim(std::string_view(text).substr(start, i - start));
            if (item.empty()) {
                return std::nullopt;
            }
            numbers.push_back(readNumber(item));
            start = i + 1;
        }
    }
    if (numbers.size() != 4) {
        return std::nullopt;
    }
    // Widths below 200 and heights below 150 are raised: "10,20,50,40" gives the place {10, 20,
    // 200, 150}.
    constexpr int kFar = 20000;  // pixels: no screen reaches further
    return WindowPlace{inRange(numbers[0], -kFar, kFar), inRange(numbers[1], -kFar, kFar),
                       inRange(numbers[2], 200, kFar), inRange(numbers[3], 150, kFar)};
}

// The keys of the pilot's units in "program.ini", one per quantity.
struct UnitKey {
    // The member pointer lets one table serve both reading and writing each unit.
    const char* key;
    Quantity quantity;
    Unit Units::*field;
};
// This order is the order in which formatSettings writes the unit lines.
constexpr UnitKey kUnitKeys[] = {
    {"VerticalSpeedUnit", Quantity::VerticalSpeed, &Units::verticalSpeed},
    {"HeightUnit", Quantity::Height, &Units::height},
    {"SpeedUnit", Quantity::HorizontalSpeed, &Units::horizontalSpeed},
    {"DistanceUnit", Quantity::Distance, &Units::distance},
    {"TemperatureUnit", Quantity::Temperature, &Units::temperature},
};

}  // namespace

// The trailing "'" remarks are cut off again on reading, because applySettingsLine takes the text
// value only up to the first "'".
std::vector<std::string> formatSettings(const Settings& s) {
    std::vector<std::string> lines = {
        "Current Map = " + s.currentMap + "   'map file name .bmp file without extension",
        "Current Date = " + s.currentDate + "   'date in yymmdd",
        "Current Parameter = " + std::to_string(s.currentParameter) + "   ' 1 to 15",
        "Current Time = " + std::to_string(s.currentTime) + "   ' 0 to 23 zulu",
        "MinutesBefore = " + std::to_string(s.minutesBefore),
        "ScaleFactor = " + std::to_string(s.scaleFactor),
        "AutoR = " + std::to_string(s.autoR),
        "AutoMin = " + std::to_string(s.autoMin),
        "Userid = " + s.userid,
        "Password = " + s.password,
        "SoundModel = " + s.soundModel,
        "ZStartHour = " + std::to_string(s.zStartHour),
        "NumHours = " + std::to_string(s.numHours),
    };
    // A record that never had a window place writes no "Window" line, so reading it back leaves
    // the place unset.
    if (const auto& w = s.window) {
        lines.push_back("Window = " + std::to_string(w->left) + "," + std::to_string(w->top) + "," +
                        std::to_string(w->width) + "," + std::to_string(w->height) +
                        "   'main window left, top, width, height in pixels");
    }
    // When any one unit differs from the delivered set, all five unit lines are written; when none
    // differs, none is written.
    if (s.units != Units::asDelivered()) {
        for (const UnitKey& unit : kUnitKeys) {
            lines.push_back(std::string(unit.key) + " = " +
                            std::string(unitKey(s.units.*unit.field)));
        }
    }
    // A folder's name may hold the comment mark, so this line has no comment.
    if (!s.publishFolder.empty()) {
        lines.push_back("Publish Folder = " + s.publishFolder);
    }
    return lines;
}

// Lines without "=" are ignored, and so are keys that match no branch and no unit key. When a key
// appears twice, the later line wins because each match assigns. Text values stop at the first
// "'", while numbers are read from the whole raw value.
void applySettingsLine(Settings& s, std::string_view line) {
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    const std::string key = trim(line.substr(0, equals));
    const std::string_view rawValue = line.substr(equals + 1);
    const std::string text = trim(rawValue.substr(0, rawValue.find('\'')));
    const double number = readNumber(rawValue);

    if (key == "Current Map") {
        s.currentMap = text;
    } else if (key == "Current Date") {
        s.currentDate = text;
    } else if (key == "Userid") {
        s.userid = text;
    } else if (key == "Password") {
        s.password = text;
    } else if (key == "SoundModel") {
        s.soundModel = text;
    } else if (key == "Current Parameter") {
        s.currentParameter = inRange(number, 1, kParameterCount);
    } else if (key == "Current Time") {
        s.currentTime = inRange(number, 0, 23);
    } else if (key == "MinutesBefore") {
        // The lead is counted either way round, as the availability rule does.
        s.minutesBefore = inRange(std::fabs(number), 0, kLongestMinutesBefore);
    } else if (key == "AutoR") {
        // Only a negative number turns automatic retrieval on. "5" clamps to 0 and is off, "-0.4"
        // rounds to 0 and is off, and "-3" clamps to -1 and is on.
        s.autoR = inRange(number, -1, 0) == 0 ? 0 : -1;
    } else if (key == "AutoMin") {
        s.autoMin = inRange(number, 1, 120);
    } else if (key == "ScaleFactor") {
        // 0 is accepted here because it means no scale size has been saved yet.
        s.scaleFactor = static_cast<std::int16_t>(inRange(number, 0, 200));
    } else if (key == "ZStartHour") {
        s.zStartHour = static_cast<std::int16_t>(inRange(number, 0, 23));
    } else if (key == "NumHours") {
        s.numHours = static_cast<std::int16_t>(inRange(number, 1, 24));
    } else if (key == "Window") {
        // A malformed place clears any place set by an earlier "Window" line.
        s.window = readWindowPlace(text);
    } else if (key == "Publish Folder") {
        // The folder is not cut at "'", since a folder name may contain it; only the spaces around
        // it are trimmed.
        s.publishFolder = trim(rawValue);
    } else {
        for (const UnitKey& unit : kUnitKeys) {
            if (key == unit.key) {
                // A unit name that is not known for this quantity falls back to the delivered
                // unit.
                s.units.*unit.field =
                    unitFromKey(unit.quantity, text).value_or(deliveredUnit(unit.quantity));
            }
        }
    }
}

// Reads only the units. With no file, or a file without unit lines, the result is the units of a
// default Settings.
Units readUnitsSetting(const fs::path& programFolder) {
    Settings settings;
    const auto lines = readTextLines(findNoCase(programFolder, kSettingsFileName));
    for (const std::string& line : lines.value_or(std::vector<std::string>{})) {
        applySettingsLine(settings, line);
    }
    return settings.units;
}

// Written for its owner only, since the record holds the account password.
Status saveSettings(const fs::path& programFolder, const Settings& settings) {
    return writeTextLines(findNoCase(programFolder, kSettingsFileName), formatSettings(settings),
                          FileAccess::OwnerOnly);
}

namespace {

// "'" starts a comment in "program.ini": an account text holding one would be read back cut
// short there, and the provider would refuse the account. Such a text is refused when typed, as
// is one longer than any account (it goes into every request's address).
std::optional<std::string> accountTextProblem(const std::string& text, const char* what) {
    // The length is checked before the content, so an overlong text that also holds "'" is
    // reported as too long.
    if (text.size() > kLongestAccountText) {
        return std::string("The ") + what + " is longer than " +
               std::to_string(kLongestAccountText) + " characters; it was not changed.";
    }
    // A line break would start a line of its own in "program.ini"; NUL ends the text early.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        return std::string("The ") + what +
               " cannot contain a line break or a NUL character; it was not changed.";
    }
    if (text.find('\'') == std::string::npos) {
        return std::nullopt;
    }
    return std::string("The ") + what +
           " cannot contain the character ' (it would be cut there when \"program.ini\" is "
           "read); it was not changed.";
}

// Asks until the answer can be kept, or is empty or cancelled (then empty).
std::string askAccount(Dialogs& dialogs, const std::string& prompt, const char* what, bool secret) {
    // A refused answer repeats the question. A cancelled question gives an empty text, which has
    // no problem, so it ends the loop with "".
    for (;;) {
        const std::optional<std::string> answer =
            secret ? dialogs.askSecret(prompt) : dialogs.ask(prompt);
        const std::string text = answer.value_or("");
        if (const auto problem = accountTextProblem(text, what)) {
            dialogs.message(*problem);
            continue;
        }
        return text;
    }
}

// A failed save is shown to the pilot but not returned; the caller carries on with the settings in
// memory.
void saveOrTell(const fs::path& programFolder, const Settings& settings, Dialogs& dialogs) {
    const Status status = saveSettings(programFolder, settings);
    if (!status.ok()) {
        dialogs.message(status.message());
    }
}

}  // namespace

// With a file, its lines are applied on top of the settings passed in, not on a fresh record.
// Without a readable file, the record starts from defaults: the first ".bmp" name minus its
// four-character extension becomes the map, and today's local date becomes the current date. The
// file is written only when something was filled in.
LoadSettingsResult loadSettings(const fs::path& programFolder, Settings& settings, Dialogs& dialogs,
                                const Clock& clock) {
    bool write = false;
    const auto lines = readTextLines(findNoCase(programFolder, kSettingsFileName));
    if (!lines) {
        const auto maps = listFiles(programFolder, "*.bmp");
        if (maps.empty()) {
            dialogs.message("No map files, please put a map in the Glidara directory");
            return LoadSettingsResult::NoMap;
        }
        settings = Settings{};
        settings.currentMap = maps.front().substr(0, maps.front().size() - 4);
        settings.currentDate = clock.local().yymmdd();
        write = true;
    } else {
        for (const auto& line : *lines) {
            applySettingsLine(settings, line);
        }
    }
    // A cancelled question leaves the account empty, yet the record is still written; the next
    // load then asks again.
    if (settings.userid.empty()) {
        settings.userid =
            askAccount(dialogs, "What is your Dr Tarvel User ID?", "user name", false);
        write = true;
    }
    if (settings.password.empty()) {
        settings.password =
            askAccount(dialogs, "What is your Dr Tarvel Password?", "password", true);
        write = true;
    }
    // An empty model also resets the sounding series to its default start hour and length.
    if (settings.soundModel.empty()) {
        settings.soundModel = "RUC2";
        settings.zStartHour = 12;
        settings.numHours = 12;
        write = true;
    }
    if (write) {
        saveOrTell(programFolder, settings, dialogs);
    }
    return LoadSettingsResult::Loaded;
}

// Each accepted value is saved at once through the given saver, or written directly when no saver
// is set. An empty or cancelled answer keeps the old value.
void changeAccount(const fs::path& programFolder, Settings& settings, Dialogs& dialogs,
                   const SettingsSaver& save) {
    auto keep = [&] {
        if (save) {
            save(settings);
        } else {
            saveOrTell(programFolder, settings, dialogs);
        }
    };
    const auto user =
        dialogs.ask("Please input your Dr. Tarvel User name. (case sensitive)", settings.userid);
    if (user && !trim(*user).empty()) {
        if (const auto problem = accountTextProblem(*user, "user name")) {
            dialogs.message(*problem);
        } else {
            settings.userid = trim(*user);
            keep();
        }
    }
    // The password box is pre-filled with one "*" per stored character. Any answer holding "*" is
    // taken as that untouched mask and ignored.
    const std::string mask(settings.password.size(), '*');
    const auto password =
        dialogs.askSecret("Please input your Dr. Tarvel Password. (case sensitive)", mask);
    if (password && !trim(*password).empty() && password->find('*') == std::string::npos) {
        if (const auto problem = accountTextProblem(*password, "password")) {
            dialogs.message(*problem);
        } else {
            settings.password = trim(*password);
            keep();
        }
    }
}

// Only the stored length is checked, user name first, and the first problem found is returned.
std::optional<std::string> storedAccountProblem(const fs::path& settingsFile,
                                                const Settings& settings) {
    for (const auto& [text, key] :
         {std::pair{&settings.userid, "Userid"}, std::pair{&settings.password, "Password"}}) {
        if (text->size() > kLongestAccountText) {
            return std::string("The provider account's \"") + key + "\" in \"" +
                   settingsFile.string() + "\" is longer than " +
                   std::to_string(kLongestAccountText) +
                   " characters: enter the account again with the \"Dr Tarvel Account\" button.";
        }
    }
    return std::nullopt;
}

// Works on a copy, so a refused value leaves the caller's record untouched. A field given as
// nullopt is left as it is, and given text is trimmed: " bob " becomes "bob".
Result<Settings> withAccount(Settings changed, const std::optional<std::string>& userid,
                             const std::optional<std::string>& password) {
    // The references point into the copy, so assigning to value.field changes the copy's account.
    const struct {
        const std::optional<std::string>& given;
        std::string& field;
        const char* what;
    } values[] = {{userid, changed.userid, "user name"}, {password, changed.password, "password"}};
    for (const auto& value : values) {
        if (!value.given) {
            continue;
        }
        const std::string text = trim(*value.given);
        if (text.empty()) {
            return Status::invalid(std::string("The ") + value.what + " cannot be empty.");
        }
        if (const auto problem = accountTextProblem(text, value.what)) {
            return Status::invalid(*problem);
        }
        value.field = text;
    }
    return changed;
}

// The record in memory changes only after the file was written, so a failure leaves both as they
// were.
Status setAccount(const fs::path& programFolder, Settings& settings,
                  const std::optional<std::string>& userid,
                  const std::optional<std::string>& password) {
    const Result<Settings> changed = withAccount(settings, userid, password);
    if (!changed.ok()) {
        return changed.status();
    }
    if (const Status saved = saveSettings(programFolder, *changed); !saved.ok()) {
        return saved;
    }
    settings = *changed;
    return Status::success();
}

namespace {

// A key of "program.ini" (the units counted as one) that a merge takes from one record or the
// other.
struct SettingsKey {
    // Each entry pairs a key with a comparison and a copy of the matching field. The merge in
    // followDisk walks the table with these two functions.
    const char* key;
    bool (*same)(const Settings&, const Settings&);
    void (*copy)(Settings& to, const Settings& from);
};

// Instantiated once per member pointer, so the table needs no hand-written comparison per field.
template <auto Field>
bool sameField(const Settings& a, const Settings& b) {
    return a.*Field == b.*Field;
}

template <auto Field>
void copyField(Settings& to, const Settings& from) {
    to.*Field = from.*Field;
}

template <auto Field>
constexpr SettingsKey keyOf(const char* key) {
    return SettingsKey{key, &sameField<Field>, &copyField<Field>};
}

// Two places are the same when both are absent, or when all four numbers match.
bool samePlace(const Settings& a, const Settings& b) {
    const auto& p = a.window;
    const auto& q = b.window;
    return p.has_value() == q.has_value() &&
           (!p || (p->left == q->left && p->top == q->top && p->width == q->width &&
                   p->height == q->height));
}

// Built once, on first use. A Settings field missing from this table is never kept by a merge:
// followDisk always takes the disk's value for it.
const std::vector<SettingsKey>& settingsKeys() {
    static const std::vector<SettingsKey> keys = {
        keyOf<&Settings::currentMap>("Current Map"),
        keyOf<&Settings::currentDate>("Current Date"),
        keyOf<&Settings::currentParameter>("Current Parameter"),
        keyOf<&Settings::currentTime>("Current Time"),
        keyOf<&Settings::minutesBefore>("MinutesBefore"),
        keyOf<&Settings::scaleFactor>("ScaleFactor"),
        keyOf<&Settings::autoR>("AutoR"),
        keyOf<&Settings::autoMin>("AutoMin"),
        keyOf<&Settings::userid>("Userid"),
        keyOf<&Settings::password>("Password"),
        keyOf<&Settings::soundModel>("SoundModel"),
        keyOf<&Settings::zStartHour>("ZStartHour"),
        keyOf<&Settings::numHours>("NumHours"),
        SettingsKey{"Window", &samePlace, &copyField<&Settings::window>},
        keyOf<&Settings::units>("Units"),
        keyOf<&Settings::publishFolder>("Publish Folder"),
    };
    return keys;
}

}  // namespace

// The file is found again on each call, ignoring letter case.
Settings KeptSettings::readFromDisk() {
    const fs::path file = findNoCase(programFolder_, kSettingsFileName);
    // Stamped before reading: a change made in between shows as a change at the next save.
    stamp_ = stampFile(file);
    Settings settings;
    const auto lines = readTextLines(file);
    for (const std::string& line : lines.value_or(std::vector<std::string>{})) {
        applySettingsLine(settings, line);
    }
    // asRead_ is the baseline that followDisk compares the session's values against.
    asRead_ = settings;
    return settings;
}

// Returns true only when the file was read again. For example, if this session moved the time from
// 18 to 20 while another program moved AutoMin from 5 to 10, the merged record has time 20 and
// AutoMin 10. Where both changed the same key, this session's value wins.
bool KeptSettings::followDisk(Settings& settings) {
    const FileStamp now = stampFile(findNoCase(programFolder_, kSettingsFileName));
    if (now == stamp_) {
        return false;
    }
    // Returning false here makes save retry with the new stamp, which now records the file as
    // absent.
    if (!now.present) {
        // A removed file has no values to keep: the next save writes the record anew.
        stamp_ = now;
        return false;
    }
    // The other program's values stand wherever this one kept the value it read.
    const Settings mine = settings;
    const Settings before = asRead_;
    // readFromDisk also renews the stamp and asRead_, so the next save compares against the file
    // just read.
    settings = readFromDisk();
    for (const SettingsKey& key : settingsKeys()) {
        if (!key.same(mine, before)) {
            key.copy(settings, mine);
        }
    }
    return true;
}

// The result is true when another program's changes were merged in, so the caller can say so.
// Failures other than a changed file return at once. After a merge, settings holds the merged
// values even when the save finally fails.
Result<bool> KeptSettings::save(Settings& settings) {
    const fs::path file = findNoCase(programFolder_, kSettingsFileName);
    bool merged = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The file is replaced only if it still matches stamp_; otherwise the write reports a
        // change.
        const Status written = replaceFileIfUnchanged(file, joinCrlf(formatSettings(settings)),
                                                      stamp_, FileAccess::OwnerOnly);
        if (written.ok()) {
            asRead_ = settings;
            return merged;
        }
        if (!written.isChanged()) {
            return written;
        }
        merged = followDisk(settings) || merged;
    }
    // Three attempts each found the file changed again since it was last read.
    return Status::changed("\"" + file.string() +
                           "\" kept changing while Glidara tried to save the settings.");
}

}  // namespace glidara
