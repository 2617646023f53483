// glidara-cli fetch: a quiet retrieval of one map's day, as auto-retrieve does it in the window,
// for running from cron.

#include <nlohmann/json.hpp>

#include "app/SettingsFile.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/ConsoleDialogs.h"
#include "common/Clock.h"
#include "common/FileLookup.h"
#include "common/Progress.h"
#include "common/TextFile.h"
#include "forecast/Catalogue.h"
#include "forecast/DayStore.h"
#include "forecast/ForecastDay.h"
#include "maps/MapDefinition.h"
#include "retrieval/CurlDownloader.h"
#include "retrieval/IdealTimes.h"
#include "retrieval/ProviderRequest.h"
#include "retrieval/Retrieval.h"
#include "retrieval/RunFlags.h"
#include "retrieval/StatusGrid.h"

namespace glidara::cli {

namespace {

// A run without a window: a learned Zulu offset is kept in the map definition.
class MapSteps : public RunSteps {
  public:
    MapSteps(std::filesystem::path folder, std::string map, MapDefinition& def, std::ostream& err)
        : folder_(std::move(folder)), map_(std::move(map)), def_(def), err_(err) {}

    void learnZuluOffset(int hours) override {
        def_.MapZuluOffset = static_cast<std::int16_t>(hours);
        if (const Status written = putmapini(folder_, map_, def_); !written.ok()) {
            err_ << written.message() << '\n';
        }
    }

  private:
    std::filesystem::path folder_;
    std::string map_;
    MapDefinition& def_;
    std::ostream& err_;
};

const char* outcomeText(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Ran:
            return "ran";
        case RunOutcome::NoReply:
            return "no reply";
        case RunOutcome::Refused:
            return "refused";
        case RunOutcome::DateNotServed:
            return "date not served";
        case RunOutcome::Stopped:
            return "stopped";
    }
    return "";
}

}  // namespace

int runFetch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest;
    const auto home = programFolderFromArguments(args, rest);
    const auto map = optionValue(args, "--map");
    const std::string which = optionValue(args, "--date").value_or("today");
    if (!map || (which != "today" && which != "yesterday")) {
        err << "usage: glidara-cli fetch --home DIR --map NAME [--date today|yesterday]\n";
        return 2;
    }
    ConsoleDialogs dialogs(err);

    Settings settings;
    const auto lines = readTextLines(findNoCase(home, kSettingsFileName));
    if (lines) {
        for (const std::string& line : *lines) {
            applySettingsLine(settings, line);
        }
    }
    if (settings.userid.empty()) {
        err << "fetch: no provider account in \"" << findNoCase(home, kSettingsFileName).string()
            << "\"; start Glidara once and enter it\n";
        return 1;
    }
    std::string problem;
    const auto server = readProviderAddress(home, problem);
    if (!server) {
        err << problem << '\n';
        return 1;
    }
    MapDefinition def;
    if (!existsNoCase(home, *map + ".ini") || !readmapini(home, *map, def, std::nullopt, dialogs) ||
        !def.regionIndex) {
        err << "fetch: no map \"" << *map << "\" with a region in " << home.string() << '\n';
        return 1;
    }

    SystemClock clock;
    DateTime date = clock.local();
    if (which == "yesterday") {
        date = DateTime::fromSerialSeconds(date.serialSeconds() - 86400);
    }
    ForecastDay day;
    day.year = static_cast<std::int16_t>(date.year);
    day.month = date.month;
    day.day = date.day;
    day.weekday = date.weekday();
    DayLoadSteps noSteps;
    day.dayNotStored = !ReadBinData(day, home, *def.regionIndex, noSteps, dialogs);

    const IdealTimes times = LoadIdealTimes(home, dialogs);
    RunFlags flags;
    StatusGrid grid(times, clock, flags);
    grid.setMap(&def);
    grid.setDay(&day);
    grid.setSelectedDate(DateTime{date.year, date.month, date.day});
    grid.setMinutesBefore(settings.minutesBefore);
    flags.NothingRequested = day.dayNotStored;
    grid.ApplyLook(0);

    CurlDownloader downloader;
    NullProgress progress;
    Retrieval retrieval(home, grid, flags, dialogs, clock, downloader, progress);
    MapSteps steps(home, *map, def, err);
    retrieval.setSteps(&steps);
    retrieval.setQuiet(true);
    RunTarget target;
    target.day = &day;
    target.region = *def.regionIndex;
    target.zuluOffset = def.MapZuluOffset;
    target.date = DateTime{date.year, date.month, date.day};
    target.server = *server;
    target.userid = settings.userid;
    target.password = settings.password;
    retrieval.setTarget(std::move(target));
    retrieval.GetDataForDate();

    const std::string code = RegionCode(*def.regionIndex).value_or("");
    nlohmann::json result;
    result["map"] = *map;
    result["region"] = code;
    result["date"] = date.yymmdd();
    result["outcome"] = outcomeText(retrieval.outcome());
    result["asked"] = retrieval.requestCount();
    result["received"] = flags.FilesReceived;
    result["rejected"] = flags.FilesRejected;
    const auto stores = listFiles(findNoCase(home, kStoreFolder),
                                  storeFilePrefix(code, day.year, day.month, day.day, day.weekday) +
                                      "*.blp");
    result["store"] = stores.empty() ? nlohmann::json(nullptr) : nlohmann::json(stores.front());
    out << result.dump(2) << '\n';
    if (retrieval.outcome() != RunOutcome::Ran) {
        err << "fetch: " << outcomeText(retrieval.outcome()) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace glidara::cli
