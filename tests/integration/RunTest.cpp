// Whole retrieval runs through the session, as the window starts them, against the provider
// simulator.

#include <gtest/gtest.h>

#include <algorithm>

#include "ProviderFixture.h"
#include "app/QuietFetch.h"
#include "app/Session.h"
#include "app/SettingsFile.h"
#include "common/Clock.h"
#include "common/FolderLock.h"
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

constexpr const char* kGetToday =
    "Would you like me to connect and see if I can get Today's yellow data?   (Please have an "
    "internet connection established before you click 'Yes')";
constexpr const char* kStore = "Blipmap Data/NE_260704_Sat_Jul_04_81C_67R.blp";
// The hours fetched in region NE's columns 1..13: 12Z, 15Z, 18Z, 21Z and 00Z.
constexpr int kFetchedColumns[] = {1, 4, 7, 10, 13};

// Stops a run after a number of progress reports, as Esc does.
class EscAfter : public Progress {
  public:
    explicit EscAfter(int shows) : left_(shows) {}
    void show(const std::string&) override { --left_; }
    bool cancelRequested() override { return left_ <= 0; }

  private:
    int left_;
};

class RunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::resetSimulator();
        ASSERT_TRUE(prepareProgramFolder(dir.path(), GLIDARA_DATA_DIR).ok());
        setProvider(simulator().address());
        Settings settings;
        settings.currentMap = "Mifflin";
        settings.userid = test::kUser;
        settings.password = test::kPassword;
        ASSERT_TRUE(saveSettings(dir.path(), settings).ok());
        CurlDownloader::Limits limits;
        limits.connectTimeoutSeconds = 2;
        limits.totalTimeoutSeconds = 2;
        curl = CurlDownloader(limits);
        session.setNetwork(curl, progress);
        ASSERT_EQ(session.load(), Session::Outcome::Running);
    }

    void TearDown() override { test::expectNoPassword(dir.path(), dialogs); }

    void setProvider(const std::string& address) { dir.write("Provider.txt", address + "\r\n"); }
    // The first activation shows today, which has no store yet: the offer to fetch it.
    void showToday(bool fetch) {
        dialogs.answerYesNo(fetch);
        session.activate();
    }
    const DownloadRecord& record(int row, int column) {
        return session.scene().day().status.at(row, column);
    }
    std::vector<std::string> log() const { return test::lines(dir.read("Downloads.txt")); }

    test::TempFolder dir;
    ScriptedDialogs dialogs;
    FixedClock clock{DateTime{2026, 7, 4, 15, 0, 0}, test::kUtcOffsetSeconds};
    RecordingCanvas canvas{1000, 700};
    CurlDownloader curl;
    NullProgress progress;
    Session session{dir.path(), dialogs, clock, canvas};
};

TEST_F(RunTest, AFullRunFetchesEveryYellowCellAndASecondFetchesNothingNew) {
    showToday(true);

    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kGetToday});
    ASSERT_TRUE(fs::exists(dir / kStore));
    for (int r = 1; r <= kParameterCount; ++r) {
        for (const int c : kFetchedColumns) {
            EXPECT_EQ(record(r, c).result(),
                      r == Parameter::CumulusCloudbase ? FetchResult::Nothing : FetchResult::Held)
                << r << " " << c;
        }
    }
    // The two probes, then 14 rows of 5 hours.
    EXPECT_EQ(test::simulatorRequests(), 2 + 70);
    const std::vector<std::string> logged = log();
    ASSERT_GE(logged.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(logged.end() - 5, logged.end()),
              (std::vector<std::string>{"GOT 70 FILES BUT ALSO GOT 0 FILES WITH ERRORS",
                                        "Finished at 7/4/2026 3:00:00 PM", "", "", ""}));
    EXPECT_EQ(session.retrieval().marker(), "NoMsg");

    // The run ends showing thermal strength at the region's last forecast hour.
    const SelectionBar& bar = session.selection().bar();
    EXPECT_EQ(bar.dateLabel, "Today");
    EXPECT_EQ(bar.parameterLabel, "Thermal Strength");
    EXPECT_EQ(bar.timeLabel, "1:00p");
    EXPECT_TRUE(bar.enabled);
    EXPECT_FALSE(bar.waitVisible);
    EXPECT_TRUE(session.selection().optionsShown());
    // Cloudbase is never due (no run asks for it): the retrieve button is gone.
    EXPECT_FALSE(session.statusGrid().view().retrieveDueEnabled);

    // Nothing new on the server: the probes only, and the store and log stay as they are.
    const std::string store = dir.read(kStore);
    const std::string logText = dir.read("Downloads.txt");
    simulator().control(R"({"clear_requests": true})");
    session.retrieveDueData();
    EXPECT_EQ(test::simulatorRequests(), 2);
    EXPECT_EQ(session.retrieval().requestCount(), 0);
    EXPECT_EQ(dir.read(kStore), store);
    EXPECT_EQ(dir.read("Downloads.txt"), logText);
    EXPECT_EQ(dialogs.texts().size(), 1u);
}

