#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "retrieval/Retrieval.h"

namespace glidara {

class Dialogs;
class Downloader;

// What a quiet fetch of a map's day did.
struct QuietFetchResult {
    // Why nothing was asked for (no account, no server address, no such map); empty when the
    // retrieval ran.
    std::string problem;
    std::string region;  // the map's region code
    RunOutcome outcome = RunOutcome::NoReply;
    std::string reason;  // why the run did not end as Ran
    int asked = 0;
    int received = 0;
    int rejected = 0;
    int failed = 0;                      // asked = received + rejected + failed
    std::vector<FailureCount> failures;  // the failed ones by kind
    int retried = 0;                     // requests asked once more after a transient fault
    // The fields still due after the run, as the next run would ask for them: a script can
    // tell a run that left nothing behind from one that should be run again.
    int due = 0;
    std::optional<std::string> store;  // the day's store file afterwards, if there is one
    // The unreadable stores of the day the run renamed before it wrote the day ("….damaged-…").
    std::vector<std::string> keptAside;
};

// Fetches what is due for the map's day `date` as auto-retrieve does in the window, without a
// window: the account from "program.ini", the server from "Provider.txt", the map's first look
// of the status grid, no questions and no messages. A learned Zulu offset is written to the
// map's definition; the day store is saved. Another retrieval on the same folder is waited for
// up to `lockWait` (then the outcome is Busy).
QuietFetchResult fetchMapDay(const std::filesystem::path& home, const std::string& map,
                             const DateTime& date, Downloader& downloader, const Clock& clock,
                             Dialogs& dialogs,
                             std::chrono::milliseconds lockWait = Retrieval::kDefaultLockWait);

}  // namespace glidara
