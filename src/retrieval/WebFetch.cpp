// One request to the provider: fetchRequest fetches and unpacks it, checkField checks and stores
// it.

#include <array>
#include <cmath>
#include <system_error>

#include "archive/ZipExtractor.h"
#include "common/Dialogs.h"
#include "common/Downloader.h"
#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Progress.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "forecast/Catalogue.h"
#include "forecast/ForecastDay.h"
#include "forecast/ProviderText.h"
#include "retrieval/Availability.h"
#include "retrieval/ProviderRequest.h"
#include "retrieval/Retrieval.h"
#include "retrieval/RunFlags.h"
#include "retrieval/StatusGrid.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

constexpr int kAttempts = 2;

std::string firstChars(const std::string& text, std::size_t count) {
    return text.substr(0, count);
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string number(double value) {
    return std::to_string(static_cast<long long>(std::lround(value)));
}

// The header as one log entry: its lines without the last line feed.
std::string headerLines(const std::string& header) {
    std::string text = header;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

Retrieval::Retrieval(fs::path programFolder, StatusGrid& grid, RunFlags& flags, Dialogs& dialogs,
                     const Clock& clock, Downloader& downloader, Progress& progress)
    : folder_(std::move(programFolder)),
      unzipFolder_(folder_ / kUnzipFolder),
      grid_(grid),
      flags_(flags),
      dialogs_(dialogs),
      clock_(clock),
      downloader_(downloader),
      progress_(progress),
      log_(folder_) {}

void Retrieval::setTarget(RunTarget target) {
    target_ = std::move(target);
    log_.setPassword(target_.password);
}

void Retrieval::setRequest(int row, int column, std::string fileName) {
    row_ = row;
    column_ = column;
    fileName_ = std::move(fileName);
}

void Retrieval::message(const std::string& text) {
    if (!quiet_) {
        dialogs_.message(text);
    }
}

void Retrieval::logLine(const std::string& line) {
    // The log is a record for the pilot; a failure to write it must not stop the run.
    static_cast<void>(log_.write(line));
}

void Retrieval::openRunLog() {
    if (const Status opened = log_.open(); !opened.ok()) {
        message(opened.message());
    }
}

void Retrieval::closeRunLog() {
    log_.close();
}

void Retrieval::emptyUnzipFolder() {
    std::error_code ignored;
    fs::create_directories(unzipFolder_, ignored);
    for (const auto& entry : fs::directory_iterator(unzipFolder_, ignored)) {
        fs::remove_all(entry.path(), ignored);
    }
    fs::remove(unzipFolder_ / kReplyFile, ignored);
}

// Asks for the request's file: the reply's bytes, or no value when no reply came (the last
// error kept). A transient fault (an error status of 500 or above, a reset, a time-out) is no
// verdict: the file is asked for once more after a pause. Once such a second attempt has failed
// too, the server is not having a passing fault: the next requests are asked once, until one
// brings a reply again.
std::optional<std::string> Retrieval::download(const fs::path& replyFile, int& errorNumber) {
    lastError_.clear();
    lastFailure_ = DownloadFailure::None;
    for (int attempt = 1;; ++attempt) {
        const DownloadResult result = downloader_.download(askedUrl_, replyFile);
        if (!result.ok) {
            errorNumber = result.errorNumber;
            lastError_ = result.errorText;
            lastFailure_ = result.failure;
        }
        std::error_code missing;
        if (fs::exists(replyFile, missing)) {
            retriesFailed_ = false;
            return readWholeFile(replyFile).value_or(std::string());
        }
        if (attempt > 1) {
            retriesFailed_ = true;
        }
        if (attempt == kAttempts || !result.transient || retriesFailed_ || !pauseBeforeRetry()) {
            return std::nullopt;
        }
        ++retries_;
    }
}

// False when Esc was pressed during the pause. What is fetched ahead goes on meanwhile.
bool Retrieval::pauseBeforeRetry() {
    const auto end = std::chrono::steady_clock::now() + retryPause_;
    for (auto now = std::chrono::steady_clock::now(); now < end && !stopped();
         now = std::chrono::steady_clock::now()) {
        downloader_.wait(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(end - now),
                                  std::chrono::milliseconds(50)));
    }
    return !stopped();
}

// The field text is read from the archive straight into memory: nothing of a reply is written
// but "Data.zip", whatever names its entries carry, and that is removed.
Status Retrieval::unpack(const fs::path& replyFile) {
    ZipExtractor unzip;
    unzip.ZipFile = replyFile;
    unzip.UnzipFolder = unzipFolder_;
    // A damaged or hostile archive is handled like a reply that is no archive at all.
    Status unpacked = unzip.readFirstFile(received_);
    std::error_code ignored;
    fs::remove(replyFile, ignored);
    return unpacked;
}

// An unpacked reply: a header probe keeps only the header; a request is checked and stored.
void Retrieval::takeReply() {
    ForecastDay& day = *target_.day;
    if (day.headerProbe) {
        const std::size_t marker = received_.find("---");
        if (marker != std::string::npos) {
            parseHeader(received_, marker);
        } else {
            header_.header.clear();
        }
        day.headerProbe = false;
    } else {
        checkField();
    }
    received_.clear();
}

void Retrieval::fetchRequest() {
    GridCellView& label = grid_.cell(row_, column_);
    if (!label.visible) {
        label.caption.clear();
        label.visible = true;
    }
    const CellColour before = label.labelColour;
    label.labelColour = CellColour::Pink;
    settled_ = false;
    steps_->repaint();

    if (!passesHourFilter(fileName_)) {
        // Nothing is asked for this hour: the label must not go on claiming a request.
        label.labelColour = before;
        settled_ = true;
        return;
    }
    askedUrl_ = providerUrl(target_.server, regionCodeOf(target_.region).value_or(""), fileName_,
                            target_.userid, target_.password);
    emptyUnzipFolder();

    const fs::path replyFile = unzipFolder_ / kReplyFile;
    int errorNumber = 0;
    const std::optional<std::string> raw = download(replyFile, errorNumber);
    const Status unpacked = raw ? unpack(replyFile) : Status::success();
    failureReason_.clear();
    failureKind_.clear();
    if (raw && unpacked.ok()) {
        takeReply();
    } else {
        failureKind_ = raw ? "no field archive" : failureWord(lastFailure_);
        // Why there is no field, in the transfer's words or the archive's, for the log and the
        // run.
        failureReason_ = log_.filtered(!lastError_.empty() ? lastError_
                                       : !raw              ? std::string("no reply")
                                                           : unpacked.message());
        notAnArchive(raw.value_or(""), !raw, errorNumber);
    }
    if (!settled_) {
        label.labelColour = before;
        settled_ = true;
    }
    steps_->repaint();
}

void Retrieval::notAnArchive(const std::string& raw, bool noReply, int errorNumber) {
    header_.header.clear();
    target_.day->headerProbe = false;
    received_ = trim(raw);
    if (received_.find("Registration System") != std::string::npos) {
        message(
            "Your data request has been refused by Dr. Tarvel.  Please make sure your Dr. Tarvel "
            "Username and Password are correct.");
        received_ =
            " ERROR => Sent to Dr. Tarvels Registration Page =>" + firstChars(received_, 200);
        refused_ = true;
        failureKind_ = "refused";
    }
    const DateTime now = clock_.local();
    const std::string shownUrl = maskedUrl(askedUrl_);
    const std::string got = firstChars(received_, 2000);
    logLine("");
    logLine(printZones({dateText(now), timeText(now), "Asked for " + shownUrl}));
    logLine("Got66 =>" + got + "<= End");
    if (!failureReason_.empty()) {
        logLine("Failed: " + failureReason_);
    }
    if (isBlank(got)) {
        if (!noReply) {
            message("Error " + std::to_string(errorNumber) + " Asked for " + shownUrl + "\r\n" +
                    "And got no response, possibly a bad internet connection or a firewall.");
        }
        logLine("GDATA66 len=" + std::to_string(raw.size()) + " =>" + firstChars(raw, 80) +
                "<= End");
    }
    logLine("");
    received_.clear();
}

bool Retrieval::parseHeader(const std::string& text, std::size_t marker) {
    const Status parsed = readFieldHeader(header_, std::string_view(text).substr(marker + 1));
    // A damaged header goes to the log with the request; an unknown parameter means the
    // program needs an update, which the pilot is told unless the run is quiet.
    if (parsed.kind() == StatusKind::Refused) {
        message(parsed.message());
    }
    return !header_.header.empty();
}

void Retrieval::writeRecord(FetchResult result) {
    ForecastDay& day = *target_.day;
    DownloadRecord& record = day.status.at(row_, column_);
    record = {};
    record.setResult(result);
    const DateTime now = clock_.local();
    if (result != FetchResult::HeaderOrPage || !header_.header.empty()) {
        const auto value = [](const auto& field) -> std::int16_t {
            return field ? roundToInt16(static_cast<double>(*field)) : std::int16_t{0};
        };
        record.setParameter(static_cast<std::int16_t>(row_));
        record.setValidZulu(value(header_.validZulu));
        record.setMonth(value(header_.month));
        record.setDay(value(header_.day));
        record.setYear(value(header_.year));
        record.setWeekday(value(header_.weekday));
        record.setValidLocal(value(header_.validLocal));
        record.setForecastPeriod(value(header_.forecastPeriod));
        record.setRegion(value(header_.region));
        record.setAnalysisZulu(value(header_.analysisZulu));
        record.setReserved(0);
        if (header_.gridBounds) {
            const std::array<double, 4>& gridBounds = *header_.gridBounds;
            record.setFirstColumn(roundToInt16(gridBounds[0]));
            record.setLastColumn(roundToInt16(gridBounds[1]));
            record.setFirstRow(roundToInt16(gridBounds[2]));
            record.setLastRow(roundToInt16(gridBounds[3]));
        }
    }
    record.setWritten(now);
    day.dataChanged = true;
}

void Retrieval::checkFailed(FetchResult result, const std::string& caption,
                            const std::string& text) {
    grid_.showFetch(row_, column_, LastFetch::Refused);
    grid_.cell(row_, column_).caption = caption;
    settled_ = true;
    logLine(text + maskedUrl(askedUrl_) + " and got:");
    if (result == FetchResult::HeaderOrPage) {
        logLine(header_.error);
    }
    logLine(headerLines(header_.header));
    logLine("");
}

void Retrieval::pageError() {
    ForecastDay& day = *target_.day;
    logLine("PAGE ERROR, asked for " + maskedUrl(askedUrl_) + " and got confused with " +
            firstChars(received_, 300));
    logLine(header_.error);
    if (day.status.at(row_, column_).held()) {
        // The field held stays, but the reply is counted: every request is accounted for.
        ++flags_.filesRejected;
        return;
    }
    header_.header.clear();
    writeRecord(FetchResult::HeaderOrPage);
    grid_.showFetch(row_, column_, LastFetch::NotAPage);
    grid_.cell(row_, column_).caption = "na";
    settled_ = true;
    grid_.setCellTips(row_, column_);
    ++flags_.filesRejected;
}

// A request whose outcome the label does not show yet kept what the cell held.
void Retrieval::endOfRequest() {
    if (!settled_) {
        grid_.showFetch(row_, column_,
                        target_.day->status.at(row_, column_).result() == FetchResult::Time
                            ? LastFetch::None
                            : LastFetch::Held);
        settled_ = true;
    }
}

// The run log is opened with the region and date the run is for.
void Retrieval::logRunStart() {
    openRunLog();
    const DateTime now = clock_.local();
    logLine("");
    logLine("DOWNLOADING FILES FOR " + regionCodeOf(target_.region).value_or(""));
    logLine("THIS EXPECTED DAY IS " + std::to_string(target_.date.day));
    logLine("THIS EXPECTED MONTH IS " + std::to_string(target_.date.month));
    logLine("THIS DOWNLOAD WAS STARTED AT " + timeText(now) + " on " + dateText(now));
    logLine("");
}

// The first reply of a run opens the run log; the first of a new set also starts the day
// afresh, sized by its header. False when that header cannot be read.
bool Retrieval::beginRun(std::size_t marker, bool& parsed) {
    ForecastDay& day = *target_.day;
    if (expectedDay_ == 0) {
        expectedDay_ = target_.date.day;
        expectedMonth_ = target_.date.month;
    }
    logRunStart();
    if (!flags_.nothingRequested) {
        return true;
    }
    if (marker != std::string::npos) {
        parsed = true;
        if (!parseHeader(received_, marker)) {
            return false;
        }
    }
    // A new set: the day starts empty, sized by the header when there is one.
    flags_.nothingRequested = false;
    if (parsed && header_.parsed()) {
        day.nx = static_cast<int>(*header_.nx);
        day.ny = *header_.ny;
    }
    day.grid.resize(day.nx, day.ny);
    day.status.clear();
    return true;
}

// The values go into the day's grid, so a field of another size can only be taken while the
// day holds no values yet. False (with the header's error set) when it cannot be taken.
bool Retrieval::fitsDayGrid() {
    ForecastDay& day = *target_.day;
    if (static_cast<int>(*header_.nx) == day.grid.nx() && *header_.ny == day.grid.ny()) {
        return true;
    }
    bool holdsData = false;
    for (int r = 1; r <= kParameterCount && !holdsData; ++r) {
        for (int t = 1; t <= kTimeSlots && !holdsData; ++t) {
            holdsData = day.status.at(r, t).held();
        }
    }
    if (holdsData) {
        header_.error = "Grid of " + number(*header_.nx) + " x " + std::to_string(*header_.ny) +
                        " where the day holds " + std::to_string(day.grid.nx()) + " x " +
                        std::to_string(day.grid.ny());
        return false;
    }
    day.nx = static_cast<int>(*header_.nx);
    day.ny = *header_.ny;
    day.grid.resize(day.nx, day.ny);
    return true;
}

// Every check is made and logged; the result is the last that failed (Nothing when none did).
FetchResult Retrieval::checkReply() {
    struct Check {
        FetchResult code;
        std::string caption;
        const char* text;
        bool failed;
    };
    const std::size_t at = header_.header.find(" =");
    const std::string regionCaption =
        at != std::string::npos && at >= 2 ? header_.header.substr(at - 2, 2) : "";
    const std::array<Check, 6> checks = {{
        {FetchResult::Time, "T", "TIME error, asked for ", header_.slot != column_},
        {FetchResult::Parameter, "P", "PARAMETER error, asked for ", header_.parameter != row_},
        {FetchResult::Month, "M", "MONTH error, asked for ",
         !header_.month || std::lround(*header_.month) != expectedMonth_},
        {FetchResult::Day, "D", "DAY error, asked for ",
         !header_.day || std::lround(*header_.day) != expectedDay_},
        {FetchResult::Region, regionCaption, "REGION error, asked for ",
         header_.region != target_.region},
        {FetchResult::HeaderOrPage, "H", "HEADER error, asked for ", !header_.error.empty()},
    }};
    FetchResult result = FetchResult::Nothing;
    for (const Check& check : checks) {
        if (check.failed) {
            result = check.code;
            checkFailed(check.code, check.caption, check.text);
        }
    }
    // A field cut short would store its missing values as zeros over whatever the cell held.
    if (const std::optional<std::string> missing = missingValues(header_);
        result == FetchResult::Nothing && missing) {
        header_.error = *missing;
        result = FetchResult::HeaderOrPage;
        checkFailed(result, "H", "FIELD CUT SHORT, asked for ");
    }
    if (result == FetchResult::Nothing && !fitsDayGrid()) {
        result = FetchResult::HeaderOrPage;
        checkFailed(result, "H", "HEADER error, asked for ");
    }
    return result;
}

// A reply that failed a check: counted, and recorded unless the cell holds a field.
void Retrieval::refuse(FetchResult result) {
    ++flags_.filesRejected;
    if (!target_.day->status.at(row_, column_).held()) {
        writeRecord(result);
        grid_.setCellTips(row_, column_);
    }
}

// A reply that passed every check: taken when it brings a shorter period than the cell holds.
void Retrieval::accept() {
    ForecastDay& day = *target_.day;
    DownloadRecord& record = day.status.at(row_, column_);
    GridCellView& label = grid_.cell(row_, column_);
    const int period = static_cast<int>(std::lround(header_.forecastPeriod.value_or(0)));
    label.caption = std::to_string(period) + "hr";
    const int held = record.forecastPeriod();
    const bool accepted = held > period || held == 0 || record.failed();
    if (!accepted) {
        ++flags_.filesRejected;
        if (period > held) {
            logLine("FORECAST ERROR, asked for " + maskedUrl(askedUrl_) +
                    " and got greater forecast period than already have.");
        } else {
            // Not wrong, but not taken either: the line says why this file counts against
            // the run's summary.
            logLine("NOT NEWER, asked for " + maskedUrl(askedUrl_) + " and got the same " +
                    std::to_string(period) +
                    "hr forecast period as already have; the newer one is not on the server yet.");
        }
        logLine("");
        return;
    }
    grid_.fetched(row_, column_);
    grid_.showFetch(row_, column_, LastFetch::Held);
    settled_ = true;
    label.bold = true;
    ++flags_.filesReceived;
    writeRecord(FetchResult::Held);

    const int offset = record.zuluOffset();
    if (offset != target_.zuluOffset) {
        target_.zuluOffset = offset;
        steps_->learnZuluOffset(offset);
    }
    grid_.setCellTips(row_, column_);
    readFieldBody(header_, day.grid);
    logLine("      Got: " + maskedUrl(askedUrl_));
    logLine("");
}

// A reply whose field text was cut short (a file zipped while it was still being written)
// brought no field: it is logged and counted as a failed request, and the cell keeps what it
// held, as with a reply that never came.
void Retrieval::cutShort(const std::string& missing) {
    logLine("FIELD CUT SHORT, asked for " + maskedUrl(askedUrl_) + " and got:");
    logLine(missing);
    logLine(headerLines(header_.header));
    logLine("");
    failureKind_ = "cut";
    failureReason_ = missing;
}

void Retrieval::checkField() {
    const std::size_t marker = received_.find("---");
    bool parsed = false;
    const bool firstOfRun = flags_.filesReceived == 0 && flags_.filesRejected == 0;
    if ((firstOfRun && !beginRun(marker, parsed)) || marker == std::string::npos ||
        (!parsed && !parseHeader(received_, marker))) {
        pageError();
    } else if (const std::optional<std::string> missing = missingValues(header_)) {
        cutShort(*missing);
        return;  // the label gets back what it showed, as after a reply that never came
    } else if (const FetchResult result = checkReply(); result != FetchResult::Nothing) {
        refuse(result);
    } else {
        accept();
    }
    endOfRequest();
}

}  // namespace glidara
