#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Settings.h"
#include "common/FileStamp.h"
#include "common/Result.h"
#include "common/Status.h"

namespace glidara {

class Clock;
class Dialogs;

inline constexpr std::string_view kSettingsFileName = "program.ini";
// The name of the change that writes the account's files ("program.ini", "Provider.txt") as one.
inline constexpr std::string_view kAccountChange = "account";
// The longest provider user name or password kept: each goes into every request's address.
inline constexpr std::size_t kLongestAccountText = 256;

// The thirteen lines of "program.ini", in their fixed order and wording.
std::vector<std::string> formatSettings(const Settings& settings);

// Applies one "key = value   'comment" line to the record. Lines without "=" and unknown keys
// are ignored; keys compare exactly, letter case included.
void applySettingsLine(Settings& settings, std::string_view line);

// Writes "program.ini" (readable by its owner only, since it holds the provider password).
Status saveSettings(const std::filesystem::path& programFolder, const Settings& settings);

// The pilot's units as "program.ini" holds them, read without asking anything: "As delivered"
// when the file or its unit keys are missing.
Units readUnitsSetting(const std::filesystem::path& programFolder);

enum class LoadSettingsResult { Loaded, NoMap };

// Fills the record from "program.ini", or from the defaults on a first run (the map being the
// first "*.bmp" of the program folder). Asks for a missing account name and password and
// writes the file back when anything was supplied. NoMap: there is neither "program.ini" nor
// a map; the user has been told and the program should end.
LoadSettingsResult loadSettings(const std::filesystem::path& programFolder, Settings& settings,
                                Dialogs& dialogs, const Clock& clock);

// The account button: asks for the provider user name and password (the password offered as a
// mask of "*"), keeping the old value for an empty, cancelled or unchanged answer. Each change is
// saved with `save` (by default written to "program.ini" of the program folder).
using SettingsSaver = std::function<void(Settings&)>;
void changeAccount(const std::filesystem::path& programFolder, Settings& settings, Dialogs& dialogs,
                   const SettingsSaver& save = {});

// "program.ini" as this program last read or wrote it. Other programs change the file while the
// window is open (an account command, a cron job's program): a save writes the window's record
// only when the file is still as it was read; otherwise it keeps the file's value of every key the
// window did not change, takes the window's value of each key it did, and writes that.
class KeptSettings {
  public:
    explicit KeptSettings(std::filesystem::path programFolder)
        : programFolder_(std::move(programFolder)) {}

    // Reads the record as the file holds it now (nothing read: the defaults), remembering it and
    // the file's stamp.
    Settings readFromDisk();
    // Saves `settings`; when another program changed the file since it was read, `settings`
    // becomes the merged record that was written. True when such a merge happened.
    Result<bool> save(Settings& settings);
    // When another program changed the file since it was read: `settings` takes the file's value
    // of every key this program did not change, and true is returned. Nothing is written.
    bool followDisk(Settings& settings);

  private:
    std::filesystem::path programFolder_;
    Settings asRead_;
    FileStamp stamp_;
};

// Why the account read from `settingsFile` cannot be sent to the provider (a user name or
// password longer than any account), naming the file; nothing when it can.
std::optional<std::string> storedAccountProblem(const std::filesystem::path& settingsFile,
                                                const Settings& settings);

// The account as a script gives it: each value given replaces the one held (blanks removed at
// both ends) and "program.ini" is written. Invalid, with nothing changed, when a value is empty
// or cannot be kept in the file.
Status setAccount(const std::filesystem::path& programFolder, Settings& settings,
                  const std::optional<std::string>& userid,
                  const std::optional<std::string>& password);

// The record with the account values given (blanks removed at both ends); Invalid, naming the
// value, when one is empty or cannot be kept in "program.ini".
Result<Settings> withAccount(Settings settings, const std::optional<std::string>& userid,
                             const std::optional<std::string>& password);

}  // namespace glidara
