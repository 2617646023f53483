// Whole runs with replies fetched ahead over several connections, against the provider
// simulator with a network's latency: what a run records, logs and shows must be what a run
// fetching one file after another does.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ProviderFixture.h"
#include "app/Session.h"
#include "app/SettingsFile.h"
#include "app/TextImportFlow.h"
#include "common/Clock.h"
#include "common/FileLookup.h"
#include "common/ProgramFolder.h"
#include "display/RecordingCanvas.h"
#include "forecast/Catalogue.h"
#include "forecast/DayStore.h"
#include "retrieval/CurlDownloader.h"
#include "retrieval/CurlMultiDownloader.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;
using test::simulator;
using Clock = std::chrono::steady_clock;

constexpr const char* kStore = "Blipmap Data/NE_260704_Sat_Jul_04_81C_67R.blp";
constexpr const char* kNoThermals =
    "I have checked for new (yellow ones) Thermal Strength data and did not find any.  There "
    "is little chance of other data being available.  Do you want me to finish checking all "
    "yellow data?";

// Calls back on every progress report and stops the run when told, as Esc does.
class ScriptedProgress : public Progress {
  public:
    void show(const std::string&) override {
        ++shows;
        if (onShow) {
            onShow(shows);
        }
    }
    bool cancelRequested() override { return escAt && Clock::now() >= *escAt; }

    int shows = 0;
    std::function<void(int)> onShow;
    std::optional<Clock::time_point> escAt;
};

// Scripted answers, and a look at what the server was asked for when a question comes.
class WatchingDialogs : public ScriptedDialogs {
  public:
    bool askYesNo(const std::string& text, bool defaultNo) override {
        requestsWhenAsked.push_back(simulator().requests());
        return ScriptedDialogs::askYesNo(text, defaultNo);
    }
    std::vector<std::string> requestsWhenAsked;
};

// Passes everything on, noting what the run expected and what it asked for.
class NotingDownloader : public Downloader {
  public:
    explicit NotingDownloader(std::unique_ptr<Downloader> inner) : inner_(std::move(inner)) {}
    DownloadResult download(const std::string& url, const fs::path& file) override {
        asked.push_back(url);
        return inner_->download(url, file);
    }
    void expect(const std::vector<std::string>& urls) override {
        expected.insert(expected.end(), urls.begin(), urls.end());
        inner_->expect(urls);
    }
    void forgetExpected() override { inner_->forgetExpected(); }

    std::vector<std::string> expected;
    std::vector<std::string> asked;

  private:
    std::unique_ptr<Downloader> inner_;
};

// A program folder on the fixture day, the session that shows it, and one run of today.
struct Pilot {
    test::TempFolder dir;
    WatchingDialogs dialogs;
    FixedClock clock{DateTime{2026, 7, 4, 15, 0, 0}, test::kUtcOffsetSeconds};
    RecordingCanvas canvas{1000, 700};
    ScriptedProgress progress;
    std::unique_ptr<Downloader> downloader;
    std::unique_ptr<Session> session;

    explicit Pilot(std::unique_ptr<Downloader> chosen) : downloader(std::move(chosen)) {
        EXPECT_TRUE(prepareProgramFolder(dir.path(), GLIDARA_DATA_DIR).ok());
        dir.write("Provider.txt", simulator().address() + "\r\n");
        Settings settings;
        settings.currentMap = "Mifflin";
        settings.userid = test::kUser;
        settings.password = test::kPassword;
        EXPECT_TRUE(saveSettings(dir.path(), settings).ok());
        if (auto* multi = dynamic_cast<CurlMultiDownloader*>(downloader.get())) {
            multi->setPump([this] { return !progress.cancelRequested(); });
        }
        session = std::make_unique<Session>(dir.path(), dialogs, clock, canvas);
        session->setNetwork(*downloader, progress);
        EXPECT_EQ(session->load(), Session::Outcome::Running);
    }
    ~Pilot() { test::expectNoPassword(dir.path(), dialogs); }

