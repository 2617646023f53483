// Retrieval runs: which set the server holds for the selected date, and the pass over the
// due cells of the status grid the pilot sees.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/Dialogs.h"
#include "common/Downloader.h"
#include "common/FileLookup.h"
#include "common/FolderLock.h"
#include "common/Progress.h"
#include "forecast/Catalogue.h"
#include "forecast/DayStore.h"
#include "forecast/ForecastDay.h"
#include "retrieval/Availability.h"
#include "retrieval/ProviderRequest.h"
#include "retrieval/Retrieval.h"
#include "retrieval/RunFlags.h"
#include "retrieval/StatusGrid.h"

namespace glidara {

namespace {

constexpr const char* kNoMsg = "NoMsg";
constexpr const char* kPrevious = "previous.";

int zuluHourOfColumn(int column) {
    const int hour = column + 11;
    return hour > 23 ? hour - 24 : hour;
}

struct SetDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const SetDate&) const = default;
};

SetDate setOfHeader(const FieldHeader& header) {
    return SetDate{header.year.value_or(0), static_cast<int>(std::lround(header.month.value_or(0))),
                   static_cast<int>(std::lround(header.day.value_or(0)))};
}

SetDate setOfDate(const DateTime& date) {
    return SetDate{date.year, date.month, date.day};
}

std::string monthDay(const SetDate& set) {
    return std::to_string(set.month) + "/" + std::to_string(set.day);
}

std::string notServedReason(const SetDate& current, const SetDate& previous,
                            const SetDate& selected) {
    return "the provider holds " + monthDay(current) + " and " + monthDay(previous) + ", not " +
           monthDay(selected);
}

std::string notServedMismatch(const SetDate& selected, const SetDate& current) {
    return monthDay(selected) + " <> " + monthDay(current);
}

}  // namespace

bool Retrieval::stopped() {
    if (!cancelled_ && progress_.cancelRequested()) {
        cancelled_ = true;
    }
    return cancelled_;
}

void Retrieval::showRunProgress() {
    const long long seconds = clock_.local().serialSeconds() - runStart_;
    progress_.show("Asked for " + std::to_string(requestCount_) + ", got " +
                   std::to_string(flags_.filesReceived) + " OK in " + std::to_string(seconds) +
                   " seconds. (ESC to abort)");
}

void Retrieval::request(int row, int column, const std::string& prefix) {
    setRequest(row, column, requestFileName(prefix, row, zuluHourOfColumn(column)));
    // Hours the provider is never asked for are not requests: counting them would leave the
    // run's tally of received and rejected files short, and the run log without its summary.
    if (!passesHourFilter(fileName_)) {
        return;
    }
    ++requestCount_;
    askedInRun_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = true;
    const int answered = flags_.filesReceived + std::abs(flags_.filesRejected);
    fetchRequest();
    if (flags_.filesReceived + std::abs(flags_.filesRejected) == answered) {
        // No field to check came: counted by its kind, so that the run adds up, and the cell
        // says so while it keeps what it held.
        const std::string kind = failureKind_.empty() ? std::string("no reply") : failureKind_;
        noteFailure(kind);
        grid_.noteNothingBrought(row, column, kind);
    }
    showRunProgress();
}

void Retrieval::noteFailure(const std::string& kind) {
    ++failedCount_;
    const auto it = std::find_if(failures_.begin(), failures_.end(),
                                 [&](const FailureCount& f) { return f.kind == kind; });
    if (it != failures_.end()) {
        ++it->count;
    } else {
        failures_.push_back({kind, 1});
    }
}

int Retrieval::receivedCount() const {
    return flags_.filesReceived;
}

int Retrieval::rejectedCount() const {
    return std::abs(flags_.filesRejected);
}

std::string Retrieval::shortfallText() const {
    return std::to_string(failedCount_) + " of " + std::to_string(requestCount_) +
           " requests brought nothing: " + failuresText();
}

std::string Retrieval::failuresText() const {
    std::string text;
    for (const FailureCount& failure : failures_) {
        text += (text.empty() ? "" : ", ") + std::to_string(failure.count) + " " + failure.kind;
    }
    return text;
}

std::string Retrieval::urlOf(int row, int column, const std::string& prefix) const {
    return providerUrl(target_.server, regionCodeOf(target_.region).value_or(""),
                       requestFileName(prefix, row, zuluHourOfColumn(column)), target_.userid,
                       target_.password);
}

