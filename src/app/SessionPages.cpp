// The session's external pages: the sounding page of a map point, opened in the browser, its
// options, and the help window.

#include <numbers>

#include "app/Session.h"
#include "app/SettingsFile.h"
#include "app/SoundingSettings.h"
#include "common/Browser.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "pages/HelpText.h"

namespace glidara {

// The menu is refreshed even when the template is missing, so its items show that state.
void Session::loadPages() {
    soundingTemplate_ = readSoundingTemplate(programFolder_);
    if (!soundingTemplate_.available()) {
        // Soundings are an extra: without their address template the rest still works.
        dialogs_.message(soundingTemplate_.problem);
    }
    refreshPointMenu();
}

// Each tooltip carries the problem text; help is enabled only when helpMissing returns no text.
void Session::refreshPointMenu() {
    PointMenu& menu = view_.pointMenu;
    menu.soundingsEnabled = soundingTemplate_.available();
    menu.soundingsTooltip = soundingTemplate_.problem;
    menu.helpTooltip = helpMissing(programFolder_);
    menu.helpEnabled = menu.helpTooltip.empty();
}

// The point arrives in radians and is kept in degrees, so a latitude of π/4 is stored as 45.
void Session::mapRightClick(double longitude, double latitude) {
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    pointLatitude_ = static_cast<float>(latitude * kDegrees);
    pointLongitude_ = static_cast<float>(longitude * kDegrees);
    view_.pointMenu.soundingCaption = soundingCaption(selection_.bar().timeLabel);
    refreshPointMenu();
    changed();
}

// Without a template nothing happens.
void Session::openSoundings(bool wholeDay) {
    if (!soundingTemplate_.available()) {
        return;
    }
    SoundingRequest request;
    request.latitude = pointLatitude_;
    request.longitude = pointLongitude_;
    const SelectionBar& bar = selection_.bar();
    // An empty date label means no listed day is shown, so the request uses the clock's local date
    // instead.
    if (bar.dateLabel.empty()) {
        const DateTime today = clock_.local();
        request.year = today.year;
        request.month = today.month;
        request.day = today.day;
    } else {
        const ListDate& date = selection_.date();
        request.year = date.year;
        request.month = date.month;
        request.day = date.day;
    }
    // The slider's time label is turned into a Zulu hour using the map's zuluOffset.
    request.time = soundingZuluHour(bar.timeLabel, scene_.definition().zuluOffset);
    request.wholeDay = wholeDay;
    request.options = soundingOptionsOf(settings_);
    // Without a browser the request is built but nothing opens.
    if (browser_ != nullptr) {
        browser_->open(fillSoundingTemplate(soundingTemplate_.line, request));
    }
}

// Changes made in the form come back through keepSoundingOptions, the callback given to
// soundingOptions_.
void Session::openSoundingOptions() {
    soundingOptions_.open(soundingOptionsOf(settings_));
    changed();
}

// Saved through saveSettingsKept, so values another program wrote to the file meanwhile are not
// lost.
void Session::keepSoundingOptions(const SoundingOptions& options) {
    setSoundingOptions(settings_, options);
    saveSettingsKept();
}

// A help text that fails to load leaves the previous document and the window state as they were.
void Session::showHelp() {
    HelpText help = loadHelp(programFolder_);
    if (!help.available()) {
        dialogs_.message(help.problem);
        return;
    }
    help_ = std::move(help.document);
    view_.helpVisible = true;
    changed();
}

// Unlike showHelp, this does not call changed().
void Session::helpClosed() {
    view_.helpVisible = false;
}

}  // namespace glidara
