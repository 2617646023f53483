/*
 * Runs one retrieval of a map's day without a window. It reads, in order, the account from the
 * settings file, the provider address, the map definition, the stored day and the ideal-times
 * table; the first of these to give a Problem is returned as the result's problem, and nothing is
 * fetched. Once all are read it shows the day on a StatusGrid and builds a Retrieval over that
 * grid with MapSteps, quiet mode and the lock wait. It then fetches the day and copies the counts,
 * the failures and the store file into the QuietFetchResult. The grid, the flags, the day and the
 * steps are locals of fetchMapDay that the run uses by reference or pointer, so they outlive it.
 */
#include "app/QuietFetch.h"

#include "app/SettingsFile.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/Progress.h"
#include "common/TextFile.h"
#include "forecast/Catalogue.h"
#include "forecast/DayStore.h"
#include "forecast/ForecastDay.h"
#include "maps/MapDefinition.h"
#include "retrieval/IdealTimes.h"
#include "retrieval/ProviderRequest.h"
#include "retrieval/RunFlags.h"
#include "retrieval/StatusGrid.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

// A run without a window: a learned Zulu offset is kept in the map definition.
class MapSteps : public RunSteps {
  public:
    MapSteps(fs::path folder, std::string map, MapDefinition& def, Dialogs& dialogs)
        : folder_(std::move(folder)), map_(std::move(map)), def_(def), dialogs_(dialogs) {}

    // Called when the run learns the map's local-minus-Zulu offset. It sets the offset in the
    // MapDefinition shared with fetchMapDay and writes the definition to the map's file. A failed
    // write is only shown through dialogs; the run goes on.
    void learnZuluOffset(int hours) override {
        def_.zuluOffset = static_cast<std::int16_t>(hours);
        if (const Status written = writeMapDefinition(folder_, map_, def_); !written.ok()) {
            dialogs_.message(written.message());
        }
    }

  private:
    fs::path folder_;
    std::string map_;
    // Held by reference, so the definition must outlive the run.
    MapDefinition& def_;
    Dialogs& dialogs_;
};

// Why a quiet run cannot go on, in a sentence for the command's JSON; nullopt when it can.
using Problem = std::optional<std::string>;

// The account and minutes-before of "program.ini"; a file that is there but cannot be read is
// not a missing account.
Problem readAccount(const fs::path& home, Settings& settings) {
    const fs::path settingsFile = findNoCase(home, kSettingsFileName);
    const Result<std::vector<std::string>> lines = readTextFile(settingsFile);
    // A missing settings file gives no lines, which leaves the userid empty and leads to the
    // missing-account message below. Any other read failure is returned with its own message.
    if (!lines.ok() && !lines.status().isNotFound()) {
        return lines.status().message();
    }
    for (const std::string& line : lines.ok() ? *lines : std::vector<std::string>{}) {
        applySettingsLine(settings, line);
    }
    if (settings.userid.empty()) {
        return "no provider account in \"" + findNoCase(home, kSettingsFileName).string() +
               "\"; start Glidara once and enter it";
    }
    // Even with a userid, the stored account can still be refused; storedAccountProblem's message
    // is then the problem.
    return storedAccountProblem(settingsFile, settings);
}

Problem readMap(const fs::path& home, const std::string& map, MapDefinition& def,
                Dialogs& dialogs) {
    // Three cases give the same message: no "<map>.ini", a read whose report returns false, or a
    // definition without a region index. The last matters because fetchMapDay dereferences
    // regionIndex.
    if (!existsNoCase(home, map + ".ini") ||
        !report(dialogs, readMapDefinition(home, map, def, std::nullopt)) || !def.regionIndex) {
        return "no map \"" + map + "\" with a region in " + home.string();
    }
    return std::nullopt;
}

// What the region's store holds of the day; a store that is not there is no news.
ForecastDay readStoredDay(const fs::path& home, int region, const DateTime& date,
                          Dialogs& dialogs) {
    // The day carries its date and weekday into readStoredDay, and the store-file prefix in
    // collectOutcome is built from the same fields.
    ForecastDay day;
    day.year = static_cast<std::int16_t>(date.year);
    day.month = date.month;
    day.day = date.day;
    day.weekday = date.weekday();
    DayLoadSteps noSteps;
    const Status stored = readStoredDay(day, home, region, noSteps);
    // Not found is expected for a day never fetched, so it is not reported. Any other failure is
    // reported, and it too marks the day as not stored.
    if (!stored.isNotFound()) {
        report(dialogs, stored);
    }
    day.dayNotStored = !stored.ok();
    return day;
}