// What the pass will ask for in rows first..last, in the pass's order (wind direction right
// after wind speed), if every request brings its field.
std::vector<std::string> Retrieval::rowUrls(int first, int last, const std::string& prefix) const {
    const StatusGridView& view = grid_.view();
    const DueGrid& due = grid_.due();
    std::vector<std::string> urls;
    std::array<bool, kTimeSlots + 1> pairedDirection{};
    auto add = [&](int r, int c) {
        if (passesHourFilter(requestFileName(prefix, r, zuluHourOfColumn(c)))) {
            urls.push_back(urlOf(r, c, prefix));
        }
    };
    for (int r = first; r <= last; ++r) {
        if (r == Parameter::CumulusCloudbase) {
            continue;
        }
        for (int c = view.firstColumn; c <= view.lastColumn; ++c) {
            const auto slot = static_cast<std::size_t>(c);
            if (!due.at(r, c).fetchable() ||
                (r == Parameter::WindDirection && pairedDirection[slot])) {
                continue;
            }
            add(r, c);
            if (r == Parameter::WindSpeed) {
                add(Parameter::WindDirection, c);
                pairedDirection[slot] = true;
            }
        }
    }
    return urls;
}

// Tells the downloader what the pass will ask for in rows first..last: a downloader that
// fetches ahead starts on them while the run checks and stores the replies one by one.
void Retrieval::expectRows(int first, int last, const std::string& prefix) {
    downloader_.expect(rowUrls(first, last, prefix));
}

// Asks for a cell, and for wind direction with wind speed. False when the account was refused
// or the pilot pressed Esc: the pass ends.
bool Retrieval::requestPair(int row, int column, const std::string& prefix) {
    const int rows[] = {row, Parameter::WindDirection};
    const int count = row == Parameter::WindSpeed ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && stopped()) {
            return false;
        }
        request(rows[i], column, prefix);
        if (refused_) {
            refused_ = false;
            return false;
        }
    }
    return !stopped();
}

bool Retrieval::probe(const std::string& prefix, int column, std::string& failure) {
    target_.day->headerProbe = true;
    const int hour = regionLastForecastHour(target_.region);
    setRequest(Parameter::ThermalStrength, column,
               requestFileName(prefix, Parameter::ThermalStrength, hour));
    fetchRequest();
    target_.day->headerProbe = false;
    if (stopped()) {
        outcome_ = RunOutcome::Stopped;
        reason_ = "stopped with Esc";
        refused_ = false;
        return false;
    }
    if (refused_ || header_.header.empty()) {
        outcome_ = refused_ ? RunOutcome::Refused : RunOutcome::NoReply;
        if (!refused_ && !lastError_.empty()) {
            failure = log_.filtered(lastError_);
        }
        reason_ = refused_ ? std::string("the provider refused the account")
                  : !failureReason_.empty()
                      ? failureReason_
                      : "the reply to " + maskedUrl(askedUrl_) + " holds no forecast field";
        refused_ = false;
        return false;
    }
    return true;
}

void Retrieval::fetchDay() {
    openRunWindow();
    const int column = regionLastForecastHour(target_.region) - 11;
    std::string failure;
    outcome_ = RunOutcome::Ran;
    reason_.clear();
    setAside_.clear();
    Result<FolderLock> lock =
        FolderLock::acquire(folder_, lockWait_, [this] { return progress_.cancelRequested(); });
    if (lock.ok()) {
        rereadDay();
    } else {
        folderBusy(lock.status());
    }
    expectedLeadRow_.clear();
    if (lock.ok()) {
        fetchFromServedSet(column, failure);
    }
    downloader_.forgetExpected();
    expectedLeadRow_.clear();
    tellNoForecastFetched(failure);
    closeRunLog();
    if (lock.ok()) {
        showRunOnStatusLine();
    }
    grid_.showRunShortfall(failedCount_ > 0 ? shortfallText() : std::string());
    closeRunWindow();
}

void Retrieval::openRunWindow() {
    cancelled_ = false;
    retries_ = 0;
    retriesFailed_ = false;
    // What the last run counted is not this one's, even when this one ends before its pass.
    requestCount_ = 0;
    failedCount_ = 0;
    failures_.clear();
    progress_.begin();
    // The probes already hold the window: the day they are for must not change under them.
    steps_->showWait(true);
    steps_->buttonsOff();
    grid_.setRunInProgress(true);
    progress_.show("Please Wait (ESC to abort)");
}

