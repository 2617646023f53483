#pragma once

#include <filesystem>

#include "app/Settings.h"
#include "pages/SoundingUrl.h"

namespace glidara {

// The sounding fields of the settings record.
SoundingOptions soundingOptionsOf(const Settings& settings);
void setSoundingOptions(Settings& settings, const SoundingOptions& options);

// The sounding settings of "program.ini" as the program holds them after start-up (an empty
// SoundModel stands for the defaults), read without writing anything.
SoundingOptions readSoundingOptions(const std::filesystem::path& programFolder);

}  // namespace glidara
