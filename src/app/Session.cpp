#include "app/Session.h"

#include "app/SampleMap.h"
#include "app/SettingsFile.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/TextFile.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

constexpr int kMidnightGuardSeconds = 86200;  // 23:56:40

constexpr const char* kGetForecastTooltip =
    "If you think that you should see more yellow data to retrieve at any time, increase the "
    "'Minutes before ideal time'.  Since 6hr forecasts are the shortest, they will never go "
    "yellow.";

constexpr const char* kMidnightMessage =
    "This program is not designed to be running at midnight.  To preserve data integrity, "
    "please close the program immediately and start it again after midnight if you wish";

}  // namespace

bool autoRetrieveDue(bool boxTicked, int autoR, int autoMin,
                     std::optional<long long> lastStartSeconds, long long nowSeconds) {
    if (!boxTicked || autoR != -1) {
        return false;
    }
    if (!lastStartSeconds) {
        return true;
    }
    return (nowSeconds - *lastStartSeconds) / 60 >= autoMin;
}

Session::Session(fs::path programFolder, Dialogs& dialogs, const Clock& clock, Canvas& canvas)
    : programFolder_(std::move(programFolder)),
      dialogs_(dialogs),
      clock_(clock),
      scene_(programFolder_, canvas, dialogs),
      statusGrid_(idealTimes_, clock, runFlags_),
      selection_(programFolder_, settings_, scene_, statusGrid_, runFlags_, dialogs, clock) {
    selection_.setChanged([this] { changed(); });
}

void Session::changed() {
    if (viewChanged_) {
        viewChanged_();
    }
}

Session::Outcome Session::load() {
    view_.title = "Glidara";
    view_.getForecastTooltip = kGetForecastTooltip;
    idealTimes_ = LoadIdealTimes(programFolder_, dialogs_);
    view_.circlesToggleText = "Hide Circles";
    readSoundingTemplate();

    unzipFolder_ = programFolder_ / "UnZipTemp";
    std::error_code ignored;  // an existing folder is fine; a missing one shows up when used
    fs::create_directory(unzipFolder_, ignored);

    if (LoadSettings(programFolder_, settings_, dialogs_, clock_) == LoadSettingsResult::NoMap) {
        return Outcome::End;
    }
    view_.minutesBeforeText = std::to_string(settings_.minutesBefore);
    statusGrid_.setMinutesBefore(settings_.minutesBefore);

    installSampleMap(programFolder_);
    selection_.SetMapCombo();
    mainTitle_ = view_.title;
    if (const Status grid = scene_.loadGrid(); !grid.ok()) {
        dialogs_.message(grid.message());
        return Outcome::End;
    }
    changed();
    return Outcome::Running;
}

void Session::readSoundingTemplate() {
    const fs::path file = findNoCase(programFolder_, "SoundingURL.txt");
    const auto lines = readTextLines(file);
    if (!lines || lines->empty() || lines->front().empty()) {
        // Soundings are an extra: without their address template the rest still works.
        soundingTemplate_.clear();
        dialogs_.message("Could not read the sounding address from \"" + file.string() +
                         "\"; soundings are not available.");
        return;
    }
    soundingTemplate_ = lines->front();
}

Session::Outcome Session::activate() {
    if (endAtNextActivation_) {
        endAtNextActivation_ = false;
        return Outcome::End;
    }
    if (selection_.bar().mapLabel != settings_.currentMap) {
        selection_.showMap(settings_.currentMap);
    }
    return Outcome::Running;
}

void Session::keyDown(Key key) {
    switch (key) {
        case Key::F1:
            showHelp();
            break;
        case Key::Left:
            selection_.PrevTime();
            break;
        case Key::Right:
            selection_.NextTime();
            break;
        case Key::Other:
            break;
    }
}

void Session::showHelp() {
    view_.helpVisible = true;
    changed();
}

void Session::setAutoRetrieveChecked(bool checked) {
    view_.autoRetrieveChecked = checked;
    changed();
}

void Session::UgreenTimer() {
    statusGrid_.RefreshGrid();
    changed();
    if (clock_.local().secondsSinceMidnight() > kMidnightGuardSeconds) {
        dialogs_.message(kMidnightMessage);
    }
    const long long now = clock_.local().serialSeconds();
    if (autoRetrieveDue(view_.autoRetrieveChecked, settings_.autoR, settings_.autoMin,
                        lastAutoStart_, now)) {
        lastAutoStart_ = now;
        quiet_ = true;
        GetForecast();
        quiet_ = false;
    }
}

void Session::GetForecast() {}

void Session::showMessage(const std::string& text) { dialogs_.message(text); }

void Session::DrTarvel() { glidara::DrTarvel(programFolder_, settings_, dialogs_); }

void Session::MinBef() {
    if (statusGrid_.MinBef(dialogs_)) {
        settings_.minutesBefore = statusGrid_.minutesBefore();
        view_.minutesBeforeText = std::to_string(settings_.minutesBefore);
        if (const Status saved = SaveSettings(programFolder_, settings_); !saved.ok()) {
            dialogs_.message(saved.message());
        }
        changed();
    }
}

void Session::close() {
    const Status status = SaveSettings(programFolder_, settings_);
    if (!status.ok()) {
        dialogs_.message(status.message());
    }
    selection_.hideOptions();
    view_.helpVisible = false;
    scene_.schemes().oktoclear();
    changed();
}

}  // namespace glidara
