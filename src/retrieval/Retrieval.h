#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/Downloader.h"
#include "common/Status.h"
#include "forecast/Catalogue.h"
#include "forecast/DayStore.h"
#include "forecast/DownloadStatus.h"
#include "forecast/FieldHeader.h"
#include "forecast/ForecastTime.h"
#include "retrieval/RunLog.h"

namespace glidara {

class Dialogs;
class Progress;
class StatusGrid;
struct ForecastDay;
struct RunFlags;

// What a retrieval run asks of the window around it. Each step does nothing unless the window
// fills it in, so the fetch can also run on its own (tests, the command line).
class RunSteps {
  public:
    virtual ~RunSteps() = default;
    // The progress box and the window's controls.
    virtual void showWait(bool /*shown*/) {}
    // Lets the window redraw what changed (the period label of a request).
    virtual void repaint() {}
    virtual void buttonsOff() {}
    virtual void buttonsOn() {}
    // The selected date, worked out again now (a run that began before midnight fetches for
    // the day "Today" names when its probes are answered).
    virtual std::optional<DateTime> selectedDate() { return std::nullopt; }
    // Selects the selected date again, which reloads that day (without offering a retrieval:
    // one has just ended).
    virtual void reselectDate() {}
    virtual void fillDateList() {}
    // Selects a parameter (display name) at a Zulu time ("18z") in the lists and plots it.
    virtual void showParameterAt(const std::string& /*name*/, const std::string& /*zuluTime*/) {}
    // The local-minus-Zulu hours of the map: shown, the lists rebuilt, the map definition written.
    virtual void learnZuluOffset(int /*hours*/) {}
    virtual void showOptions() {}
    virtual void beep() {}
};

// What a run fetches for: the day held, the map's region and offset, the selected date and
// the account. The day is borrowed for the run.
struct RunTarget {
    ForecastDay* day = nullptr;
    int region = 0;      // index into kRegions
    int zuluOffset = 0;  // the map's local-minus-Zulu hours
    DateTime date;       // the selected date (year, month, day)
    std::string server;  // "http://127.0.0.1:8642"
    std::string userid;
    std::string password;
    std::string dateName;  // the selected date as the pilot sees it: "Today", "Tue_Mar_30_2004"
};

// How the last fetchDay ended: a run over the due cells of a set the server holds, or
// before it: no usable reply to the probes, the account refused, neither set for the selected
// date, or Esc; or a run whose fields could not be saved (they are held in memory only); or no
// run at all because another retrieval held the program folder for the whole wait.
// A run in which some request brought no field to check (no reply, a stall, a time-out, a
// refusal) is Incomplete: what did come is kept, and the reason counts the failures by kind.
// A run that ran but found the day's store unreadable when it wrote the day kept that store
// aside under a new name (DamagedStoreKept, the reason names both); a run that ended otherwise
// says so in its reason.
enum class RunOutcome {
    Ran,
    NoReply,
    Refused,
    DateNotServed,
    Stopped,
    NotSaved,
    Busy,
    Incomplete,
    DamagedStoreKept
};

// How many requests of a run failed one way ("stalled", "timed out", "refused", "no reply").
struct FailureCount {
    std::string kind;
    int count = 0;
    bool operator==(const FailureCount&) const = default;
};

// Fetching forecast files from the provider and the retrieval runs built on it.
//
// fetchRequest downloads the current request (row, column, file name) into "UnZipTemp" as
// "Data.zip", reads the field text out of the archive (checked as every extraction is, and written
// nowhere) and hands it to checkField, which checks it against what was asked, writes the cell's
// download record, stores the values and colours the cell's period label. Everything is written to
// the run log "Downloads.txt", which never holds the password.
//
// fetchDay asks the server which dates its current and "previous." sets hold and runs
// fetchDueFields for the set of the selected date: every due cell of the status grid the pilot
// sees is fetched, the day is saved and the lead parameter plotted. It holds the program folder's
// FolderLock for the whole run, so that two processes never share "UnZipTemp" or overwrite each
// other's store, and reads the day's store again once it holds the lock: what another run saved
// meanwhile is kept and not asked for again.
class Retrieval {
  public:
    static constexpr std::string_view kUnzipFolder = "UnZipTemp";
    static constexpr std::string_view kReplyFile = "Data.zip";