TEST_F(RunTest, AStoreThatCannotBeWrittenIsItsOwnOutcomeAndIsTold) {
    // A folder where the day's store goes: every write of the store fails, as on a full disk.
    fs::create_directories(dir / kStore);
    showToday(true);
    EXPECT_EQ(session.retrieval().outcome(), RunOutcome::NotSaved);
    EXPECT_NE(session.retrieval().reason().find("NE_260704_Sat_Jul_04_81C_67R.blp"),
              std::string::npos);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_NE(dialogs.messages().back().find("NE_260704_Sat_Jul_04_81C_67R.blp"),
              std::string::npos);
    // The fields are still held: a later save may write them.
    EXPECT_EQ(record(1, 7).result(), FetchResult::Held);
}

TEST_F(RunTest, AStoreThatCannotBeReadIsKeptAsideBeforeTheDayIsStoredAnew) {
    Result<std::string> readable = encodeDayStore(DataGrid{}, DownloadStatus{}, 81, 67);
    ASSERT_TRUE(readable.ok());
    std::string newerCounts = *readable;
    newerCounts.replace(10, 2, "16");  // one parameter more than the program keeps
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"damaged", "1234      151622 not a zlib stream"}, {"newer counts", newerCounts}};
    const std::string keptAs = std::string(kStore) + ".damaged-260704-150000";
    simulator().control(R"({"force_period": 12})");
    bool first = true;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        dir.write(kStore, bytes);
        fs::remove(dir / keptAs);
        dialogs.clear();
        // The window reads the day's store, cannot, and offers to fetch the day.
        dialogs.answerYesNo(true);
        if (first) {
            session.activate();
            first = false;
        } else {
            session.selection().showDate("Today");
        }
        const Retrieval& run = session.retrieval();
        EXPECT_EQ(run.outcome(), RunOutcome::DamagedStoreKept);
        EXPECT_EQ(dir.read(keptAs), bytes);
        EXPECT_TRUE(readDayStoreFile(dir / kStore).ok());
        EXPECT_EQ(record(1, 7).result(), FetchResult::Held);
        EXPECT_NE(run.reason().find("NE_260704_Sat_Jul_04_81C_67R.blp.damaged-260704-150000"),
                  std::string::npos)
            << run.reason();
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_EQ(dialogs.messages().back(), run.reason());
    }
    // A store that reads is never set aside: the 6 hr forecasts now due extend it.
    simulator().control(R"({"force_period": null})");
    session.retrieveDueData();
    EXPECT_EQ(record(1, 7).forecastPeriod(), 6);
    EXPECT_EQ(session.retrieval().outcome(), RunOutcome::Ran);
    EXPECT_TRUE(session.retrieval().setAsideStores().empty());
}

TEST_F(RunTest, WithThermalStrengthHiddenThePilotIsStillAskedWhetherToGoOn) {
    constexpr const char* kGoOn =
        "I have checked for new (yellow ones) Thermal Strength data and did not find any.  There "
        "is little chance of other data being available.  Do you want me to finish checking all "
        "yellow data?";
    showToday(false);
    session.statusGrid().toggleRowShown(Parameter::ThermalStrength);
    // Nothing of thermal strength was received by the end of its row, hidden as it is.
    const struct {
        bool goOn;
        int requests;  // the probes, then 13 rows of 5 hours when the pilot goes on
        const char* marker;
        std::vector<std::string> texts;
    } cases[] = {
        {false,
         2,
         "No",
         {kGetToday, kGoOn, "No new data received of the 0 files asked for.",
          "There is no data on this computer for this map for Today"}},
        {true, 2 + 65, "NoMsg", {kGetToday, kGoOn}},
    };
    for (const auto& [goOn, requests, marker, texts] : cases) {
        SCOPED_TRACE(goOn);
        dialogs.clear();
        simulator().control(R"({"clear_requests": true})");
        dialogs.answerYesNo(true);  // today's forecast, offered over the sample day
        dialogs.answerYesNo(goOn);
        session.retrieveDueData();
        EXPECT_EQ(dialogs.texts(), texts);
        EXPECT_EQ(session.retrieval().marker(), marker);
        EXPECT_EQ(test::simulatorRequests(), requests);
        EXPECT_EQ(fs::exists(dir / kStore), goOn);
        EXPECT_TRUE(dialogs.allAnswersUsed());
    }
}