    // The first activation offers to fetch today, which has no store yet; `later` answers the
    // questions of the run.
    void fetchToday(const std::vector<bool>& later = {}) {
        dialogs.answerYesNo(true);
        for (const bool yes : later) {
            dialogs.answerYesNo(yes);
        }
        session->activate();
    }
    const DownloadRecord& record(int row, int column) const {
        return session->scene().day().status.at(row, column);
    }
};

// Generous enough that a loaded machine never makes a reply time out: the runs compared must
// see the same replies.
DownloadLimits runLimits() {
    DownloadLimits limits;
    limits.connectTimeoutSeconds = 10;
    limits.totalTimeoutSeconds = 30;
    limits.stallSeconds = 10;
    return limits;
}

std::unique_ptr<Downloader> sequential() {
    return std::make_unique<CurlDownloader>(runLimits());
}

std::unique_ptr<Downloader> concurrent() {
    CurlMultiDownloader::Options options;
    options.limits = runLimits();
    return std::make_unique<CurlMultiDownloader>(options);
}

// The files the server was asked for, in the order the requests came.
std::vector<std::string> filesIn(const std::string& requests) {
    std::vector<std::string> files;
    for (std::size_t at = requests.find("/FCST/"); at != std::string::npos;
         at = requests.find("/FCST/", at + 1)) {
        const std::size_t start = at + 6;
        files.push_back(requests.substr(start, requests.find('?', start) - start));
    }
    return files;
}

// Everything a run leaves that the pilot can see: the store byte for byte, the log, the texts
// shown, the counters and every cell's record.
void expectSameRun(const Pilot& one, const Pilot& other) {
    EXPECT_EQ(one.dir.read(kStore), other.dir.read(kStore));
    // The log names the program folder where an archive could not be read.
    auto log = [](const Pilot& pilot) {
        std::string text = pilot.dir.read("Downloads.txt");
        const std::string home = pilot.dir.path().string();
        for (std::size_t at = text.find(home); at != std::string::npos; at = text.find(home)) {
            text.replace(at, home.size(), "HOME");
        }
        return text;
    };
    EXPECT_EQ(log(one), log(other));
    EXPECT_EQ(one.dialogs.texts(), other.dialogs.texts());
    const Retrieval& runA = one.session->retrieval();
    const Retrieval& runB = other.session->retrieval();
    EXPECT_EQ(runA.outcome(), runB.outcome());
    EXPECT_EQ(runA.requestCount(), runB.requestCount());
    EXPECT_EQ(runA.marker(), runB.marker());
    const StatusGridView& viewA = one.session->statusGrid().view();
    const StatusGridView& viewB = other.session->statusGrid().view();
    EXPECT_EQ(viewA.fieldCountText, viewB.fieldCountText);
    // The status line gives the time the store was written, which may differ by a second.
    auto withoutFileTime = [](const std::string& line) {
        static const std::regex fileTime(R"(\d+/\d+/\d+ \d+:\d\d:\d\d [AP]M)");
        return std::regex_replace(line, fileTime, "TIME");
    };
    EXPECT_EQ(withoutFileTime(viewA.statusLine), withoutFileTime(viewB.statusLine));
    EXPECT_EQ(one.session->scene().day().grid, other.session->scene().day().grid);
    for (int r = 1; r <= kParameterCount; ++r) {
        for (int c = 1; c <= kTimeSlots; ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
            EXPECT_EQ(one.record(r, c), other.record(r, c));
            const GridCellView& a = viewA.cells[r][c];
            const GridCellView& b = viewB.cells[r][c];
            EXPECT_EQ(a.caption, b.caption);
            EXPECT_EQ(a.labelColour, b.labelColour);
            EXPECT_EQ(a.bold, b.bold);
            EXPECT_EQ(a.timeColour, b.timeColour);
            EXPECT_EQ(a.labelTip, b.labelTip);
            EXPECT_EQ(a.timeTip, b.timeTip);
        }
    }
}