void Retrieval::folderBusy(const Status& status) {
    outcome_ = status.kind() == StatusKind::Cancelled ? RunOutcome::Stopped : RunOutcome::Busy;
    reason_ = status.message();
    message(reason_);
}

// Probes which dates the current and "previous." sets hold, then fetches from the set of the
// selected date.
void Retrieval::fetchFromServedSet(int column, std::string& failure) {
    // Nothing is fetched ahead before the first probe's answer shows that the account is
    // accepted: a refused account costs the provider one request.
    if (!probe("", column, failure)) {
        return;
    }
    const SetDate current = setOfHeader(header_);
    expectWithSecondProbe(column, setOfDate(target_.date) == current);
    if (!probe(kPrevious, column, failure)) {
        return;
    }
    const SetDate previous = setOfHeader(header_);
    // The run fills the day it holds: a date that names another day (midnight passed while
    // the window was open) is not taken, so no field reaches another day's store.
    if (const auto reread = steps_->selectedDate()) {
        const ForecastDay& day = *target_.day;
        if (day.year == 0 ||
            (reread->year == day.year && reread->month == day.month && reread->day == day.day)) {
            target_.date = *reread;
        }
    }
    const SetDate selected = setOfDate(target_.date);
    if (selected == current) {
        fetchDueFields("");
    } else if (selected == previous) {
        fetchDueFields(kPrevious);
    } else {
        dateNotServed(notServedReason(current, previous, selected),
                      "Having trouble receiving the data for this map for " + target_.dateName +
                          ".  Please try again. " + notServedMismatch(selected, current));
    }
}

// The second probe is certain once the first is answered, and so is thermal strength of the
// current set when that set is the selected date's: both go out while the second probe is
// answered.
void Retrieval::expectWithSecondProbe(int column, bool currentSetSelected) {
    std::vector<std::string> urls = {urlOf(Parameter::ThermalStrength, column, kPrevious)};
    if (currentSetSelected) {
        expectedLeadRow_ =
            rowUrls(Parameter::ThermalStrength, Parameter::ThermalStrength, std::string());
        urls.insert(urls.end(), expectedLeadRow_.begin(), expectedLeadRow_.end());
    }
    downloader_.expect(urls);
}

void Retrieval::dateNotServed(const std::string& reason, const std::string& text) {
    outcome_ = RunOutcome::DateNotServed;
    reason_ = reason;
    message(text);
    grid_.greyAllCells();
    steps_->reselectDate();
}

void Retrieval::tellNoForecastFetched(const std::string& failure) {
    if (!failure.empty()) {
        // Without any reply the pilot would otherwise see nothing happen at all.
        message("No forecast could be fetched from " + maskedUrl(target_.server) + ": " + failure +
                ". Glidara goes on with the forecasts it holds. " +
                std::string(kProviderAddressHint));
    }
}

void Retrieval::closeRunWindow() {
    steps_->showWait(false);
    steps_->buttonsOn();
    grid_.setRunInProgress(false);
    grid_.applyLook(grid_.look());
    progress_.end();
}

// The status line ends every run with its own outcome: the time of the data it saved, or the
// time of this attempt. A reload of the date during the run would otherwise leave an older
// store's time there, or the line of a date nothing had been asked for yet.
void Retrieval::showRunOnStatusLine() {
    const DateTime& shown = grid_.selectedDate();
    if (shown.year != target_.date.year || shown.month != target_.date.month ||
        shown.day != target_.date.day) {
        // The date went back to the one shown before: its line stays.
        return;
    }
    if (flags_.filesReceived > 0 && !quiet_) {
        const ForecastDay& day = *target_.day;
        const std::string regionCode = regionCodeOf(target_.region).value_or("");
        const std::string store =
            storeFileName(regionCode, day.year, day.month, day.day, day.weekday, day.nx, day.ny);
        if (existsNoCase(findNoCase(folder_, kStoreFolder), store)) {
            grid_.showLastDownloadLine(folder_, store, std::nullopt);
            return;
        }
    }
    grid_.showLastDownloadLine(folder_, "", generalDateText(clock_.local()));
}

