#include "app/TextImportFlow.h"

#include <cmath>
#include <optional>
#include <system_error>

#include "archive/TextImport.h"
#include "common/Dialogs.h"
#include "common/Downloader.h"
#include "common/FileLookup.h"
#include "common/FolderLock.h"
#include "common/Numbers.h"
#include "common/Progress.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "forecast/CalendarNames.h"
#include "forecast/Catalogue.h"
#include "forecast/DayStore.h"
#include "forecast/ForecastDay.h"
#include "forecast/ProviderText.h"
#include "retrieval/IdealTimes.h"
#include "retrieval/RunFlags.h"
#include "retrieval/StatusGrid.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

// A file's field text and whether its header is in the current layout (keys ending in "=").
struct FieldFile {
    std::string text;  // from the first "---" on
    bool keyed = false;
};

// A file is read only up to the import's cap, however large it has grown since it was listed.
// Read as other text files are: a file saved as UTF-16 is a field file too.
Result<std::string> importedBytes(const fs::path& path) {
    Result<std::string> bytes = readFile(path, kImportedBelow - 1);
    if (!bytes.ok()) {
        return bytes;
    }
    return decodeText(std::move(*bytes));
}

std::optional<FieldFile> fieldFileOf(const std::string& bytes) {
    const std::optional<std::string_view> field = fieldTextOf(bytes);
    if (!field) {
        return std::nullopt;
    }
    FieldFile file{std::string(*field), false};
    std::size_t end = 0;
    for (int found = 0; found < 4 && end != std::string::npos; ++found) {
        const std::size_t lineFeed = file.text.find('\n', end);
        end = lineFeed == std::string::npos ? lineFeed : lineFeed + 1;
    }
    file.keyed = file.text.substr(0, end).find("Param=") != std::string::npos;
    return file;
}

// The older layout's header is its first three lines; the values follow.
void splitOlderText(FieldHeader& header, std::string_view fieldText) {
    std::size_t end = 0;
    for (int found = 0; found < 3; ++found) {
        const std::size_t lineFeed = fieldText.find('\n', end);
        if (lineFeed == std::string_view::npos) {
            header.error = "Not 3 lines in the header";
            return;
        }
        end = lineFeed + 1;
    }
    header.header = std::string(fieldText.substr(0, end));
    header.body = std::string(fieldText.substr(end));
}

// A number answer within low..high; nullopt when the question was abandoned.
std::optional<int> askNumber(Dialogs& dialogs, std::string_view prompt, int low, int high,
                             std::string& answer) {
    for (;;) {
        const std::optional<std::string> given = dialogs.ask(std::string(prompt), answer);
        if (!given || given->empty()) {
            return std::nullopt;
        }
        const double value = readNumber(*given);
        if (value >= low && value <= high && value == std::floor(value)) {
            answer = *given;
            return static_cast<int>(value);
        }
    }
}

std::optional<int> askWeekday(Dialogs& dialogs, std::string& answer) {
    for (;;) {
        const std::optional<std::string> given =
            dialogs.ask(std::string(kImportWeekdayPrompt), answer);
        if (!given || given->empty()) {
            return std::nullopt;
        }
        if (const std::optional<int> weekday = weekdayNumber(given->substr(0, 3))) {
            answer = *given;
            return weekday;
        }
    }
}

std::string roundedNumber(double value) {
    return std::to_string(static_cast<long long>(std::lround(value)));
}

// One import: the answers given so far, the day being extended and its counters.
class ImportRun {
  public:
    ImportRun(const ImportSetup& setup, Dialogs& dialogs, const Clock& clock)
        : setup_(setup),
          dialogs_(dialogs),
          clock_(clock),
          storeFolder_(findNoCase(setup.programFolder, kStoreFolder)),
          grid_(times_, clock, flags_),
          retrieval_(setup.programFolder, grid_, flags_, dialogs, clock, noDownloads_, progress_),
          start_(clock.local().serialSeconds()) {
        flags_.nothingRequested = false;
    }