TEST_F(RunTest, ARunWaitsForAnotherOnTheSameFolderAndThenReportsBusy) {
    Result<FolderLock> other = FolderLock::acquire(dir.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(other.ok());
    session.retrieval().setLockWait(std::chrono::milliseconds(300));
    showToday(true);
    EXPECT_EQ(session.retrieval().outcome(), RunOutcome::Busy);
    EXPECT_EQ(test::simulatorRequests(), 0);
    EXPECT_FALSE(fs::exists(dir / kStore));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].find(dir.path().string()), std::string::npos);
    EXPECT_TRUE(session.selection().bar().enabled);

    // Once the other run has ended the folder is free again. The window shows the delivered
    // sample day meanwhile, so the button offers today's forecast.
    EXPECT_TRUE(session.selection().showsSampleDay());
    other->release();
    dialogs.answerYesNo(true);
    session.retrieveDueData();
    EXPECT_EQ(session.retrieval().outcome(), RunOutcome::Ran);
    EXPECT_TRUE(fs::exists(dir / kStore));
}

TEST_F(RunTest, ARunReadsTheStoreAgainOnceItHoldsTheFolder) {
    // The window holds the day with 12 hr forecasts.
    simulator().control(R"({"force_period": 12})");
    showToday(true);
    ASSERT_EQ(record(1, 7).forecastPeriod(), 12);
    // Another process (cron) fetches the 6 hr forecasts now due and saves the day meanwhile.
    simulator().control(R"({"force_period": null})");
    ScriptedDialogs cronDialogs;
    CurlDownloader cronCurl;
    const QuietFetchResult cron =
        fetchMapDay(dir.path(), "Mifflin", DateTime{2026, 7, 4}, cronCurl, clock, cronDialogs);
    ASSERT_EQ(cron.outcome, RunOutcome::Ran);
    ASSERT_EQ(cron.received, 70);
    const std::string store = dir.read(kStore);

    // The window's run starts from that store: nothing is lost and nothing asked for again.
    simulator().control(R"({"clear_requests": true})");
    session.retrieveDueData();
    EXPECT_EQ(session.retrieval().outcome(), RunOutcome::Ran);
    EXPECT_EQ(test::simulatorRequests(), 2);
    EXPECT_EQ(dir.read(kStore), store);
    for (const int c : kFetchedColumns) {
        EXPECT_EQ(record(1, c).forecastPeriod(), 6) << c;
        EXPECT_EQ(record(15, c).forecastPeriod(), 6) << c;
    }
}

TEST_F(RunTest, RepliesWithoutAUsableHeaderLeaveNoStoreAndTheNextFetchFetches) {
    // Every field lacks a header key: each is a rejected field, never a grid.
    simulator().control(R"({"fault": ["bad-header"]})");
    ScriptedDialogs quiet;
    CurlDownloader cronCurl;
    const QuietFetchResult bad =
        fetchMapDay(dir.path(), "Mifflin", DateTime{2026, 7, 4}, cronCurl, clock, quiet);
    // With no one to answer, the run goes on past thermal strength over every due field.
    EXPECT_EQ(bad.asked, 70);
    EXPECT_EQ(bad.received, 0);
    EXPECT_EQ(bad.rejected, 70);
    EXPECT_EQ(bad.due, 70);
    EXPECT_FALSE(bad.store);
    EXPECT_FALSE(fs::exists(dir / kStore));

    simulator().control(R"({"fault": []})");
    const QuietFetchResult good =
        fetchMapDay(dir.path(), "Mifflin", DateTime{2026, 7, 4}, cronCurl, clock, quiet);
    EXPECT_EQ(good.outcome, RunOutcome::Ran);
    EXPECT_EQ(good.received, 70);
    EXPECT_EQ(good.due, 0);
    EXPECT_TRUE(fs::exists(dir / kStore));
}

