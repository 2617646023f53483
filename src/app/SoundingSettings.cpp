/*
 * Moves the sounding fields between the settings record and SoundingOptions, and reads them from
 * the settings file without writing it. Each file line is applied to a default Settings record,
 * and defaults are then filled in when no model is set.
 */
#include "app/SoundingSettings.h"

#include "app/SettingsFile.h"
#include "common/FileLookup.h"
#include "common/TextFile.h"

namespace glidara {

SoundingOptions soundingOptionsOf(const Settings& settings) {
    SoundingOptions options;
    options.soundModel = settings.soundModel;
    options.zStartHour = settings.zStartHour;
    options.numHours = settings.numHours;
    return options;
}

void setSoundingOptions(Settings& settings, const SoundingOptions& options) {
    settings.soundModel = options.soundModel;
    // Narrowed to the record's 16-bit fields.
    settings.zStartHour = static_cast<std::int16_t>(options.zStartHour);
    settings.numHours = static_cast<std::int16_t>(options.numHours);
}

SoundingOptions readSoundingOptions(const std::filesystem::path& programFolder) {
    Settings settings;
    const auto lines = readTextLines(findNoCase(programFolder, kSettingsFileName));
    // A missing or unreadable file gives no lines, so the defaults below apply.
    for (const std::string& line : lines.value_or(std::vector<std::string>{})) {
        applySettingsLine(settings, line);
    }
    // All three fields are replaced: a file that sets a start hour but no model still ends with
    // hour 12.
    if (settings.soundModel.empty()) {
        settings.soundModel = "RUC2";
        settings.zStartHour = 12;
        settings.numHours = 12;
    }
    return soundingOptionsOf(settings);
}

}  // namespace glidara