class ConcurrentRunTest : public ::testing::Test {
  protected:
    void SetUp() override { test::resetSimulator(); }
    // Network conditions for the next run; no limit on connections when 0.
    static void network(int latencyMs, int jitterMs, int maxConnections) {
        simulator().control(R"({"latency_ms": )" + std::to_string(latencyMs) +
                            R"(, "jitter_ms": )" + std::to_string(jitterMs) +
                            R"(, "max_connections": )" +
                            (maxConnections > 0 ? std::to_string(maxConnections) : "null") + "}");
    }
};

TEST_F(ConcurrentRunTest, AFullDayIsTheSameAsFetchedOneAfterAnother) {
    Pilot one(sequential());
    one.fetchToday();
    ASSERT_EQ(one.session->retrieval().outcome(), RunOutcome::Ran);
    ASSERT_TRUE(fs::exists(one.dir / kStore));
    const std::vector<std::string> sequentialFiles = filesIn(simulator().requests());

    test::resetSimulator();
    network(20, 10, 6);
    auto noting = std::make_unique<NotingDownloader>(concurrent());
    const NotingDownloader& run = *noting;
    Pilot other(std::move(noting));
    other.fetchToday();
    expectSameRun(one, other);
    // Every address after the first probe was expected before it was asked for, in the order
    // asked: nothing fetched ahead went unused, and nothing went ahead of the first answer.
    ASSERT_FALSE(run.asked.empty());
    EXPECT_EQ(run.expected, std::vector<std::string>(run.asked.begin() + 1, run.asked.end()));
    // The same files were asked for, each once, and all over the connections allowed.
    const std::string requests = simulator().requests();
    std::vector<std::string> files = filesIn(requests);
    EXPECT_EQ(files.size(), sequentialFiles.size()) << requests;
    std::vector<std::string> sortedOnes = sequentialFiles;
    std::sort(sortedOnes.begin(), sortedOnes.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, sortedOnes);
    EXPECT_NE(simulator().state().find("\"busy_replies\": 0,"), std::string::npos);
}

TEST_F(ConcurrentRunTest, TheThermalQuestionComesBeforeAnyLaterRowIsAskedFor) {
    // Every thermal-strength field is for the wrong hour; the probes only read the date.
    simulator().control(R"({"fault": "wrong-time", "fault_match": "wfpm.*"})");
    Pilot one(sequential());
    one.fetchToday({true});  // go on after the question

    test::resetSimulator();
    simulator().control(R"({"fault": "wrong-time", "fault_match": "wfpm.*"})");
    network(20, 10, 6);
    Pilot other(concurrent());
    other.fetchToday({true});
    expectSameRun(one, other);

    ASSERT_EQ(other.dialogs.requestsWhenAsked.size(), 2u);  // the offer, then the question
    EXPECT_EQ(other.dialogs.texts()[1], kNoThermals);
    const std::vector<std::string> asked = filesIn(other.dialogs.requestsWhenAsked[1]);
    EXPECT_EQ(asked.size(), 2u + 5u);
    for (const std::string& file : asked) {
        EXPECT_NE(file.find("wfpm."), std::string::npos) << file;
    }
    // After "Yes" the rest of the day came.
    EXPECT_EQ(other.record(2, 7).result(), FetchResult::Held);

    // "No" ends the run there: nothing of the later rows is ever asked for. (The other pilots
    // still hold their connections open: no limit on them this time.)
    test::resetSimulator();
    simulator().control(R"({"fault": "wrong-time", "fault_match": "wfpm.*"})");
    network(20, 10, 0);
    Pilot third(concurrent());
    third.fetchToday({false});
    EXPECT_EQ(filesIn(simulator().requests()).size(), 2u + 5u) << simulator().requests();
    ASSERT_EQ(third.dialogs.texts().size(), 3u);
    EXPECT_EQ(third.dialogs.texts()[1], kNoThermals);
    EXPECT_EQ(third.dialogs.texts()[2], "No new data received of the 5 files asked for.");
    EXPECT_EQ(third.record(2, 7).result(), FetchResult::Nothing);
}

