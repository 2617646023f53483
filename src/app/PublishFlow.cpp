/*
 * Runs the map menu's publish command: it checks that a day is shown, asks for the site's folder,
 * fills a PublishRequest from the scene and session, and turns publishDay's result into the
 * status-bar line. The folder offered is the one kept in the settings, else "Forecast Web Page"
 * under HOME, else beside the program folder. Failures are shown as a message and give nullopt. A
 * Cancelled status gives its own message as the line. Only a success keeps the folder for next
 * time.
 */
#include "app/PublishFlow.h"

#include <cstdio>
#include <cstdlib>

#include "app/PublishDay.h"
#include "app/Session.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/Text.h"

namespace glidara {

std::optional<std::string> publishDayAsWebPage(Session& session, const PictureMakerFactory& makers,
                                               Progress& progress) {
    MapScene& scene = session.scene();
    const ForecastDay& day = scene.day();
    Dialogs& dialogs = session.dialogs();
    // A scene with no map name, or a day whose year is 0, has no loaded day to publish.
    if (scene.mapName().empty() || day.year == 0) {
        dialogs.message("There is no forecast day on the map to publish.");
        return std::nullopt;
    }
    std::string offered = session.settings().publishFolder;
    if (offered.empty()) {
        // An unset or empty HOME falls back to the parent of the program folder.
        const char* home = std::getenv("HOME");
        offered = (home != nullptr && *home != '\0' ? std::filesystem::path(home)
                                                    : session.programFolder().parent_path()) /
                  "Forecast Web Page";
    }
    const auto folder = dialogs.askFolder(
        "Publish Day as Web Page: the folder for the site (its contents are replaced)", offered);
    // A cancelled dialog or a blank answer ends here with nothing written. The same trimmed text
    // becomes the output folder below.
    if (!folder || trim(*folder).empty()) {
        return std::nullopt;
    }

    // Parameters, title, threads and threshold stay at their defaults: every parameter held, the
    // map's title, one thread per processor, and the map's own threshold.
    PublishRequest request;
    request.programFolder = session.programFolder();
    request.map = scene.mapName();
    request.year = day.year;
    request.month = day.month;
    request.day = day.day;
    request.out = trim(*folder);
    request.units = scene.units();
    request.utcOffsetMinutes = utcOffsetMinutes(session.clock());
    const Result<PublishReport> published = publishDay(request, makers, progress);
    if (!published.ok()) {
        // Esc is not a failure: its message becomes the status line and no dialog is shown.
        if (published.status().kind() == StatusKind::Cancelled) {
            return published.status().message();
        }
        dialogs.message(published.status().message());
        return std::nullopt;
    }
    session.keepPublishFolder(request.out.string());
    char seconds[32];
    // The seconds are rounded to one decimal, e.g. 3.14159 is shown as "3.1".
    std::snprintf(seconds, sizeof seconds, "%.1f", published->seconds);
    return "The day was published in \"" + request.out.string() + "\" (" +
           std::to_string(published->pictures) + " pictures in " + seconds +
           " s): any web server can serve the folder; its page is index.html";
}

}  // namespace glidara