void Retrieval::rereadDay() {
    ForecastDay& day = *target_.day;
    // Fields held but not yet saved are newer than any store: they are kept as they are.
    if (day.dataChanged) {
        return;
    }
    DayLoadSteps quietly;
    if (readStoredDay(day, folder_, target_.region, quietly).ok()) {
        day.dayNotStored = false;
        flags_.nothingRequested = false;
    }
}

// A run starts from nothing received and the grid worked out afresh.
void Retrieval::startRun() {
    steps_->showWait(true);
    steps_->buttonsOff();
    grid_.setRunInProgress(true);
    flags_.filesReceived = 0;
    flags_.filesRejected = 0;
    flags_.nothingRequested = target_.day->dayNotStored;
    expectedDay_ = 0;
    expectedMonth_ = 0;
    requestCount_ = 0;
    failedCount_ = 0;
    failures_.clear();
    askedInRun_ = {};
    marker_.clear();
    refused_ = false;
    grid_.clearNothingBrought();
    grid_.refresh();
    runStart_ = clock_.local().serialSeconds();
}

// After thermal strength: the pilot is asked whether to go on whenever nothing was received by
// then — also when none of its cells was due or its row is hidden. Only a pass with nothing due
// at all asks nothing: there would be nothing to go on with. A run with no one to answer goes
// on, as a pilot answering yes would: a field that failed once (or is due while thermal
// strength is not) is asked for again by the next run. True when the pass ends here.
bool Retrieval::endsAfterLeadRow(const std::string& prefix) {
    if (flags_.filesReceived != 0 || quiet_) {
        return false;
    }
    if (requestCount_ == 0 &&
        rowUrls(Parameter::ThermalStrength + 1, kParameterCount, prefix).empty()) {
        return false;
    }
    const bool yes = dialogs_.askYesNo(
        "I have checked for new (yellow ones) Thermal Strength data and did not find "
        "any.  There is little chance of other data being available.  Do you want me "
        "to finish checking all yellow data?",
        true);
    marker_ = yes ? "Yes" : "No";
    return !yes;
}

// The pass over every due cell the pilot sees, row by row; true when it went through them all.
bool Retrieval::duePass(const std::string& prefix) {
    const StatusGridView& view = grid_.view();
    // The later rows are fetched ahead only once no question can come after thermal strength:
    // as soon as one of its fields was received, or once the question was answered.
    const std::vector<std::string> leadRow =
        rowUrls(Parameter::ThermalStrength, Parameter::ThermalStrength, prefix);
    if (leadRow != expectedLeadRow_) {
        // Another set, or the grid changed since the probes went out.
        downloader_.forgetExpected();
        downloader_.expect(leadRow);
    }
    expectedLeadRow_.clear();
    bool restExpected = false;
    auto expectRest = [&] {
        if (!restExpected) {
            restExpected = true;
            expectRows(Parameter::ThermalStrength + 1, kParameterCount, prefix);
        }
    };
    for (int r = 1; r <= kParameterCount; ++r) {
        if (r == Parameter::CumulusCloudbase) {  // never asked for by a run
            continue;
        }
        for (int c = view.firstColumn; c <= view.lastColumn; ++c) {
            const bool asked =
                askedInRun_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (stopped() ||
                (grid_.due().at(r, c).fetchable() && !asked && !requestPair(r, c, prefix))) {
                return false;
            }
            if (r == Parameter::ThermalStrength && flags_.filesReceived > 0) {
                expectRest();
            }
        }
        if (r == Parameter::ThermalStrength) {
            if (endsAfterLeadRow(prefix)) {
                return false;
            }
            expectRest();
        }
    }
    return true;
}

// Every request is counted as received, rejected or failed, so the summary always adds up to
// what was asked for.
void Retrieval::logRunSummary() {
    if (requestCount_ > 0) {
        logLine("GOT " + std::to_string(flags_.filesReceived) + " FILES BUT ALSO GOT " +
                std::to_string(std::abs(flags_.filesRejected)) + " FILES WITH ERRORS");
        if (failedCount_ > 0) {
            logLine("NO FILE FROM " + std::to_string(failedCount_) + " OF " +
                    std::to_string(requestCount_) + " REQUESTS: " + failuresText());
        }
        logLine("Finished at " + generalDateText(clock_.local()));
        logLine("");
        logLine("");
        logLine("");
    }
}