TEST_F(ConcurrentRunTest, ARefusalMidRunStopsThePassAndWhatCameAheadIsDropped) {
    const char* refuseWindAt15 = R"({"fault": "refused", "fault_match": "blwindkt.15z.*"})";
    simulator().control(refuseWindAt15);
    Pilot one(sequential());
    one.fetchToday();

    test::resetSimulator();
    simulator().control(refuseWindAt15);
    network(20, 10, 6);
    Pilot other(concurrent());
    other.fetchToday();
    expectSameRun(one, other);
    EXPECT_EQ(other.session->retrieval().outcome(), RunOutcome::Incomplete);
    EXPECT_EQ(other.session->retrieval().failures(), (std::vector<FailureCount>{{"refused", 1}}));
    EXPECT_EQ(other.dialogs.messages().front(),
              "Your data request has been refused by Dr. Tarvel.  Please make sure your Dr. "
              "Tarvel Username and Password are correct.");
    // Wind speed at 12Z came, the refusal at 15Z ended the pass: no later cell was taken,
    // though the server may have sent some of them ahead.
    EXPECT_EQ(other.record(Parameter::WindSpeed, 1).result(), FetchResult::Held);
    EXPECT_EQ(other.record(Parameter::WindSpeed, 4).result(), FetchResult::Nothing);
    EXPECT_EQ(other.record(Parameter::WindDirection, 4).result(), FetchResult::Nothing);
    EXPECT_EQ(other.record(Parameter::WindSpeed, 7).result(), FetchResult::Nothing);
    EXPECT_EQ(other.record(15, 1).result(), FetchResult::Nothing);
}

TEST_F(ConcurrentRunTest, BusyRepliesAreAskedOnceMoreAndNeverTakenAsFields) {
    // Fewer connections served than the run opens: some are answered 503 and asked again.
    network(20, 10, 3);
    Pilot pilot(concurrent());
    pilot.fetchToday({true});  // should thermal strength not come at all
    const Retrieval& run = pilot.session->retrieval();
    int held = 0;
    for (int r = 1; r <= kParameterCount; ++r) {
        for (int c = 1; c <= kTimeSlots; ++c) {
            const FetchResult result = pilot.record(r, c).result();
            EXPECT_TRUE(result == FetchResult::Held || result == FetchResult::Nothing)
                << r << " " << c;
            held += result == FetchResult::Held ? 1 : 0;
        }
    }
    const std::string log = pilot.dir.read("Downloads.txt");
    const std::size_t failures = [&] {
        std::size_t count = 0;
        for (std::size_t at = log.find("Got66 =>"); at != std::string::npos;
             at = log.find("Got66 =>", at + 1)) {
            ++count;
        }
        return count;
    }();
    // Every request either brought its field or is logged as no reply.
    EXPECT_EQ(static_cast<std::size_t>(held) + failures,
              static_cast<std::size_t>(run.requestCount()));
    EXPECT_EQ(log.find("HTTP 503") == std::string::npos, failures == 0);
    EXPECT_EQ(run.outcome(), failures == 0 ? RunOutcome::Ran : RunOutcome::Incomplete);
    EXPECT_EQ(static_cast<std::size_t>(run.failedCount()), failures);
    EXPECT_EQ(simulator().state().find("\"busy_replies\": 0,"), std::string::npos);
    EXPECT_GT(held, 0);
}