    ImportOutcome run();

  private:
    // Never asked: an import reads files, it fetches nothing.
    class NoDownloads : public Downloader {
      public:
        DownloadResult download(const std::string&, const fs::path&) override {
            return {false, 0, "no downloads during an import"};
        }
    };

    enum class FileRead { Field, NotField, Cancelled };
    FileRead readHeader(const fs::path& path, FieldHeader& header);
    void skip(const fs::path& path, const std::string& reason);
    bool olderHeader(std::string_view fieldText, FieldHeader& header);
    bool holdDay(const FieldHeader& header);
    void saveDay();
    void showCounters();

    const ImportSetup& setup_;
    Dialogs& dialogs_;
    const Clock& clock_;
    fs::path storeFolder_;
    IdealTimes times_;
    RunFlags flags_;
    StatusGrid grid_;
    NoDownloads noDownloads_;
    NullProgress progress_;
    Retrieval retrieval_;
    long long start_;
    ImportOutcome outcome_;

    // The message of a header the program cannot read ("Can't determine what Blipmap file this
    // is..." for a parameter it does not know), empty when the header was read.
    std::string headerProblem_;

    // The answers, kept for the next question of the same kind.
    std::optional<int> year_;
    std::string yearAnswer_ = "2002";
    std::string monthAnswer_;
    std::string dayAnswer_;
    std::string weekdayAnswer_ = "Sat";

    // The day being extended: its region and date, and whether the store could be read.
    ForecastDay day_;
    int region_ = 0;
    bool dayUsable_ = false;
    bool dayHeld_ = false;
    int receivedInDay_ = 0;
};

// The older layout's words; false when a question was abandoned.
bool ImportRun::olderHeader(std::string_view fieldText, FieldHeader& header) {
    const OlderHeader older = readOlderHeader(fieldText);
    splitOlderText(header, fieldText);
    int weekday = older.weekday.value_or(0);
    int month = older.month.value_or(0);
    int day = older.day.value_or(0);
    if (!older.hasDate()) {
        const std::optional<int> askedMonth =
            askNumber(dialogs_, kImportMonthPrompt, 1, 12, monthAnswer_);
        const std::optional<int> askedDay =
            askedMonth ? askNumber(dialogs_, kImportDayPrompt, 1, 31, dayAnswer_) : std::nullopt;
        const std::optional<int> askedWeekday =
            askedDay ? askWeekday(dialogs_, weekdayAnswer_) : std::nullopt;
        if (!askedWeekday) {
            return false;
        }
        month = *askedMonth;
        day = *askedDay;
        weekday = *askedWeekday;
    }
    if (!year_) {
        year_ = askNumber(dialogs_, kImportYearPrompt, 1999, 2100, yearAnswer_);
        if (!year_) {
            return false;
        }
    }
    header.parameter = older.parameter;
    header.validZulu = older.validZulu;
    header.validLocal = older.validLocal;
    if (!header.validLocal && header.validZulu) {
        header.validLocal = std::fmod(*header.validZulu + setup_.zuluOffset + 24, 24);
    }
    header.year = static_cast<std::int16_t>(*year_);
    header.month = month;
    header.day = day;
    header.weekday = weekday;
    header.forecastPeriod = older.forecastPeriod;
    header.region = older.region;
    header.gridBounds = older.bounds;
    header.analysisZulu = 0;
    const auto missing = [&](bool absent, const char* what) {
        if (absent) {
            header.error = std::string("No ") + what + " in header";
        }
    };
    missing(!header.region, "region after grid:");
    missing(!header.forecastPeriod, "forecast period");
    missing(!header.gridBounds, "grid bounds");
    missing(!header.validZulu, "hour ending in Z");
    missing(!header.parameter, "parameter");
    if (header.gridBounds && header.validZulu) {
        deriveGridAndSlot(header);
    }
    return true;
}

