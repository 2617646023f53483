// glidara-cli fetch: a quiet retrieval of one map's day, as auto-retrieve does it in the window,
// for running from cron.

#include <nlohmann/json.hpp>

#include "app/QuietFetch.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/ConsoleDialogs.h"
#include "common/Clock.h"
#include "retrieval/CurlDownloader.h"

namespace glidara::cli {

namespace {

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
    SystemClock clock;
    DateTime date = clock.local();
    if (which == "yesterday") {
        date = DateTime::fromSerialSeconds(date.serialSeconds() - 86400);
    }
    ConsoleDialogs dialogs(err);
    CurlDownloader downloader;
    const QuietFetchResult fetched = fetchMapDay(home, *map, date, downloader, clock, dialogs);
    if (!fetched.problem.empty()) {
        err << "fetch: " << fetched.problem << '\n';
        return 1;
    }

    nlohmann::json result;
    result["map"] = *map;
    result["region"] = fetched.region;
    result["date"] = date.yymmdd();
    result["outcome"] = outcomeText(fetched.outcome);
    result["asked"] = fetched.asked;
    result["received"] = fetched.received;
    result["rejected"] = fetched.rejected;
    result["store"] = fetched.store ? nlohmann::json(*fetched.store) : nlohmann::json(nullptr);
    out << result.dump(2) << '\n';
    if (fetched.outcome != RunOutcome::Ran) {
        err << "fetch: " << outcomeText(fetched.outcome) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace glidara::cli