TEST_F(ConcurrentRunTest, EscStopsARunWhileTransfersHang) {
    // Everything after thermal strength and the probes hangs.
    simulator().control(R"({"fault": "timeout", "fault_match": "[!wp]*", "hang_seconds": 30})");
    network(20, 0, 0);
    CurlMultiDownloader::Options options;
    options.limits.stallSeconds = 20;  // Esc comes long before any stall limit
    Pilot pilot(std::make_unique<CurlMultiDownloader>(options));
    Clock::time_point esc;
    pilot.progress.onShow = [&](int shows) {
        // Thermal strength has come: the rest hangs, Esc is pressed a moment later.
        if (shows == 1 + 5 && !pilot.progress.escAt) {
            esc = Clock::now() + std::chrono::milliseconds(200);
            pilot.progress.escAt = esc;
        }
    };
    pilot.fetchToday();
    const auto afterEsc =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - esc).count();
    // Far below any stall limit: the run ends as soon as Esc is seen.
    EXPECT_LT(afterEsc, 1500) << afterEsc << " ms";
    RecordProperty("esc_to_end_ms", static_cast<int>(afterEsc));
    EXPECT_EQ(pilot.record(1, 7).result(), FetchResult::Held);
    EXPECT_EQ(pilot.record(2, 1).result(), FetchResult::Nothing);
    EXPECT_TRUE(fs::exists(pilot.dir / kStore));
    EXPECT_TRUE(pilot.session->selection().bar().enabled);
}

TEST_F(ConcurrentRunTest, AServerThatStopsAnsweringEndsTheRunWithinOneStallLimit) {
    network(20, 0, 0);
    CurlMultiDownloader::Options options;
    options.limits.connectTimeoutSeconds = 2;
    options.limits.totalTimeoutSeconds = 4;
    options.limits.stallSeconds = 2;
    Pilot pilot(std::make_unique<CurlMultiDownloader>(options));
    // From the first field of the run on every request goes unanswered.
    Clock::time_point silent;
    pilot.progress.onShow = [&](int shows) {
        if (shows == 2) {
            simulator().control(R"({"fault": "timeout", "hang_seconds": 30})");
            silent = Clock::now();
        }
    };
    pilot.fetchToday();
    const double seconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - silent).count() /
        1000.0;
    // One after another, the 60-odd requests left would wait 2 x 2 s each, minutes in all. The
    // run ends after one stall, the pause before a time-out is asked again and the second stall;
    // the bound leaves a loaded machine (sanitizers, CI) room on top of that.
    const double oneSilence = options.limits.totalTimeoutSeconds + options.limits.stallSeconds +
                              Retrieval::kDefaultRetryPause.count() / 1000.0;
    EXPECT_LT(seconds, 2 * oneSilence) << seconds << " s";
    const Retrieval& run = pilot.session->retrieval();
    EXPECT_EQ(run.outcome(), RunOutcome::Incomplete);
    EXPECT_EQ(pilot.record(1, 1).result(), FetchResult::Held);
    EXPECT_EQ(pilot.record(15, 13).result(), FetchResult::Nothing);
    EXPECT_TRUE(fs::exists(pilot.dir / kStore));
    // Every request is accounted for, and those the silence cost are said to have had no reply.
    EXPECT_EQ(run.receivedCount() + run.rejectedCount() + run.failedCount(), run.requestCount());
    ASSERT_EQ(run.failures().size(), 1u) << run.failuresText();
    EXPECT_EQ(run.failures()[0].kind, "no reply");
}

TEST_F(ConcurrentRunTest, ARequestLeftUnansweredCostsTheRunOnlyItself) {
    // The server never answers BL top at 18Z, and answers everything else.
    simulator().control(R"({"fault": "timeout", "fault_match": "hft.18z.*", "hang_seconds": 30})");
    network(20, 0, 0);
    CurlMultiDownloader::Options options;
    options.limits.connectTimeoutSeconds = 2;
    options.limits.totalTimeoutSeconds = 4;
    options.limits.stallSeconds = 2;
    Pilot pilot(std::make_unique<CurlMultiDownloader>(options));
    pilot.fetchToday();
    const Retrieval& run = pilot.session->retrieval();
    EXPECT_EQ(run.outcome(), RunOutcome::Incomplete);
    EXPECT_EQ(run.failures(), (std::vector<FailureCount>{{"no reply", 1}})) << run.failuresText();
    EXPECT_EQ(run.receivedCount(), 69);
    EXPECT_EQ(run.requestCount(), 70);
    EXPECT_EQ(pilot.record(2, 7).result(), FetchResult::Nothing);
    EXPECT_EQ(pilot.record(15, 13).result(), FetchResult::Held);
}

