// glidara-cli import: brings forecast files kept on disk into the day stores, as the import
// window does, with the answers to its questions given as options.

#include <algorithm>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/TextImportFlow.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JsonText.h"
#include "common/Dialogs.h"
#include "common/Numbers.h"
#include "forecast/CalendarNames.h"

namespace glidara::cli {

namespace {

constexpr const char* kUsage =
    "usage: glidara-cli import --home DIR [--include-subs] [--year YYYY] "
    "[--month M --day D --weekday Ddd] [--zulu-offset H] FOLDER\n";

// The options that take a value; every other argument but "--include-subs" is the folder.
constexpr std::string_view kValued[] = {"--home", "--year",    "--month",
                                        "--day",  "--weekday", "--zulu-offset"};

// The import's questions answered from the options, which were checked beforehand.
class OptionDialogs : public Dialogs {
  public:
    OptionDialogs(const std::vector<std::string>& args, std::ostream& err)
        : args_(args), err_(err) {}

    void message(const std::string& text) override { err_ << text << '\n'; }
    std::optional<std::string> ask(const std::string& prompt, const std::string&,
                                   const std::string&) override {
        const auto answer = [&](std::string_view question, std::string_view option) {
            return prompt == question ? optionValue(args_, option) : std::nullopt;
        };
        for (const auto& [question, option] :
             {std::pair{kImportYearPrompt, "--year"}, std::pair{kImportMonthPrompt, "--month"},
              std::pair{kImportDayPrompt, "--day"}, std::pair{kImportWeekdayPrompt, "--weekday"}}) {
            if (const std::optional<std::string> given = answer(question, option)) {
                // Asked again only when the answer was refused: give up rather than repeat it.
                if (prompt == lastPrompt_) {
                    return std::nullopt;
                }
                lastPrompt_ = prompt;
                return given;
            }
        }
        return std::nullopt;
    }
    bool askYesNo(const std::string&, bool) override { return false; }

  private:
    const std::vector<std::string>& args_;
    std::ostream& err_;
    std::string lastPrompt_;
};

// A whole number written as one (a sign and digits), from low to high.
bool wholeIn(const std::optional<std::string>& text, int low, int high) {
    if (!text || text->empty() || text->find_first_not_of("+-0123456789") != std::string::npos) {
        return false;
    }
    const double value = readNumber(*text);
    return value >= low && value <= high && value == static_cast<int>(value);
}

// The one argument that is no option: the folder to import.
std::optional<std::filesystem::path> folderArgument(const std::vector<std::string>& args) {
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (std::find(std::begin(kValued), std::end(kValued), args[i]) != std::end(kValued)) {
            ++i;
        } else if (args[i] != "--include-subs") {
            folders.push_back(args[i]);
        }
    }
    if (folders.size() != 1) {
        return std::nullopt;
    }
    return folders.front();
}

// Every answer the files need must be given; one given but not needed is ignored. Returns the
// status to end with, after telling why, or 0 when the answers will do.
int checkAnswers(const std::vector<std::string>& args, const ImportNeeds& needs,
                 std::ostream& err) {
    const auto missing = [&](const char* option, const char* what) {
        err << "The files need " << what << ": give " << option << ".\n";
        return 1;
    };
    if (needs.year && !optionValue(args, "--year")) {
        return missing("--year", "their year");
    }
    if (needs.date && !optionValue(args, "--month")) {
        return missing("--month", "a month");
    }
    if (needs.date && !optionValue(args, "--day")) {
        return missing("--day", "a day");
    }
    if (needs.date && !optionValue(args, "--weekday")) {
        return missing("--weekday", "a weekday");
    }
    const auto weekday = optionValue(args, "--weekday");
    if ((needs.year && !wholeIn(optionValue(args, "--year"), 1999, 2100)) ||
        (needs.date &&
         (!wholeIn(optionValue(args, "--month"), 1, 12) ||
          !wholeIn(optionValue(args, "--day"), 1, 31) || !weekdayNumber(weekday->substr(0, 3))))) {
        err << "--year must be 1999..2100, --month 1..12, --day 1..31 and --weekday a day's "
               "name (Sun, Mon ...)\n";
        return 2;
    }
    return 0;
}

nlohmann::ordered_json outcomeJson(const ImportOutcome& outcome) {
    nlohmann::ordered_json result;
    result["received"] = outcome.received;
    result["rejected"] = outcome.rejected;
    result["stores"] = nlohmann::json::array();
    for (const ImportedStore& store : outcome.stores) {
        result["stores"].push_back(store.file);
    }
    result["rejectedFiles"] = nlohmann::json::array();
    for (const RejectedFile& file : outcome.rejectedFiles) {
        result["rejectedFiles"].push_back({{"file", file.file}, {"reason", file.reason}});
    }
    result["skippedFiles"] = nlohmann::json::array();
    for (const RejectedFile& file : outcome.skippedFiles) {
        result["skippedFiles"].push_back({{"file", file.file}, {"reason", file.reason}});
    }
    result["alreadyHeld"] = outcome.alreadyHeld;
    return result;
}

}  // namespace

int runImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest;
    const std::filesystem::path home = programFolderFromArguments(args, rest);
    const std::optional<std::filesystem::path> folder = folderArgument(args);
    if (!folder || !optionValue(args, "--home")) {
        err << kUsage;
        return 2;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(*folder, error)) {
        err << "\"" << folder->string() << "\" is not a folder.\n";
        return 1;
    }
    const bool includeSubs = hasSwitch(args, "--include-subs");
    if (const int refused = checkAnswers(args, importNeeds(*folder, includeSubs), err)) {
        return refused;
    }
    const std::optional<std::string> offset = optionValue(args, "--zulu-offset");
    if (offset && !wholeIn(offset, -12, 14)) {
        err << "--zulu-offset must be a whole number of hours from -12 to 14\n";
        return 2;
    }

    ImportSetup setup;
    setup.programFolder = home;
    setup.folder = *folder;
    setup.includeSubs = includeSubs;
    setup.zuluOffset = static_cast<int>(readNumber(offset.value_or("0")));
    OptionDialogs dialogs(args, err);
    SystemClock clock;
    const ImportOutcome outcome = importTextFiles(setup, dialogs, clock);
    out << jsonText(outcomeJson(outcome), -1) << "\n";
    for (const std::string& problem : outcome.problems) {
        err << problem << "\n";
    }
    // Files that were all refused are a failure, even though nothing went wrong on the way.
    // Files the day already held are no failure: an import run again has nothing to add.
    const bool nothingTaken = outcome.received == 0 && outcome.rejected > 0;
    return outcome.problems.empty() && !outcome.cancelled && !nothingTaken ? 0 : 1;
}

}  // namespace glidara::cli