TEST_F(RunTest, WindDirectionIsAskedRightAfterWindSpeedAndCloudbaseNever) {
    showToday(true);
    // The files asked for, in order (the probes first).
    const std::string requests = simulator().requests();
    std::vector<std::string> files;
    for (std::size_t at = requests.find("/FCST/"); at != std::string::npos;
         at = requests.find("/FCST/", at + 1)) {
        const std::size_t start = at + 6;
        files.push_back(requests.substr(start, requests.find('?', start) - start));
    }
    ASSERT_EQ(files.size(), 2u + 70u);
    int windSpeed = 0;
    int windDirection = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        EXPECT_NE(file.rfind("zsfclclft.", 0), 0u) << file;  // cloudbase: never asked for
        if (file.rfind("blwindkt.", 0) == 0) {
            ++windSpeed;
            ASSERT_LT(i + 1, files.size());
            EXPECT_EQ(files[i + 1], "blwinddeg." + file.substr(9)) << file;
        }
        windDirection += file.rfind("blwinddeg.", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(windSpeed, 5);
    // Held with wind speed, wind direction is not asked for again in its own row.
    EXPECT_EQ(windDirection, 5);
}

TEST_F(RunTest, AfterMidnightZuluTodayIsTheProvidersPreviousSet) {
    // 9 pm on the 4th in the eastern US is already the 5th in Zulu time.
    clock.set(DateTime{2026, 7, 4, 21, 0, 0});
    test::resetSimulator("2026-07-05T02:00:00Z");
    showToday(true);
    const std::string requests = simulator().requests();
    EXPECT_NE(requests.find("/previous.wfpm.18z.data.zip"), std::string::npos);
    EXPECT_NE(requests.find("/previous.hft.0z.data.zip"), std::string::npos);
    EXPECT_EQ(record(1, 7).day(), 4);  // the day of the 4th
    EXPECT_TRUE(fs::exists(dir / kStore));
}

TEST_F(RunTest, AWindowOpenPastMidnightStoresFieldsOnlyUnderTheDateTheyCarry) {
    // Late on the 4th the window shows today, fetched from the provider, whose current set is
    // the 5th already.
    clock.set(DateTime{2026, 7, 4, 23, 50, 0});
    test::resetSimulator("2026-07-05T04:10:00Z");
    showToday(true);
    ASSERT_EQ(session.selection().bar().dateLabel, "Today");
    ASSERT_TRUE(fs::exists(dir / kStore));
    // Past local midnight the pilot asks for the due data of the day still shown.
    clock.set(DateTime{2026, 7, 5, 0, 5, 0});
    session.retrieveDueData();
    EXPECT_EQ(session.selection().bar().dateLabel, "Yesterday");
    EXPECT_EQ(session.scene().day().day, 4);
    // Whatever the run stored went into the 4th's store, and is of the 4th.
    EXPECT_FALSE(fs::exists(dir / "Blipmap Data/NE_260705_Sun_Jul_05_81C_67R.blp"));
    const Result<DayStoreContent> stored = readDayStoreFile(dir / kStore);
    ASSERT_TRUE(stored.ok());
    int held = 0;
    for (int r = 1; r <= kParameterCount; ++r) {
        for (int c = 1; c <= kTimeSlots; ++c) {
            const DownloadRecord& record = stored->status.at(r, c);
            if (record.held()) {
                ++held;
                EXPECT_EQ(record.day(), 4) << r << " " << c;
            }
        }
    }
    EXPECT_GT(held, 0);
}

TEST_F(RunTest, ADateTheServerDoesNotHoldIsReportedAndNothingIsFetched) {
    clock.set(DateTime{2026, 7, 6, 15, 0, 0});
    showToday(true);
    EXPECT_EQ(session.retrieval().outcome(), RunOutcome::DateNotServed);
    EXPECT_EQ(dialogs.messages().front(),
              "Having trouble receiving the data for this map for Today.  Please try again. 7/6 "
              "<> 7/4");
    EXPECT_EQ(test::simulatorRequests(), 2);
    EXPECT_FALSE(fs::exists(dir / "Blipmap Data/NE_260706_Mon_Jul_06_81C_67R.blp"));
}

TEST_F(RunTest, ARefusedAccountEndsTheRun) {
    simulator().control(R"({"password": "something else"})");
    showToday(true);
    EXPECT_EQ(session.retrieval().outcome(), RunOutcome::Refused);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().front(),
              "Your data request has been refused by Dr. Tarvel.  Please make sure your Dr. "
              "Tarvel Username and Password are correct.");
    EXPECT_EQ(test::simulatorRequests(), 1);
    EXPECT_FALSE(fs::exists(dir / kStore));
    EXPECT_TRUE(session.selection().bar().enabled);
}