TEST_F(ConcurrentRunTest, EveryRequestIsAccountedForWithItsTrueReason) {
    const struct {
        const char* fault;  // on every BL top file (row 2)
        int failed;
        FailureCount failures;
    } cases[] = {
        // A few bytes a second: never a stall, always past the time limit.
        {"drip", 5, {"timed out", 5}},
        // The first refusal ends the pass.
        {"refused", 1, {"refused", 1}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.fault);
        test::resetSimulator();
        simulator().control(std::string(R"({"fault": [")") + row.fault +
                            R"("], "fault_match": "hft.*"})");
        network(20, 0, 0);
        CurlMultiDownloader::Options options;
        options.limits.connectTimeoutSeconds = 2;
        options.limits.totalTimeoutSeconds = 2;
        options.limits.stallSeconds = 2;
        Pilot pilot(std::make_unique<CurlMultiDownloader>(options));
        pilot.fetchToday();
        const Retrieval& run = pilot.session->retrieval();
        EXPECT_EQ(run.outcome(), RunOutcome::Incomplete);
        EXPECT_EQ(run.failedCount(), row.failed);
        EXPECT_EQ(run.failures(), std::vector<FailureCount>{row.failures});
        EXPECT_EQ(run.receivedCount() + run.rejectedCount() + run.failedCount(),
                  run.requestCount());
        EXPECT_GT(run.receivedCount(), 0);
        const std::string log = pilot.dir.read("Downloads.txt");
        EXPECT_EQ(log.find("resolve"), std::string::npos) << log;
        EXPECT_NE(log.find("NO FILE FROM " + std::to_string(row.failed) + " OF " +
                           std::to_string(run.requestCount()) + " REQUESTS: " + run.failuresText()),
                  std::string::npos)
            << log;
    }
}

TEST_F(ConcurrentRunTest, ASnapshotRestoredDuringAFetchWaitsAndSaysBusy) {
    simulator().control(R"({"force_period": 12})");
    network(20, 0, 0);
    Pilot pilot(concurrent());
    pilot.fetchToday();
    ASSERT_EQ(pilot.record(1, 7).forecastPeriod(), 12);
    pilot.session->snapshots().saveDaySnapshot();
    const std::vector<std::string> snapshots =
        listFiles(pilot.dir / "Blipmap Data", "NE_260704_*snap*");
    ASSERT_EQ(snapshots.size(), 1u);

    // Another window on the same folder brings the snapshot back while the 6 hr forecasts come.
    simulator().control(R"({"force_period": null})");
    ScriptedDialogs otherDialogs;
    RecordingCanvas otherCanvas{1000, 700};
    Session other(pilot.dir.path(), otherDialogs, pilot.clock, otherCanvas);
    ASSERT_EQ(other.load(), Session::Outcome::Running);
    otherDialogs.answerYesNo(false);  // no fetch of its own
    other.activate();
    other.snapshots().setLockWait(std::chrono::milliseconds(200));
    const std::size_t toldBefore = otherDialogs.messages().size();
    int shows = 0;
    pilot.progress.onShow = [&](int) {
        if (++shows == 8) {
            other.snapshots().chooseSnapshot(snapshots.front());
        }
    };
    pilot.dialogs.answerYesNo(true);
    pilot.session->retrieveDueData();
    ASSERT_GE(shows, 8);
    ASSERT_EQ(otherDialogs.messages().size(), toldBefore + 1);
    EXPECT_NE(otherDialogs.messages().back().find("try again"), std::string::npos);
    // No field of the run was lost: the store holds the 6 hr forecasts.
    ForecastDay stored;
    ASSERT_TRUE(
        readDayStore(stored, pilot.dir / "Blipmap Data", fs::path(kStore).filename().string())
            .ok());
    EXPECT_EQ(stored.status.at(1, 7).forecastPeriod(), 6);
    EXPECT_EQ(stored.status.at(15, 13).forecastPeriod(), 6);
}

