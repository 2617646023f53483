#pragma once

#include <filesystem>

#include "FixtureDay.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "common/ProgramFolder.h"

namespace glidara::test {

// The settings of a pilot with an account who last looked at the sample map on the fixture
// day: a session loading them asks nothing.
inline Settings fixtureSettings() {
    Settings s;
    s.currentMap = "Mifflin";
    s.currentDate = "260704";
    s.userid = "u";
    s.password = "p";
    return s;
}

// A program folder as a first start fills it, with the fixture settings saved and, unless
// `withDay` is false, the fixture day stored. False when any of it could not be written.
inline bool prepareFixtureFolder(const std::filesystem::path& folder, bool withDay = true) {
    return prepareProgramFolder(folder, GLIDARA_DATA_DIR).ok() &&
           (!withDay || writeFixtureDay(folder)) && saveSettings(folder, fixtureSettings()).ok();
}

}  // namespace glidara::test