void Retrieval::fetchDueFields(const std::string& prefix) {
    startRun();
    if (duePass(prefix)) {
        marker_ = kNoMsg;
    }
    // What was fetched ahead past a refusal, Esc or a "No" is dropped unread.
    downloader_.forgetExpected();
    logRunSummary();
    closeRunLog();
    if (flags_.filesReceived > 0) {
        steps_->fillDateList();
    }
    if (flags_.filesReceived == 0 && marker_ != kNoMsg && !quiet_) {
        message("No new data received of the " + std::to_string(requestCount_) +
                " files asked for.");
    } else if (flags_.filesReceived == 0 && quiet_) {
        progress_.show("No new data received of the " + std::to_string(requestCount_) +
                       " files asked for.");
    }
    if (stopped()) {
        outcome_ = RunOutcome::Stopped;
        reason_ = "stopped with Esc";
    } else if (failedCount_ > 0) {
        outcome_ = RunOutcome::Incomplete;
        reason_ = std::to_string(failedCount_) + " of the " + std::to_string(requestCount_) +
                  " files asked for brought no file: " + failuresText();
    }
    endRun();
}

void Retrieval::endRun() {
    ForecastDay& day = *target_.day;
    const std::string regionCode = regionCodeOf(target_.region).value_or("");
    // The day is saved before it is shown again: a reload of a date without a store puts the
    // previous date back, and what this run wrote must not be saved under that date.
    auto save = [&] {
        if (!setAsideUnreadableStore()) {
            return;
        }
        const Result<bool> saved =
            saveDayStore(day, findNoCase(folder_, kStoreFolder), regionCode, false);
        if (!saved.ok()) {
            // The fields are held in memory only: the run must not count as done.
            outcome_ = RunOutcome::NotSaved;
            reason_ = saved.status().message();
            dialogs_.message(reason_);
        } else if (*saved && outcome_ == RunOutcome::NotSaved) {
            outcome_ = RunOutcome::Ran;
            reason_.clear();
        }
    };
    if (flags_.nothingRequested) {
        flags_.nothingRequested = false;
        save();
        steps_->reselectDate();
    }
    const int hour = regionLastForecastHour(target_.region);
    const int column = hour - 11;
    if (column >= 1 && column <= kTimeSlots &&
        day.status.at(Parameter::ThermalStrength, column).held()) {
        steps_->showParameterAt(std::string(kParameters[Parameter::ThermalStrength].name),
                                std::to_string(hour) + "z");
    }
    if (quiet_) {
        grid_.showLastDownloadLine(folder_, "", generalDateText(clock_.local()));
    } else {
        progress_.show("Saving Data");
    }
    if (flags_.filesReceived > 0) {
        steps_->beep();
    }
    save();
    tellSetAsideStores();
    steps_->buttonsOn();
    grid_.setRunInProgress(false);
    if (!quiet_) {
        steps_->showOptions();
    }
    steps_->showWait(false);
}

// A store of the day that cannot be read is renamed before the run writes a new one: what it
// held may still be recovered, which a replaced file never could be. False when it could not be
// renamed: the day is then not written over it.
bool Retrieval::setAsideUnreadableStore() {
    ForecastDay& day = *target_.day;
    if (!dayStoreWouldBeWritten(day, false)) {
        return true;
    }
    const std::string regionCode = regionCodeOf(target_.region).value_or("");
    Result<std::vector<SetAsideStore>> setAside = setAsideUnreadableStores(
        findNoCase(folder_, kStoreFolder),
        storeFilePrefix(regionCode, day.year, day.month, day.day, day.weekday), clock_.local());
    if (!setAside.ok()) {
        outcome_ = RunOutcome::NotSaved;
        reason_ = setAside.status().message();
        dialogs_.message(reason_);
        return false;
    }
    setAside_.insert(setAside_.end(), setAside->begin(), setAside->end());
    return true;
}

// Told even in a quiet run, as a store that could not be written is: the pilot learns that the
// day's file was damaged, and where it went.
void Retrieval::tellSetAsideStores() {
    std::string text;
    for (const SetAsideStore& store : setAside_) {
        text += (text.empty() ? "" : " ") + store.why + " It was kept as \"" + store.keptAs +
                "\" before the day was stored anew.";
    }
    if (text.empty()) {
        return;
    }
    if (outcome_ == RunOutcome::Ran) {
        outcome_ = RunOutcome::DamagedStoreKept;
        reason_ = text;
    } else {
        reason_ += (reason_.empty() ? "" : " ") + text;
    }
    dialogs_.message(text);
}

}  // namespace glidara