// Without a table nothing is ever due: a run would ask for nothing and still seem to work.
Problem readTimes(const fs::path& home, Dialogs& dialogs, IdealTimes& times) {
    Warnings problems;
    times = readIdealTimes(home, problems);
    for (const Status& problem : problems) {
        // Only Invalid warnings are tolerated and shown after the loop. The first warning of any
        // other kind stops the fetch with its message, because a run without a usable table would
        // find nothing due.
        if (problem.kind() != StatusKind::Invalid) {
            return problem.message();
        }
    }
    report(dialogs, problems);
    return std::nullopt;
}

void showDayOnGrid(StatusGrid& grid, RunFlags& flags, MapDefinition& def, ForecastDay& day,
                   const DateTime& date, const Settings& settings) {
    grid.setMap(&def);
    grid.setDay(&day);
    grid.setSelectedDate(DateTime{date.year, date.month, date.day});
    grid.setMinutesBefore(settings.minutesBefore);
    // The flags were handed to the grid and are also handed to the Retrieval, so a day missing
    // from the store is seen by both.
    flags.nothingRequested = day.dayNotStored;
    grid.applyLook(0);
}

// The due cells the pilot sees, as a run walks them (cloudbase is never asked for).
int dueFields(const StatusGrid& grid) {
    int due = 0;
    // Counts rows 1..kParameterCount over the grid's visible columns only. For example, 3
    // fetchable cells in the cloudbase row add nothing to the count.
    for (int r = 1; r <= kParameterCount; ++r) {
        for (int c = grid.view().firstColumn; c <= grid.view().lastColumn; ++c) {
            due += r != Parameter::CumulusCloudbase && grid.due().at(r, c).fetchable() ? 1 : 0;
        }
    }
    return due;
}

void collectOutcome(QuietFetchResult& result, const Retrieval& retrieval, const RunFlags& flags,
                    const StatusGrid& grid, const fs::path& home, const ForecastDay& day) {
    result.outcome = retrieval.outcome();
    result.reason = retrieval.reason();
    result.asked = retrieval.requestCount();
    result.received = flags.filesReceived;
    result.rejected = flags.filesRejected;
    result.failed = retrieval.failedCount();
    result.failures = retrieval.failures();
    result.retried = retrieval.retryCount();
    result.due = dueFields(grid);
    for (const SetAsideStore& setAside : retrieval.setAsideStores()) {
        result.keptAside.push_back(setAside.keptAs);
    }
    // The store is looked up by its file-name prefix for region and date; the first match, if
    // there is one, is reported.
    const auto stores = listFiles(
        findNoCase(home, kStoreFolder),
        storeFilePrefix(result.region, day.year, day.month, day.day, day.weekday) + "*.blp");
    if (!stores.empty()) {
        result.store = stores.front();
    }
}

}  // namespace

QuietFetchResult fetchMapDay(const fs::path& home, const std::string& map, const DateTime& date,
                             Downloader& downloader, const Clock& clock, Dialogs& dialogs,
                             std::chrono::milliseconds lockWait) {
    QuietFetchResult result;
    Settings settings;
    if (Problem problem = readAccount(home, settings)) {
        result.problem = std::move(*problem);
        return result;
    }
    const Result<std::string> server = readProviderAddress(home);
    if (!server.ok()) {
        result.problem = server.status().message();
        return result;
    }
    MapDefinition def;
    if (Problem problem = readMap(home, map, def, dialogs)) {
        result.problem = std::move(*problem);
        return result;
    }
    // readMap has already refused a definition without a region index, so this dereference holds a
    // value.
    const int region = *def.regionIndex;
    // A region index with no known code leaves the region text empty.
    result.region = regionCodeOf(region).value_or("");
    ForecastDay day = readStoredDay(home, region, date, dialogs);
    IdealTimes times;
    if (Problem problem = readTimes(home, dialogs, times)) {
        result.problem = std::move(*problem);
        return result;
    }

    RunFlags flags;
    StatusGrid grid(times, clock, flags);
    showDayOnGrid(grid, flags, def, day, date, settings);
    NullProgress progress;
    Retrieval retrieval(home, grid, flags, dialogs, clock, downloader, progress);
    MapSteps steps(home, map, def, dialogs);
    retrieval.setSteps(&steps);
    retrieval.setQuiet(true);
    retrieval.setLockWait(lockWait);
    // The target gets the offset known before the run; an offset learned during the run reaches
    // def only through MapSteps.
    retrieval.setTarget(RunTarget{&day,
                                  region,
                                  def.zuluOffset,
                                  DateTime{date.year, date.month, date.day},
                                  *server,
                                  settings.userid,
                                  settings.password,
                                  {}});
    retrieval.fetchDay();
    // The result is filled after fetchDay returns, so due counts the cells still fetchable on the
    // grid after the run.
    collectOutcome(result, retrieval, flags, grid, home, day);
    return result;
}

}  // namespace glidara