    Retrieval(std::filesystem::path programFolder, StatusGrid& grid, RunFlags& flags,
              Dialogs& dialogs, const Clock& clock, Downloader& downloader, Progress& progress);

    void setTarget(RunTarget target);
    const RunTarget& target() const { return target_; }
    // Auto-retrieve runs are quiet: no questions and no messages.
    void setQuiet(bool quiet) { quiet_ = quiet; }
    void setSteps(RunSteps* steps) { steps_ = steps != nullptr ? steps : &noSteps_; }
    // How long a run waits for another retrieval on the same program folder to finish.
    static constexpr std::chrono::seconds kDefaultLockWait{120};
    void setLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
    // How long a request that met a transient fault waits before it is asked once more.
    static constexpr std::chrono::milliseconds kDefaultRetryPause{2000};
    void setRetryPause(std::chrono::milliseconds pause) { retryPause_ = pause; }

    // One request: the status-grid row (parameter) and column (time) and the file name.
    void setRequest(int row, int column, std::string fileName);
    void fetchRequest();

    // A field brought by other means than a request (a file kept on disk) is checked and
    // stored as a reply is, against the request for its own parameter and hour of the target's
    // region and date, with `source` named in the log in place of an address. A field without
    // a parameter or an hour that has a time slot is counted as wrong and stored nowhere. A
    // field the day already holds with the same or a shorter forecast period is neither taken
    // nor counted as wrong. The first field opens the run log; endFields writes the summary and
    // closes it.
    struct TakenField {
        enum class Verdict { Taken, AlreadyHeld, Refused };
        Verdict verdict = Verdict::Taken;
        std::string reason;  // why it was not taken
    };
    TakenField takeField(const FieldHeader& header, const std::string& source);
    // Logs why the file `source` was not taken, so the log names every file not taken.
    void logRefusal(const std::string& source, const std::string& reason);
    void endFields();

    // The retrieval for the target's date: the probes, then the run of the set found.
    void fetchDay();
    // The run itself over the due cells the pilot sees, with `prefix` ("" or "previous.") on
    // every file.
    void fetchDueFields(const std::string& prefix);

    // Values kept for the run.
    const std::string& askedUrl() const { return askedUrl_; }
    const FieldHeader& header() const { return header_; }
    bool refused() const { return refused_; }
    int requestCount() const { return requestCount_; }
    // Requests of the last run (its probes included) asked once more after a transient fault.
    int retryCount() const { return retries_; }
    // The requests of the last run that brought no field to check, by kind in the order first
    // met: with the received and rejected ones they add up to requestCount().
    int failedCount() const { return failedCount_; }
    int receivedCount() const;
    int rejectedCount() const;
    const std::vector<FailureCount>& failures() const { return failures_; }
    // "3 timed out, 1 refused"; empty when nothing failed.
    std::string failuresText() const;
    // "4 of 75 requests brought nothing: 3 timed out, 1 refused".
    std::string shortfallText() const;
    // "NoMsg" when the last pass went through every row, else the last answer or "".
    const std::string& marker() const { return marker_; }
    // The expected day and month of the run (0 until its first reply).
    int expectedDay() const { return expectedDay_; }
    RunOutcome outcome() const { return outcome_; }
    // Why the last run did not end as Ran, for the user; empty when it did.
    const std::string& reason() const { return reason_; }
    // The day's stores the last run could not read and renamed before it wrote the day.
    const std::vector<SetAsideStore>& setAsideStores() const { return setAside_; }