// Cumulus cloudbase of the fixture day at 18Z, as a file kept on disk: a field no run asks for.
std::string cloudbaseField() {
    std::string text =
        "---\nParam= zsfclclft ValidZ= 1800 ValidLST= 1400 Day= 2026 7 4 Sat\n"
        "Fcst= 6 Subgrid= NE Indexs= 209 289 103 169 AnalZ= 1200\nCumulus Cloudbase\n";
    for (int y = 0; y < 67; ++y) {
        for (int x = 0; x < 81; ++x) {
            text += "5500" + std::string(x == 80 ? "\n" : " ");
        }
    }
    return text;
}

TEST_F(ConcurrentRunTest, AnImportDuringAFetchWaitsAndSaysBusy) {
    simulator().control(R"({"force_period": 12})");
    network(20, 0, 0);
    Pilot pilot(concurrent());
    pilot.fetchToday();
    ASSERT_EQ(pilot.record(1, 7).forecastPeriod(), 12);

    // Another window imports a field of the same day while the 6 hr forecasts come.
    simulator().control(R"({"force_period": null})");
    test::TempFolder source;
    source.write("cloudbase.txt", cloudbaseField());
    ImportSetup setup;
    setup.programFolder = pilot.dir.path();
    setup.folder = source.path();
    setup.lockWait = std::chrono::milliseconds(200);
    ScriptedDialogs importDialogs;
    std::optional<ImportOutcome> during;
    int shows = 0;
    pilot.progress.onShow = [&](int) {
        if (++shows == 8) {
            during = importTextFiles(setup, importDialogs, pilot.clock);
        }
    };
    pilot.session->retrieveDueData();
    ASSERT_TRUE(during.has_value());
    EXPECT_EQ(pilot.session->retrieval().outcome(), RunOutcome::Ran);
    EXPECT_EQ(during->received, 0);
    ASSERT_EQ(during->problems.size(), 1u);
    EXPECT_NE(during->problems[0].find("try again"), std::string::npos) << during->problems[0];

    // Once the run has ended the import goes through: the store holds every field of both.
    const ImportOutcome after = importTextFiles(setup, importDialogs, pilot.clock);
    EXPECT_EQ(after.received, 1);
    EXPECT_TRUE(after.problems.empty());
    ForecastDay stored;
    ASSERT_TRUE(
        readDayStore(stored, pilot.dir / "Blipmap Data", fs::path(kStore).filename().string())
            .ok());
    EXPECT_EQ(stored.status.at(1, 7).forecastPeriod(), 6);
    EXPECT_EQ(stored.status.at(15, 13).forecastPeriod(), 6);
    EXPECT_TRUE(stored.status.at(Parameter::CumulusCloudbase, 7).held());
}

// The provider sees what a run fetching one file after another would send: a refused account
// costs one request, and neither set brings a request the run does not make.
TEST_F(ConcurrentRunTest, TheProviderSeesTheRequestsOfASequentialRun) {
    const struct {
        const char* name;
        const char* simulatorNow;
        DateTime localNow;
        const char* password;
        int requests;
    } cases[] = {
        {"current set", test::kSimulatorNow, DateTime{2026, 7, 4, 15, 0, 0}, test::kPassword,
         2 + 70},
        // 9 pm on the 4th in the eastern US is the 5th in Zulu time: the previous set.
        {"previous set", "2026-07-05T02:00:00Z", DateTime{2026, 7, 4, 21, 0, 0}, test::kPassword,
         2 + 70},
        {"wrong password", test::kSimulatorNow, DateTime{2026, 7, 4, 15, 0, 0}, "not it", 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<int> sent;
        for (const bool ahead : {false, true}) {
            test::resetSimulator(row.simulatorNow);
            simulator().control(std::string(R"({"password": ")") + row.password + R"("})");
            network(ahead ? 20 : 0, 0, 0);
            Pilot pilot(ahead ? concurrent() : sequential());
            pilot.clock.set(row.localNow);
            pilot.fetchToday();
            sent.push_back(test::simulatorRequests());
        }
        EXPECT_EQ(sent, (std::vector<int>{row.requests, row.requests}));
    }
}

}  // namespace
}  // namespace glidara