// Reads a file's header in either layout. A file that is no field text is left alone and no
// question is asked for it; a file that cannot be read is a field with its reason as its error.
ImportRun::FileRead ImportRun::readHeader(const fs::path& path, FieldHeader& header) {
    headerProblem_.clear();
    const Result<std::string> bytes = importedBytes(path);
    if (!bytes.ok()) {
        // Counted as wrong, with the reason (which names the file).
        header.error = escapedName(bytes.status().message());
        return FileRead::Field;
    }
    const std::optional<FieldFile> file = fieldFileOf(*bytes);
    if (!file || !(file->keyed || holdsFieldHeader(*bytes))) {
        return FileRead::NotField;
    }
    // The field text as a reply hands it on: after the first hyphen of its marker.
    const std::string_view text = std::string_view(file->text).substr(1);
    if (file->keyed) {
        if (const Status read = readFieldHeader(header, text); !read.ok()) {
            headerProblem_ = read.message();
        }
        return FileRead::Field;
    }
    return olderHeader(text, header) ? FileRead::Field : FileRead::Cancelled;
}

void ImportRun::skip(const fs::path& path, const std::string& reason) {
    const std::string name = escapedName(path.string());
    retrieval_.logRefusal(name, reason);
    outcome_.skippedFiles.push_back({name, reason});
}

void ImportRun::showCounters() {
    if (setup_.showOnButton) {
        const long long seconds = clock_.local().serialSeconds() - start_;
        setup_.showOnButton("Got " + std::to_string(flags_.filesReceived) + " OK and got " +
                            std::to_string(flags_.filesRejected) + " wrong in " +
                            roundedNumber(static_cast<double>(seconds)) + " seconds.");
    }
}

// The day a field belongs to becomes the one held, loaded from its store when there is one so
// that the import adds to it. False when its store cannot be read: nothing may be stored there.
bool ImportRun::holdDay(const FieldHeader& header) {
    const int year = *header.year;
    const int month = static_cast<int>(std::lround(*header.month));
    const int dayOfMonth = static_cast<int>(std::lround(*header.day));
    const int weekday = header.weekday.value_or(0);
    if (dayHeld_ && region_ == *header.region && day_.year == year && day_.month == month &&
        day_.day == dayOfMonth && day_.weekday == weekday) {
        return dayUsable_;
    }
    saveDay();
    day_ = ForecastDay{};
    region_ = *header.region;
    day_.year = static_cast<std::int16_t>(year);
    day_.month = month;
    day_.day = dayOfMonth;
    day_.weekday = weekday;
    dayHeld_ = true;
    dayUsable_ = true;
    receivedInDay_ = 0;
    const std::string code = regionCodeOf(region_).value_or("");
    const std::vector<std::string> stores =
        listFiles(storeFolder_, storeFilePrefix(code, year, month, dayOfMonth, weekday) + "*.blp");
    if (!stores.empty()) {
        if (const Status read = readDayStore(day_, storeFolder_, stores.front()); !read.ok()) {
            outcome_.problems.push_back(read.message());
            dayUsable_ = false;
        }
    }
    retrieval_.setTarget(RunTarget{
        &day_, region_, setup_.zuluOffset, DateTime{year, month, dayOfMonth}, {}, {}, {}, {}});
    return dayUsable_;
}

void ImportRun::saveDay() {
    if (!dayHeld_ || !dayUsable_ || receivedInDay_ == 0) {
        return;
    }
    if (setup_.showOnButton) {
        setup_.showOnButton("Saving");
    }
    std::error_code ignored;
    fs::create_directories(storeFolder_, ignored);
    const std::string code = regionCodeOf(region_).value_or("");
    const Result<bool> saved = saveDayStore(day_, storeFolder_, code, true);
    if (!saved.ok()) {
        outcome_.problems.push_back(saved.status().message());
        return;
    }
    if (*saved) {
        outcome_.stores.push_back(
            {storeFileName(code, day_.year, day_.month, day_.day, day_.weekday, day_.nx, day_.ny),
             region_, DateTime{day_.year, day_.month, day_.day}});
    }
}