TEST_F(RunTest, FailedRepliesNeverChangeAStoredDay) {
    simulator().control(R"({"force_period": 12})");
    showToday(true);
    dialogs.clear();
    const std::string store = dir.read(kStore);
    // The 6 hr forecasts are due now, but thermal strength brings the same 12 hr again and
    // every other reply fails one way or another.
    // Replies that bring a file the checks turn down leave a run that ran; replies that bring
    // no file at all leave it incomplete, each counted by why.
    const struct {
        const char* fault;
        RunOutcome outcome;
        const char* failure;
    } cases[] = {{"damaged", RunOutcome::Incomplete, "no field archive"},
                 {"wrong-day", RunOutcome::Ran, ""},
                 {"not-zip", RunOutcome::Incomplete, "no field archive"},
                 {"http-error", RunOutcome::Incomplete, "error status"},
                 {"no-marker", RunOutcome::Ran, ""}};
    for (const auto& [fault, outcome, failure] : cases) {
        SCOPED_TRACE(fault);
        simulator().control(std::string(R"({"fault": [")") + fault +
                            R"("], "fault_match": "[!wp]*"})");
        dialogs.answerYesNo(true);  // go on after thermal strength brought nothing
        session.retrieveDueData();
        const Retrieval& run = session.retrieval();
        EXPECT_EQ(run.outcome(), outcome);
        // Wind direction is asked for with wind speed, and not again in its own row: no field
        // is asked for twice in a run.
        EXPECT_EQ(run.requestCount(), 70);
        EXPECT_EQ(run.receivedCount() + run.rejectedCount() + run.failedCount(), 70);
        EXPECT_EQ(run.failedCount() > 0, *failure != '\0');
        EXPECT_EQ(run.failuresText(),
                  *failure ? std::to_string(run.failedCount()) + " " + failure : "");
        EXPECT_EQ(dir.read(kStore), store);
        EXPECT_EQ(record(1, 7).forecastPeriod(), 12);
        // The pilot chose to go on, so the pass ended normally: nothing more is said.
        EXPECT_EQ(dialogs.texts().size(), 1u);
        EXPECT_EQ(session.retrieval().marker(), "NoMsg");
        dialogs.clear();
    }
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_TRUE(session.selection().bar().enabled);
}

// The window tells an incomplete run: the status line says how many requests brought nothing
// and why, each such cell says so in its tip, and every cell shows what it held before.
TEST_F(RunTest, TheWindowTellsWhatAnIncompleteRunDidNotBring) {
    simulator().control(R"({"force_period": 12})");
    showToday(true);
    const StatusGridView before = session.statusGrid().view();
    simulator().control(
        R"({"force_period": null, "fault": ["http-error"], "fault_match": "hft.*"})");
    session.retrieveDueData();
    const StatusGridView& after = session.statusGrid().view();
    EXPECT_EQ(session.retrieval().outcome(), RunOutcome::Incomplete);
    EXPECT_NE(after.statusLine.find(", 5 of 70 requests brought nothing: 5 error status."),
              std::string::npos)
        << after.statusLine;
    for (const int c : kFetchedColumns) {
        SCOPED_TRACE(c);
        const GridCellView& cell = after.cells[2][c];
        EXPECT_EQ(cell.nothingBrought, "error status");
        EXPECT_EQ(cell.caption, before.cells[2][c].caption);
        EXPECT_EQ(cell.labelColour, before.cells[2][c].labelColour);
        EXPECT_NE(cell.labelTip.find("The last request brought nothing (error status); what the "
                                     "cell held stays."),
                  std::string::npos)
            << cell.labelTip;
        EXPECT_TRUE(after.cells[1][c].nothingBrought.empty());
        EXPECT_EQ(record(2, c).forecastPeriod(), 12);
    }

    // The next run that brings everything says nothing of the last one's shortfall.
    simulator().control(R"({"fault": []})");
    dialogs.answerYesNo(true);  // thermal strength is held: go on to what is still due
    session.retrieveDueData();
    EXPECT_EQ(session.retrieval().outcome(), RunOutcome::Ran);
    EXPECT_EQ(session.statusGrid().view().statusLine.find("brought nothing"), std::string::npos);
    EXPECT_TRUE(session.statusGrid().view().cells[2][7].nothingBrought.empty());
}

