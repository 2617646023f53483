// glidara-cli fetch: a quiet retrieval of one map's day, as auto-retrieve does it in the window,
// for running from cron.

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/QuietFetch.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/ConsoleDialogs.h"
#include "cli/JsonText.h"
#include "common/Clock.h"
#include "retrieval/CurlMultiDownloader.h"

namespace glidara::cli {

namespace {

// Gives the word printed as "outcome" in the JSON and after "fetch: " on the error stream; the
// empty text after the switch is reached only by a value outside the listed cases.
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
        case RunOutcome::NotSaved:
            return "not saved";
        case RunOutcome::Busy:
            return "busy";
        case RunOutcome::Incomplete:
            return "incomplete";
        case RunOutcome::DamagedStoreKept:
            return "damaged store kept";
    }
    return "";
}

}  // namespace

int runFetch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest;
    const auto home = programFolderFromArguments(args, rest);
    const auto map = optionValue(args, "--map");
    const std::string which = optionValue(args, "--date").value_or("today");
    const std::optional<std::chrono::seconds> wait =
        waitArgument(args, Retrieval::kDefaultLockWait);
    if (!map || (which != "today" && which != "yesterday") || !wait) {
        err << "usage: glidara-cli fetch --home DIR --map NAME [--date today|yesterday] "
               "[--wait SECONDS]\n";
        return 2;
    }
    SystemClock clock;
    DateTime date = clock.local();
    if (which == "yesterday") {
        // Goes back 86400 seconds from the local time, which is the same time of day on the
        // previous date.
        date = DateTime::fromSerialSeconds(date.serialSeconds() - 86400);
    }
    ConsoleDialogs dialogs(err);
    CurlMultiDownloader downloader;
    const QuietFetchResult fetched =
        fetchMapDay(home, *map, date, downloader, clock, dialogs, *wait);
    // A problem from fetchMapDay ends with status 1 and no JSON at all, whereas an outcome other
    // than Ran still prints its counts below.
    if (!fetched.problem.empty()) {
        err << "fetch: " << fetched.problem << '\n';
        return 1;
    }

    nlohmann::json result;
    result["map"] = *map;
    result["region"] = fetched.region;
    result["date"] = date.yymmdd();
    result["outcome"] = outcomeText(fetched.outcome);
    if (!fetched.reason.empty()) {
        result["reason"] = fetched.reason;
    }
    result["asked"] = fetched.asked;
    result["received"] = fetched.received;
    result["rejected"] = fetched.rejected;
    result["failed"] = fetched.failed;
    // Starts as an empty object, so "failures" is {} rather than null when nothing failed; a kind
    // listed twice keeps its last count.
    nlohmann::json failures = nlohmann::json::object();
    for (const FailureCount& failure : fetched.failures) {
        failures[failure.kind] = failure.count;
    }
    result["failures"] = failures;
    result["retried"] = fetched.retried;
    result["due"] = fetched.due;
    result["store"] = fetched.store ? nlohmann::json(*fetched.store) : nlohmann::json(nullptr);
    result["keptAside"] = fetched.keptAside;
    // The JSON is printed before the status is chosen, so a busy or failed run still leaves its
    // counts on the output.
    out << jsonText(result) << '\n';
    if (fetched.outcome == RunOutcome::Busy) {
        err << "fetch: busy: " << fetched.reason << '\n';
        return kBusyStatus;
    }
    // Every outcome other than Ran and Busy is named on the error stream, with its reason if there
    // is one, and gives status 1.
    if (fetched.outcome != RunOutcome::Ran) {
        err << "fetch: " << outcomeText(fetched.outcome)
            << (fetched.reason.empty() ? "" : ": " + fetched.reason) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace glidara::cli