ImportOutcome ImportRun::run() {
    const Result<FolderLock> lock = FolderLock::acquire(setup_.programFolder, setup_.lockWait);
    if (!lock.ok()) {
        outcome_.problems.push_back(lock.status().message());
        return outcome_;
    }
    const ImportListing listing = listImportFolder(setup_.folder, setup_.includeSubs);
    for (const SkippedFile& skipped : listing.skipped) {
        skip(skipped.path, skipped.reason);
    }
    for (const fs::path& path : listing.files) {
        FieldHeader header;
        const FileRead read = readHeader(path, header);
        if (read == FileRead::Cancelled) {
            // That file only: the files after it are read and named as usual.
            outcome_.cancelled = true;
            skip(path, "its date was not given: the question was cancelled");
            continue;
        }
        if (read == FileRead::NotField || (header.header.empty() && header.error.empty())) {
            skip(path, std::string(kNotFieldTextReason));
            continue;
        }
        const bool placed = header.region && header.year && header.month && header.day;
        const bool realDate =
            placed && isCalendarDate(*header.year, static_cast<int>(std::lround(*header.month)),
                                     static_cast<int>(std::lround(*header.day)));
        if (realDate && (header.weekday.value_or(0) < 1 || header.weekday.value_or(0) > 7)) {
            header.weekday = DateTime{*header.year, static_cast<int>(std::lround(*header.month)),
                                      static_cast<int>(std::lround(*header.day))}
                                 .weekday();
        }
        if (!realDate || !holdDay(header)) {
            // Without a store to go to, the field is counted as wrong and stored nowhere.
            header.header.clear();
            if (header.error.empty()) {
                header.error = !placed    ? "No region or date for a store"
                               : realDate ? "The store of its day cannot be used"
                                          : "Its date is no day of the calendar";
            }
        }
        const int before = flags_.filesReceived;
        const std::string name = escapedName(path.string());
        Retrieval::TakenField taken = retrieval_.takeField(header, name);
        if (taken.verdict == Retrieval::TakenField::Verdict::Refused) {
            // A header the program cannot read is told in its own words.
            if (!headerProblem_.empty()) {
                taken.reason = headerProblem_;
            }
            retrieval_.logRefusal(name, taken.reason);
            outcome_.rejectedFiles.push_back({name, std::move(taken.reason)});
        } else if (taken.verdict == Retrieval::TakenField::Verdict::AlreadyHeld) {
            outcome_.alreadyHeld.push_back(name);
        }
        receivedInDay_ += flags_.filesReceived - before;
        showCounters();
    }
    retrieval_.endFields();
    saveDay();
    outcome_.received = flags_.filesReceived;
    outcome_.rejected = flags_.filesRejected;
    if (outcome_.received == 0) {
        dialogs_.message("No new data received");
    }
    if (setup_.showOnButton) {
        setup_.showOnButton("Get These Files");
    }
    return outcome_;
}

}  // namespace

ImportNeeds importNeeds(const fs::path& folder, bool includeSubs) {
    ImportNeeds needs;
    for (const fs::path& path : importableFiles(folder, includeSubs)) {
        const Result<std::string> bytes = importedBytes(path);
        const std::optional<FieldFile> file =
            bytes.ok() ? fieldFileOf(*bytes) : std::optional<FieldFile>();
        // A text that holds no field is never asked about.
        if (!file || file->keyed || !holdsFieldHeader(*bytes)) {
            continue;
        }
        needs.year = true;
        if (!readOlderHeader(std::string_view(file->text).substr(1)).hasDate()) {
            needs.date = true;
        }
    }
    return needs;
}

ImportOutcome importTextFiles(const ImportSetup& setup, Dialogs& dialogs, const Clock& clock) {
    ImportRun import(setup, dialogs, clock);
    return import.run();
}

}  // namespace glidara