// A reply over the size cap is no field: the run ends without one, says why, and logs it.
TEST_F(RunTest, AReplyOverTheSizeCapIsReportedWithItsReason) {
    CurlDownloader::Limits capped;
    capped.connectTimeoutSeconds = 2;
    capped.totalTimeoutSeconds = 2;
    capped.maxBytes = 200;
    curl = CurlDownloader(capped);
    showToday(true);
    EXPECT_EQ(session.retrieval().outcome(), RunOutcome::NoReply);
    EXPECT_NE(session.retrieval().reason().find("larger than 200 bytes"), std::string::npos)
        << session.retrieval().reason();
    EXPECT_FALSE(fs::exists(dir / kStore));
    const std::vector<std::string> logged = log();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
        return line.rfind("Failed: ", 0) == 0 && line.find("larger than 200") != std::string::npos;
    })) << dir.read("Downloads.txt");
    EXPECT_TRUE(fs::is_empty(dir / "UnZipTemp"));
}

TEST_F(RunTest, AServerThatIsNotThereIsReportedAndNothingHangs) {
    setProvider("http://127.0.0.1:9");  // the discard port: nothing listens
    showToday(true);
    EXPECT_EQ(session.retrieval().outcome(), RunOutcome::NoReply);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(
        dialogs.messages()[0].rfind("No forecast could be fetched from http://127.0.0.1:9: ", 0),
        0u);
    // The run and the log say why.
    EXPECT_NE(session.retrieval().reason().find("127.0.0.1"), std::string::npos)
        << session.retrieval().reason();
    const std::vector<std::string> logged = log();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
        return line.rfind("Failed: ", 0) == 0 && line.find("127.0.0.1") != std::string::npos;
    })) << dir.read("Downloads.txt");
}

TEST_F(RunTest, EscStopsARunBetweenRequests) {
    showToday(false);
    EscAfter esc(8);  // the wait notice, then a few requests
    session.setNetwork(curl, esc);
    dialogs.answerYesNo(true);
    session.retrieveDueData();
    EXPECT_LT(test::simulatorRequests(), 10);
    EXPECT_GT(session.retrieval().requestCount(), 0);
    EXPECT_TRUE(session.selection().bar().enabled);
    EXPECT_FALSE(session.selection().bar().waitVisible);
    EXPECT_TRUE(fs::exists(dir / kStore));  // what did arrive is kept
}

TEST_F(RunTest, AutoRetrieveFetchesAtOnceThenEveryIntervalQuietly) {
    simulator().control(R"({"force_period": 12})");
    showToday(true);
    simulator().control(R"({"force_period": null, "clear_requests": true})");
    dialogs.clear();
    dialogs.answer("0");
    dialogs.answer("121");
    dialogs.answer("5");
    session.setAutoRetrieve(true);
    EXPECT_EQ(dialogs.messages(),
              (std::vector<std::string>{"Interval can not be less than 1 minute",
                                        "Interval can not be more than 120 minutes"}));
    EXPECT_EQ(dialogs.shown().back().defaultAnswer, "120");
    EXPECT_EQ(session.view().autoRetrieveText, "Auto Retrieve Data every 5 minutes");
    EXPECT_TRUE(session.view().autoRetrieveChecked);
    EXPECT_EQ(session.settings().autoR, -1);
    EXPECT_TRUE(dir.read("program.ini").find("AutoMin = 5") != std::string::npos);
    // The first tick came at once and fetched the 6 hr forecasts now due, asking nothing.
    const int afterFirst = test::simulatorRequests();
    EXPECT_EQ(afterFirst, 2 + 70);
    EXPECT_EQ(record(1, 7).forecastPeriod(), 6);
    for (int minute = 1; minute <= 5; ++minute) {
        clock.advanceSeconds(60);
        session.onMinuteTick();
        EXPECT_EQ(test::simulatorRequests(), afterFirst + (minute == 5 ? 2 : 0)) << minute;
    }
    EXPECT_EQ(dialogs.shown().size(), 5u);  // the three prompts and two messages only

    session.setAutoRetrieve(false);
    EXPECT_EQ(session.view().autoRetrieveText, "Auto Retrieve Data");
    EXPECT_EQ(session.settings().autoR, 0);
}