  private:
    std::optional<std::string> download(const std::filesystem::path& replyFile, int& errorNumber);
    bool pauseBeforeRetry();
    Status unpack(const std::filesystem::path& replyFile);
    void takeReply();
    void checkField();
    void cutShort(const std::string& missing);
    bool beginRun(std::size_t marker, bool& parsed);
    bool fitsDayGrid();
    FetchResult checkReply();
    void refuse(FetchResult result);
    void accept();
    void notAnArchive(const std::string& raw, bool noReply, int errorNumber);
    void logLine(const std::string& line);
    void openRunLog();
    void logRunStart();
    void closeRunLog();
    void checkFailed(FetchResult result, const std::string& caption, const std::string& message);
    void writeRecord(FetchResult result);
    void pageError();
    void endOfRequest();
    bool parseHeader(const std::string& text, std::size_t marker);
    void emptyUnzipFolder();
    std::string urlOf(int row, int column, const std::string& prefix) const;
    std::vector<std::string> rowUrls(int first, int last, const std::string& prefix) const;
    void expectRows(int first, int last, const std::string& prefix);
    void request(int row, int column, const std::string& prefix);
    bool requestPair(int row, int column, const std::string& prefix);
    void showRunProgress();
    void noteFailure(const std::string& kind);
    void startRun();
    bool duePass(const std::string& prefix);
    bool endsAfterLeadRow(const std::string& prefix);
    void logRunSummary();
    void endRun();
    bool setAsideUnreadableStore();
    void tellSetAsideStores();
    void rereadDay();
    void showRunOnStatusLine();
    void message(const std::string& text);
    bool probe(const std::string& prefix, int column, std::string& failure);
    void openRunWindow();
    void folderBusy(const Status& status);
    void fetchFromServedSet(int column, std::string& failure);
    void expectWithSecondProbe(int column, bool currentSetSelected);
    void dateNotServed(const std::string& reason, const std::string& text);
    void tellNoForecastFetched(const std::string& failure);
    void closeRunWindow();
    bool stopped();

    std::filesystem::path folder_;
    std::filesystem::path unzipFolder_;
    StatusGrid& grid_;
    RunFlags& flags_;
    Dialogs& dialogs_;
    const Clock& clock_;
    Downloader& downloader_;
    Progress& progress_;
    RunSteps noSteps_;
    RunSteps* steps_ = &noSteps_;
    RunTarget target_;
    RunLog log_;
    bool quiet_ = false;
    std::chrono::milliseconds lockWait_ = kDefaultLockWait;
    std::chrono::milliseconds retryPause_ = kDefaultRetryPause;

    // The current request.
    int row_ = 1;
    int column_ = 1;
    std::string fileName_;
    std::string askedUrl_;
    std::string received_;
    std::string lastError_;
    std::string failureReason_;  // why the last request brought no field, password masked
    DownloadFailure lastFailure_ = DownloadFailure::None;
    std::string failureKind_;  // its kind, as the run counts it
    FieldHeader header_;
    bool headerParsed_ = false;
    // The request's period label shows its outcome (it is no longer pink).
    bool settled_ = true;

    // The run.
    int expectedDay_ = 0;
    int expectedMonth_ = 0;
    bool refused_ = false;
    int requestCount_ = 0;
    int retries_ = 0;
    // A second attempt failed too: requests are asked once until a reply comes again.
    bool retriesFailed_ = false;
    int failedCount_ = 0;
    std::vector<FailureCount> failures_;
    // The cells asked for in this run: none is asked twice (wind direction comes with wind
    // speed), so a run never asks for more than its due fields.
    std::array<std::array<bool, kTimeSlots + 1>, kParameterCount + 1> askedInRun_{};
    long long runStart_ = 0;
    std::string marker_;
    // Thermal strength of the current set, expected with the probes.
    std::vector<std::string> expectedLeadRow_;
    bool cancelled_ = false;
    RunOutcome outcome_ = RunOutcome::Ran;
    std::string reason_;
    std::vector<SetAsideStore> setAside_;
};

}  // namespace glidara
