// glidara-cli snapshot: keeps, lists and brings back snapshots of a map's day store.

#include <algorithm>
#include <chrono>
#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JsonText.h"
#include "common/FileLookup.h"
#include "common/FolderLock.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "forecast/Catalogue.h"
#include "forecast/DayStore.h"
#include "forecast/Snapshots.h"
#include "retrieval/Retrieval.h"

namespace glidara::cli {

namespace {

constexpr const char* kUsage =
    "usage: glidara-cli snapshot save|list|restore --home DIR --map NAME --date yymmdd "
    "[--file NAME] [--wait SECONDS]\n";

// The region code a map's definition file names, read without writing anything back.
std::optional<std::string> mapRegion(const std::filesystem::path& home, const std::string& map) {
    // The definition is found whatever the case of its name; an unreadable file gives nothing.
    const auto lines = readTextLines(findNoCase(home, map + ".ini"));
    if (!lines) {
        return std::nullopt;
    }
    for (const std::string& line : *lines) {
        const std::size_t eq = line.find('=');
        // Only a key that trims to "GetRegion" counts. Its value is cut at the first quote and
        // trimmed, and it is kept only when regionIndexOf knows the code; otherwise later lines
        // are tried.
        if (eq != std::string::npos && trim(std::string_view(line).substr(0, eq)) == "GetRegion") {
            std::string_view value = std::string_view(line).substr(eq + 1);
            value = value.substr(0, value.find('\''));
            const std::string code = trim(value);
            if (regionIndexOf(code)) {
                return code;
            }
        }
    }
    return std::nullopt;
}

// The day's store, whatever its grid size: the first one, as the window loads it.
std::optional<std::string> dayStore(const std::filesystem::path& folder, const std::string& region,
                                    const DateTime& date) {
    // Any file with the day's prefix and a .blp ending matches; the first one listFiles gives is
    // taken.
    const std::vector<std::string> stores = listFiles(
        folder, storeFilePrefix(region, date.year, date.month, date.day, date.weekday()) + "*.blp");
    if (stores.empty()) {
        return std::nullopt;
    }
    return stores.front();
}

int saveAction(const std::filesystem::path& folder, const std::string& stem,
               nlohmann::ordered_json& result, std::ostream& err) {
    const Result<SnapshotSave> saved = saveSnapshot(folder, stem);
    if (!saved.ok()) {
        err << saved.status().message() << "\n";
        return 1;
    }
    // Only the file's name is reported, not its folder.
    result["file"] = saved->path.filename().string();
    result["alreadySaved"] = saved->alreadySaved;
    return 0;
}

// Brings back the snapshot "--file" names, after keeping the present store as one.
int restoreAction(const std::vector<std::string>& args, const std::filesystem::path& home,
                  const std::filesystem::path& folder, const std::string& store,
                  std::chrono::seconds wait, nlohmann::ordered_json& result, std::ostream& err) {
    // Drops the last three characters, so "X.blp" gives the stem "X.", keeping the dot.
    const std::string stem = store.substr(0, store.size() - 3);
    const auto file = optionValue(args, "--file");
    if (!file) {
        err << "restore needs --file NAME, one of the day's snapshots\n";
        return 2;
    }
    const std::vector<std::string> snapshots = listSnapshots(folder, stem);
    const auto chosen = std::find_if(snapshots.begin(), snapshots.end(),
                                     [&](const auto& s) { return matchesWildcard(s, *file); });
    // A name with * or ? is refused even when it matches, so the wildcard match acts as a
    // comparison of single names.
    if (file->find_first_of("*?") != std::string::npos || chosen == snapshots.end()) {
        err << "\"" << *file << "\" is not a snapshot of " << store << ".\n";
        return 1;
    }
    // A retrieval or import saving meanwhile would overwrite what is brought back.
    const Result<FolderLock> lock = FolderLock::acquire(home, wait);
    if (!lock.ok()) {
        err << lock.status().message() << "\n";
        // A refusal, meaning the lock was still held by another after the wait, gives kBusyStatus;
        // any other failure gives 1.
        return lock.status().kind() == StatusKind::Refused ? kBusyStatus : 1;
    }
    // The present store is kept first, so that it can be brought back too.
    if (const Result<SnapshotSave> kept = saveSnapshot(folder, stem); !kept.ok()) {
        err << kept.status().message() << "\n";
        return 1;
    }
    // Runs only with the lock held and the present store already kept.
    const Result<std::string> restored = restoreSnapshot(folder, *chosen);
    if (!restored.ok()) {
        err << restored.status().message() << "\n";
        return 1;
    }
    result["store"] = *restored;
    result["restored"] = *chosen;
    return 0;
}

}  // namespace

int runSnapshot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest;
    const std::filesystem::path home = programFolderFromArguments(args, rest);
    const auto map = optionValue(args, "--map");
    const auto dateText = optionValue(args, "--date");
    // The first bare argument names the action.
    const std::string action = rest.empty() ? std::string() : rest.front();
    const std::optional<std::chrono::seconds> wait =
        waitArgument(args, Retrieval::kDefaultLockWait);
    if (!map || !dateText || !wait ||
        (action != "save" && action != "list" && action != "restore")) {
        err << kUsage;
        return 2;
    }
    const std::optional<DateTime> date = dateArgument(*dateText);
    if (!date) {
        err << "--date must be a date as yymmdd\n";
        return 2;
    }
    // Read straight from the definition, so nothing is written back.
    const std::optional<std::string> region = mapRegion(home, *map);
    if (!region) {
        err << "The map \"" << *map << "\" has no definition naming its region in \""
            << (home / (*map + ".ini")).string() << "\".\n";
        return 1;
    }
    const std::filesystem::path folder = findNoCase(home, kStoreFolder);
    const std::optional<std::string> store = dayStore(folder, *region, *date);
    if (!store) {
        err << "There is no day store of " << *region << " for " << *dateText << " in \""
            << folder.string() << "\".\n";
        return 1;
    }
    // The same stem that restoreAction derives from the store's name.
    const std::string stem = store->substr(0, store->size() - 3);
    nlohmann::ordered_json result;
    int status = 0;
    if (action == "save") {
        status = saveAction(folder, stem, result, err);
    } else if (action == "list") {
        // Listing changes nothing, so it takes no lock.
        result["snapshots"] = listSnapshots(folder, stem);
    } else {
        status = restoreAction(args, home, folder, *store, *wait, result, err);
    }
    if (status != 0) {
        return status;
    }
    out << jsonText(result, -1) << "\n";
    return 0;
}

}  // namespace glidara::cli