TEST_F(RunTest, AQuietRunRetriesTheFieldsThatWereNotAvailable) {
    // Thermal strength arrives, every other field is a page the program cannot read.
    simulator().control(R"({"force_period": 12, "fault": ["no-marker"], "fault_match": "[!wp]*"})");
    showToday(true);
    ASSERT_EQ(record(1, 7).result(), FetchResult::Held);
    ASSERT_EQ(record(2, 7).result(), FetchResult::HeaderOrPage);
    int notAvailable = 0;
    for (int r = 2; r <= kParameterCount; ++r) {
        for (const int c : kFetchedColumns) {
            notAvailable += session.statusGrid().view().cells[r][c].caption == "na" ? 1 : 0;
        }
    }
    ASSERT_GT(notAvailable, 40);  // the fault spares only the codes starting with w or p
    dialogs.clear();

    // Auto-retrieve: thermal strength brings nothing new, yet the pass goes on as a pilot
    // answering yes would, and every field still due is asked for once.
    const int due = [&] {
        int count = 0;
        for (int r = 1; r <= kParameterCount; ++r) {
            for (const int c : kFetchedColumns) {
                count += session.statusGrid().due().at(r, c).fetchable() ? 1 : 0;
            }
        }
        return count;
    }();
    ASSERT_GE(due, notAvailable);
    simulator().control(R"({"fault": [], "clear_requests": true})");
    dialogs.answer("5");
    session.setAutoRetrieve(true);
    EXPECT_EQ(dialogs.texts().size(), 1u);  // the interval prompt only
    for (int r = 1; r <= kParameterCount; ++r) {
        for (const int c : kFetchedColumns) {
            EXPECT_EQ(record(r, c).result(),
                      r == Parameter::CumulusCloudbase ? FetchResult::Nothing : FetchResult::Held)
                << r << " " << c;
        }
    }
    // The probes, then each field due, once.
    EXPECT_EQ(test::simulatorRequests(), 2 + due);
}

// What a cron job runs: the program's downloader, no window, the folder's own settings.
class CronRunTest : public RunTest {
  protected:
    QuietFetchResult cronFetch() {
        // Limits far above what a reply takes, however busy the machine: only the faults the
        // tests set fail a request.
        CurlMultiDownloader::Options options;
        options.limits.connectTimeoutSeconds = 20;
        options.limits.totalTimeoutSeconds = 120;
        options.limits.stallSeconds = 60;
        CurlMultiDownloader downloader(options);
        return fetchMapDay(dir.path(), "Mifflin", DateTime{2026, 7, 4}, downloader, clock, quiet);
    }
    // How many requests the simulator answered for files whose names start so.
    static int requestsFor(const std::string& file) {
        const std::string list = simulator().requests();
        int count = 0;
        const std::string key = "/FCST/" + file;
        for (std::size_t at = list.find(key); at != std::string::npos;
             at = list.find(key, at + 1)) {
            ++count;
        }
        return count;
    }
    DayStoreContent stored() {
        Result<DayStoreContent> content = readDayStoreFile(dir / kStore);
        EXPECT_TRUE(content.ok());
        return content.ok() ? *content : DayStoreContent{};
    }

    ScriptedDialogs quiet;
};

