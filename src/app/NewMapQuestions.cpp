/*
 * Asks the pilot, through the dialogs, for a new map's name, its data circle's diameter and the
 * region to overlay, in that order, and bundles the answers with the corners already chosen. Each
 * question loops until its answer passes its check. A cancel or blank answer ends the whole set
 * with nullopt, so the later questions are not asked. The name question may set the caller's
 * `replace` flag, and nothing here sets it back to false, so it stays true even when a later
 * question is given up.
 */
#include "app/NewMapQuestions.h"

#include <utility>

#include "common/Dialogs.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "forecast/Catalogue.h"

namespace glidara {

namespace {

constexpr const char* kNamePrompt =
    "What name do you want to give this map? Make sure it is a valid filename with no "
    "extension.";
constexpr const char* kOverwrite =
    "A map already exists by that name.  Do you want to overwrite it?";
constexpr const char* kCirclePrompt =
    "What diameter in kilometers for the data circle. (8 is normal)";
constexpr const char* kRegionPrompt =
    "What Blipmap region do you want to overlay on this map? (CANV,NW,SW,GP,OKTX,NC,SC,NE,SE)";

}  // namespace

NewMapQuestions::NewMapQuestions(std::filesystem::path programFolder, Dialogs& dialogs)
    : folder_(std::move(programFolder)), dialogs_(dialogs) {}

std::optional<NewMapAnswers> NewMapQuestions::ask(const MapCorner& topLeft,
                                                  const MapCorner& bottomRight, bool& replace) {
    const auto name = askName(replace);
    if (!name) {
        return std::nullopt;
    }
    const auto circle = askCircle();
    if (!circle) {
        return std::nullopt;
    }
    const auto region = askRegion();
    if (!region) {
        return std::nullopt;
    }
    // Only the three answers come from the pilot; the corners are copied in as the caller gave
    // them.
    NewMapAnswers answers;
    answers.name = *name;
    answers.topLeft = topLeft;
    answers.bottomRight = bottomRight;
    answers.circleDiameterKm = *circle;
    answers.region = *region;
    return answers;
}

std::optional<std::string> NewMapQuestions::askName(bool& replace) {
    for (;;) {
        const auto answer = dialogs_.ask(kNamePrompt, {});
        // A cancel, or a name of nothing but spaces, gives up on the map rather than asking again.
        if (!answer || trim(*answer).empty()) {
            return std::nullopt;
        }
        // The trimmed text is both checked and returned, so spaces around the typed name never
        // reach the map's file names.
        const std::string name = trim(*answer);
        if (const Status usable = checkMapName(name); !usable.ok()) {
            dialogs_.message(usable.message());
            continue;
        }
        // A map of that name, or the files a stopped writing of one left, is replaced only when
        // the pilot says so.
        if (mapExists(folder_, name) || !checkNameNotTaken(folder_, name).ok()) {
            // Declining the overwrite asks for another name and leaves `replace` as it was.
            if (!dialogs_.askYesNo(kOverwrite, true)) {
                continue;
            }
            replace = true;
        }
        return name;
    }
}

std::optional<double> NewMapQuestions::askCircle() {
    for (;;) {
        const auto answer = dialogs_.ask(kCirclePrompt, {});
        if (!answer) {
            return std::nullopt;
        }
        const double km = readNumber(*answer);
        // A diameter that reads as zero gives up like a cancel, before any range check.
        if (km == 0) {
            return std::nullopt;
        }
        // A diameter the check refuses is explained and asked for again.
        if (const Status size = checkCircleDiameter(km); !size.ok()) {
            dialogs_.message(size.message());
            continue;
        }
        return km;
    }
}

std::optional<std::string> NewMapQuestions::askRegion() {
    for (;;) {
        const auto answer = dialogs_.ask(kRegionPrompt, {});
        if (!answer || trim(*answer).empty()) {
            return std::nullopt;
        }
        MapRegions regions;
        // The region set-up says what it refuses. The code it took is kept, not the typed
        // text, so that "ne," is stored as "NE".
        if (report(dialogs_, setRegions(regions, toUpper(trim(*answer)))) && regions.count > 0) {
            // Only the first code of the region set is kept, however many regions were typed.
            return regions.codes[0];
        }
    }
}

}  // namespace glidara
