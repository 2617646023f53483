#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "retrieval/Retrieval.h"

namespace glidara {

class Dialogs;

// The questions an import asks when a file's header does not tell its date.
inline constexpr std::string_view kImportMonthPrompt = "What month number for this data? (1-12)";
inline constexpr std::string_view kImportDayPrompt = "What day number for this data? (1-31)";
inline constexpr std::string_view kImportWeekdayPrompt = "What day of week? (Sun,Mon etc)";
inline constexpr std::string_view kImportYearPrompt = "What year number for this data? (1999-2100)";
inline constexpr std::string_view kImportButtonCaption =
    "Get These Files (select one whose date you wish to use)";

// What importing a folder will ask: the date questions when a file's header lacks its date
// (the older layout without the hour word ending in "Z("), the year when a file's header lacks
// it (every file in the older layout).
struct ImportNeeds {
    bool date = false;
    bool year = false;
};
ImportNeeds importNeeds(const std::filesystem::path& folder, bool includeSubs);

// A store an import wrote: its file, region (index into kRegions) and date.
struct ImportedStore {
    std::string file;
    int region = 0;
    DateTime date;
};

// A file that was not taken, and why. Its name is escaped as a log line writes it
// (escapedName): control characters and bytes that are not UTF-8 stand as "\n" or "\xff".
struct RejectedFile {
    std::string file;
    std::string reason;
};

struct ImportOutcome {
    int received = 0;
    int rejected = 0;
    std::vector<RejectedFile> rejectedFiles;  // read, and refused by a check, in the order read
    // Every other entry of the chosen folder(s) that was not taken: not a regular file, over the
    // size cap or too small, not a field text, a folder not read, a file whose date question
    // was cancelled; in the order met.
    std::vector<RejectedFile> skippedFiles;
    // Files whose field the day already holds with the same or a shorter forecast period:
    // neither taken nor wrong (escaped names).
    std::vector<std::string> alreadyHeld;
    std::vector<ImportedStore> stores;  // in the order written
    // A date question was cancelled: its file was skipped (and named), the rest were read.
    bool cancelled = false;
    // Why some files could not be stored (a store that cannot be read or written, the program
    // folder held by a retrieval), for the user; empty when there was no such problem.
    std::vector<std::string> problems;
};

// Where an import reads and what it tells while it runs.
struct ImportSetup {
    std::filesystem::path programFolder;
    std::filesystem::path folder;
    bool includeSubs = false;
    // Local-minus-Zulu hours for a header that gives no local hour.
    int zuluOffset = 0;
    // Each counter text and "Saving" as the button shows them.
    std::function<void(const std::string&)> showOnButton;
    std::chrono::milliseconds lockWait = Retrieval::kDefaultLockWait;
};

// Imports every file of the folder (and, with includeSubs, of the folders one level below) of
// importable size: each field's parameter, hour, date and region come from its own header (the
// keys of the current layout or the words of the older one, the questions above for what the
// older one lacks), and it is checked and stored as a downloaded field is, into the store of
// its region and date, which it extends. Good data held is never replaced by a wrong field, a
// field cut short or a longer forecast. A file that holds no field header is skipped before any
// question is asked; a cancelled question skips its file only. The run log "Downloads.txt" gets
// the download entries, a line for every file not taken and the summary; "No new data received"
// is shown when no field was taken.
ImportOutcome importTextFiles(const ImportSetup& setup, Dialogs& dialogs, const Clock& clock);

}  // namespace glidara