// A file cut short inside a whole archive (a file zipped while it was still being written)
// brings no field: the log gives the count of its values, the run counts it as failed ("cut"),
// and the field held stays as it was, values and record.
TEST_F(CronRunTest, AFieldTextCutShortIsNeverStoredAndTheFieldHeldStays) {
    simulator().control(R"({"force_period": 12})");
    ASSERT_EQ(cronFetch().received, 70);
    const DayStoreContent before = stored();
    dir.write("Downloads.txt", "");

    // The 6 hr forecasts are due; BL top's texts come cut in half.
    simulator().control(R"({"force_period": null, "fault": ["cut-text"], "fault_match": "hft.*"})");
    const QuietFetchResult cut = cronFetch();
    EXPECT_EQ(cut.outcome, RunOutcome::Incomplete);
    EXPECT_EQ(cut.received, 65);
    EXPECT_EQ(cut.rejected, 0);
    EXPECT_EQ(cut.failures, (std::vector<FailureCount>{{"cut", 5}}));
    EXPECT_EQ(cut.due, 5);  // still due: the next run asks again
    const DayStoreContent after = stored();
    for (const int c : kFetchedColumns) {
        SCOPED_TRACE(c);
        EXPECT_EQ(after.status.at(Parameter::ThermalStrength, c).forecastPeriod(), 6);
        EXPECT_EQ(after.status.at(2, c).result(), FetchResult::Held);
        EXPECT_EQ(after.status.at(2, c).forecastPeriod(), 12);
        const auto held = before.grid.plane(2, c);
        const auto kept = after.grid.plane(2, c);
        EXPECT_TRUE(std::equal(held.begin(), held.end(), kept.begin()));
    }
    const std::vector<std::string> logged = log();
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& line) {
                                return line.rfind("Only ", 0) == 0 &&
                                       line.ends_with(" of 5427 values");
                            }),
              5)
        << dir.read("Downloads.txt");

    simulator().control(R"({"fault": []})");
    const QuietFetchResult whole = cronFetch();
    EXPECT_EQ(whole.asked, 5);
    EXPECT_EQ(whole.received, 5);
    EXPECT_EQ(whole.due, 0);
    EXPECT_EQ(stored().status.at(2, 7).forecastPeriod(), 6);
}

// A field that failed in one run (the provider's error status on BL top) is asked for by the
// next unattended run, though thermal strength is no longer due; nothing else is asked again.
TEST_F(CronRunTest, AFieldThatFailedIsFetchedByTheNextUnattendedRun) {
    simulator().control(R"({"fault": ["http-error"], "fault_match": "hft.*"})");
    const QuietFetchResult failed = cronFetch();
    EXPECT_EQ(failed.outcome, RunOutcome::Incomplete);
    EXPECT_EQ(failed.asked, 70);
    EXPECT_EQ(failed.received, 65);
    EXPECT_EQ(failed.failed, 5);
    EXPECT_EQ(failed.due, 5);
    // The first error is asked once more; once that failed too, the rest are asked once.
    EXPECT_EQ(failed.retried, 1);
    EXPECT_EQ(requestsFor("hft."), 5 + 1);

    simulator().control(R"({"fault": [], "clear_requests": true})");
    const QuietFetchResult healthy = cronFetch();
    EXPECT_EQ(healthy.outcome, RunOutcome::Ran);
    EXPECT_EQ(healthy.asked, 5);
    EXPECT_EQ(healthy.received, 5);
    EXPECT_EQ(healthy.due, 0);
    EXPECT_EQ(test::simulatorRequests(), 2 + 5);
    for (const int c : kFetchedColumns) {
        EXPECT_EQ(stored().status.at(2, c).result(), FetchResult::Held) << c;
    }
}

// One transient fault on the run's very first request (the probe) is no verdict: it is asked
// once more after a pause and the run goes on; a refused account still costs one request.
TEST_F(CronRunTest, OneTransientFaultOnTheFirstRequestIsAskedOnceMore) {
    const struct {
        const char* fault;
        int errorStatus;
    } faults[] = {{"http-error", 503}, {"http-error", 500}, {"timeout", 0}};
    for (const auto& [fault, errorStatus] : faults) {
        SCOPED_TRACE(fault + std::string(" ") + std::to_string(errorStatus));
        fs::remove_all(dir / "Blipmap Data");
        // The time-out: a connection held without a reply, then closed.
        simulator().control(std::string(R"({"fault": [")") + fault +
                            R"("], "fault_count": 1, "clear_requests": true, "hang_seconds": 1,
                                "error_status": )" +
                            std::to_string(errorStatus == 0 ? 500 : errorStatus) + "}");
        const QuietFetchResult run = cronFetch();
        EXPECT_EQ(run.outcome, RunOutcome::Ran) << run.reason;
        EXPECT_EQ(run.received, 70);
        EXPECT_EQ(run.retried, 1);
        EXPECT_EQ(test::simulatorRequests(), 1 + 2 + 70);
    }

    fs::remove_all(dir / "Blipmap Data");
    simulator().control(
        R"({"fault": [], "fault_count": null, "user": "someone", "clear_requests": true})");
    const QuietFetchResult refused = cronFetch();
    EXPECT_EQ(refused.outcome, RunOutcome::Refused);
    EXPECT_EQ(refused.retried, 0);
    EXPECT_EQ(test::simulatorRequests(), 1);
}

}  // namespace
}  // namespace glidara
