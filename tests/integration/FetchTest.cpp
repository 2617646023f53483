// One request at a time against the provider simulator: what a reply of each kind does to the
// cell's record, the day's values, the period label, the run log and the messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ProviderFixture.h"
#include "common/Clock.h"
#include "common/Downloader.h"
#include "common/Progress.h"
#include "forecast/Catalogue.h"
#include "forecast/ForecastDay.h"
#include "retrieval/CurlDownloader.h"
#include "retrieval/IdealTimes.h"
#include "retrieval/ProviderRequest.h"
#include "retrieval/Retrieval.h"
#include "retrieval/RunFlags.h"
#include "retrieval/RunLog.h"
#include "retrieval/StatusGrid.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;
using test::lines;
using test::simulator;

constexpr int kRegionNE = 8;
constexpr int kColumn18z = 7;

int zuluHour(int column) {
    return column + 11 > 23 ? column - 13 : column + 11;
}

CurlDownloader::Limits shortLimits() {
    CurlDownloader::Limits limits;
    limits.connectTimeoutSeconds = 2;
    limits.totalTimeoutSeconds = 2;
    return limits;
}

class FetchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::resetSimulator();
        fs::copy_file(fs::path(GLIDARA_DATA_DIR) / "Availability.txt", dir / "Availability.txt");
        times = loadIdealTimes(dir.path(), dialogs);
        day.year = 2026;
        day.month = 7;
        day.day = 4;
        day.weekday = 7;
        day.dayNotStored = true;
        flags.nothingRequested = true;
        grid.setDay(&day);
        grid.setSelectedDate(DateTime{2026, 7, 4});
        RunTarget target;
        target.day = &day;
        target.region = kRegionNE;
        target.zuluOffset = -5;
        target.date = DateTime{2026, 7, 4};
        target.server = simulator().address();
        target.userid = test::kUser;
        target.password = test::kPassword;
        retrieval.setTarget(target);
    }

    void TearDown() override {
        test::expectNoPassword(dir.path(), dialogs);
        // Nothing of a reply is left behind, wherever its archive wanted to write.
        EXPECT_TRUE(fs::is_empty(dir / "UnZipTemp"));
        EXPECT_FALSE(fs::exists(dir.path().parent_path() / "glidara-provider-sim-slip.data"));
        EXPECT_FALSE(fs::exists("/tmp/glidara-provider-sim-absolute.data"));
        EXPECT_FALSE(fs::exists(dir.path() / "glidara-provider-sim-symlink.data"));
    }

    void fetch(int row, int column, const std::string& prefix = "") {
        retrieval.setRequest(row, column, requestFileName(prefix, row, zuluHour(column)));
        retrieval.fetchRequest();
    }
    void fault(const std::string& json) { simulator().control(json); }
    const DownloadRecord& record(int row, int column) const { return day.status.at(row, column); }
    const GridCellView& label(int row, int column) const { return grid.view().cells[row][column]; }
    std::vector<std::string> log() const { return lines(dir.read("Downloads.txt")); }
    std::string url(const std::string& file) const {
        return simulator().address() + "/BLIP/RUC/NE/FCST/" + file + "?id=pilot7&pw=***";
    }

    test::TempFolder dir;
    ScriptedDialogs dialogs;
    FixedClock clock{DateTime{2026, 7, 4, 15, 0, 0}, test::kUtcOffsetSeconds};
    IdealTimes times;
    RunFlags flags;
    StatusGrid grid{times, clock, flags};
    ForecastDay day;
    CurlDownloader curl{shortLimits()};
    NullProgress progress;
    Retrieval retrieval{dir.path(), grid, flags, dialogs, clock, curl, progress};
};

TEST_F(FetchTest, AcceptedFieldIsStoredRecordedAndLogged) {
    fetch(1, kColumn18z);

    EXPECT_EQ(flags.filesReceived, 1);
    EXPECT_FALSE(flags.nothingRequested);
    EXPECT_TRUE(day.dataChanged);
    EXPECT_EQ(day.nx, 81);
    EXPECT_EQ(day.ny, 67);
    const DownloadRecord& r = record(1, kColumn18z);
    // Code, row, then the header: 18Z, 7/4/2026 Saturday, 13 local, 6 hr, NE, run 12Z, 0,
    // Indexs= 209 289 103 169; then the local clock.
    const DownloadRecord::Words expected{-1,  1,   18,  7,   4,    2026, 7, 13, 6, 8, 12, 0,
                                         209, 289, 103, 169, 2026, 7,    4, 15, 0, 0, 0};
    EXPECT_EQ(r.words(), expected);
    EXPECT_EQ(label(1, kColumn18z).caption, "6hr");
    EXPECT_EQ(label(1, kColumn18z).labelColour, CellColour::Green);
    EXPECT_TRUE(label(1, kColumn18z).bold);
    // Mifflin County (model column 240, row 121) has a thermal on a July afternoon.
    EXPECT_GT(day.grid.at(1, kColumn18z, 240 - 208, 121 - 102), 100);

    EXPECT_EQ(log(),
              (std::vector<std::string>{"", "DOWNLOADING FILES FOR NE", "THIS EXPECTED DAY IS 4",
                                        "THIS EXPECTED MONTH IS 7",
                                        "THIS DOWNLOAD WAS STARTED AT 3:00:00 PM on 7/4/2026", "",
                                        "      Got: " + url("wfpm.18z.data.zip"), ""}));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(FetchTest, ShorterPeriodsReplaceLongerOnesAndNeverTheOtherWay) {
    const struct {
        int period;
        bool accepted;
        int held;  // afterwards
    } steps[] = {{12, true, 12}, {12, false, 12}, {9, true, 9}, {15, false, 9}};
    int received = 0;
    int rejected = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.period);
        fault(R"({"force_period": )" + std::to_string(step.period) + "}");
        const DownloadRecord before = record(1, kColumn18z);
        clock.advanceSeconds(60);
        fetch(1, kColumn18z);
        (step.accepted ? received : rejected) += 1;
        EXPECT_EQ(flags.filesReceived, received);
        EXPECT_EQ(flags.filesRejected, rejected);
        EXPECT_EQ(record(1, kColumn18z).forecastPeriod(), step.held);
        if (!step.accepted) {
            EXPECT_EQ(record(1, kColumn18z), before);
        }
        EXPECT_EQ(label(1, kColumn18z).caption, std::to_string(step.period) + "hr");
        EXPECT_EQ(label(1, kColumn18z).labelColour, CellColour::Green);
    }
    // Only the longer period is an error; the same one again is logged as not newer, so that
    // every file the summary counts against the run has its line.
    const std::vector<std::string> logged = log();
    EXPECT_EQ(std::count(logged.begin(), logged.end(),
                         "FORECAST ERROR, asked for " + url("wfpm.18z.data.zip") +
                             " and got greater forecast period than already have."),
              1);
    EXPECT_EQ(std::count(logged.begin(), logged.end(),
                         "NOT NEWER, asked for " + url("wfpm.18z.data.zip") +
                             " and got the same 12hr forecast period as already have; the newer "
                             "one is not on the server yet."),
              1);
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.find("error") != l.npos; }),
              0);
}

TEST_F(FetchTest, WrongContentIsCodedShownAndLoggedButNeverReplacesGoodData) {
    fetch(1, kColumn18z);
    ASSERT_EQ(record(1, kColumn18z).result(), FetchResult::Held);
    const DownloadRecord good = record(1, kColumn18z);
    const std::vector<std::int16_t> values(day.grid.plane(1, kColumn18z).begin(),
                                           day.grid.plane(1, kColumn18z).end());

    const struct {
        const char* fault;
        const char* caption;
        const char* logged;  // the start of the line logged for it
    } cases[] = {
        {"wrong-time", "T", "TIME error, asked for "},
        {"wrong-param", "P", "PARAMETER error, asked for "},
        {"wrong-month", "M", "MONTH error, asked for "},
        {"wrong-day", "D", "DAY error, asked for "},
        {"wrong-region", "SE", "REGION error, asked for "},
        {"bad-header", "H", "HEADER error, asked for "},
    };
    int rejected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        fault(std::string(R"({"fault": [")") + c.fault + R"("]})");
        fetch(1, kColumn18z);
        EXPECT_EQ(flags.filesRejected, ++rejected);
        EXPECT_EQ(label(1, kColumn18z).caption, c.caption);
        EXPECT_EQ(label(1, kColumn18z).labelColour, CellColour::Red);
        EXPECT_EQ(record(1, kColumn18z), good);
        const std::vector<std::string> logged = log();
        const auto line = std::find(logged.begin(), logged.end(),
                                    c.logged + url("wfpm.18z.data.zip") + " and got:");
        ASSERT_NE(line, logged.end());
    }
    EXPECT_TRUE(std::equal(values.begin(), values.end(), day.grid.plane(1, kColumn18z).begin()));
    EXPECT_EQ(day.nx, 81);
}

// A transfer the downloader refuses brings no field, and the log says why.
TEST_F(FetchTest, ARedirectToAnotherSchemeIsRefusedAndTheLogSaysWhy) {
    fault(R"({"fault": ["redirect-file"]})");
    fetch(1, kColumn18z);
    EXPECT_NE(record(1, kColumn18z).result(), FetchResult::Held);
    EXPECT_EQ(flags.filesReceived, 0);
    const std::vector<std::string> logged = log();
    const auto failed = std::find_if(logged.begin(), logged.end(), [](const std::string& line) {
        return line.rfind("Failed: ", 0) == 0;
    });
    ASSERT_NE(failed, logged.end()) << dir.read("Downloads.txt");
    EXPECT_NE(failed->find("file"), std::string::npos) << *failed;
}

// The files the simulator was asked for since the last reset, in order.
std::vector<std::string> requestedFiles() {
    const std::string requests = simulator().requests();
    std::vector<std::string> files;
    for (std::size_t at = requests.find("/FCST/"); at != std::string::npos;
         at = requests.find("/FCST/", at + 1)) {
        const std::size_t start = at + 6;
        files.push_back(requests.substr(start, requests.find('?', start) - start));
    }
    return files;
}

// One due cell at a time in a day that holds everything else at its shortest period: a run asks
// for that cell alone, for wind speed with wind direction right after it, and never for the
// cumulus cloudbase.
TEST_F(FetchTest, ARunAsksForTheDueCellWithItsPartnerAndNeverForCloudbase) {
    // Thermal strength not received by the end of its row brings the question whether to go on
    // (answered Yes here) whenever anything is due at all.
    const struct {
        int row;
        std::vector<std::string> files;
        bool asked;
    } cases[] = {
        {Parameter::ThermalStrength, {"wfpm.18z.data.zip"}, false},
        {2, {"hft.18z.data.zip"}, true},
        {Parameter::WindSpeed, {"blwindkt.18z.data.zip", "blwinddeg.18z.data.zip"}, true},
        {Parameter::WindDirection, {"blwinddeg.18z.data.zip"}, true},
        {Parameter::CumulusCloudbase, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        test::resetSimulator();
        dialogs.clear();
        if (c.asked) {
            dialogs.answerYesNo(true);
        }
        day.nx = 81;
        day.ny = 67;
        day.grid.resize(81, 67);
        day.dayNotStored = false;
        for (int r = 1; r <= kParameterCount; ++r) {
            for (int t = 1; t <= kTimeSlots; ++t) {
                DownloadRecord held;
                held.setResult(FetchResult::Held);
                held.setForecastPeriod(6);
                day.status.at(r, t) = held;
            }
        }
        day.status.at(c.row, kColumn18z) = DownloadRecord{};
        retrieval.fetchDueFields("");
        EXPECT_EQ(requestedFiles(), c.files);
        // Each one answered, taken or (a longer period than held) refused.
        EXPECT_EQ(flags.filesReceived + std::abs(flags.filesRejected),
                  static_cast<int>(c.files.size()));
        EXPECT_EQ(std::count_if(
                      dialogs.shown().begin(), dialogs.shown().end(),
                      [](const auto& shown) { return shown.kind == ScriptedDialogs::Kind::YesNo; }),
                  c.asked ? 1 : 0);
    }
}

TEST_F(FetchTest, AFieldOfAnotherGridSizeIsRefusedWhileTheDayHoldsValues) {
    // The day holds a field of a grid one row shorter than the provider's NE grid.
    flags.nothingRequested = false;
    day.nx = 81;
    day.ny = 66;
    day.grid.resize(81, 66);
    day.status.at(2, 4).setResult(FetchResult::Held);
    day.status.at(2, 4).setForecastPeriod(12);
    day.grid.at(2, 4, 1, 1) = 123;
    day.grid.at(2, 4, 81, 66) = 456;

    fetch(1, kColumn18z);
    EXPECT_EQ(record(1, kColumn18z).result(), FetchResult::HeaderOrPage);
    EXPECT_EQ(label(1, kColumn18z).caption, "H");
    EXPECT_EQ(flags.filesRejected, 1);
    EXPECT_EQ(day.grid.nx(), 81);
    EXPECT_EQ(day.grid.ny(), 66);
    EXPECT_EQ(day.grid.at(2, 4, 1, 1), 123);
    EXPECT_EQ(day.grid.at(2, 4, 81, 66), 456);
    const std::string logText = dir.read("Downloads.txt");
    EXPECT_NE(logText.find("Grid of 81 x 67 where the day holds 81 x 66"), std::string::npos)
        << logText;

    // A day that holds nothing takes the size of the reply.
    day.status.at(2, 4).setResult(FetchResult::Nothing);
    fetch(1, kColumn18z);
    EXPECT_EQ(record(1, kColumn18z).result(), FetchResult::Held);
    EXPECT_EQ(day.grid.ny(), 67);
}

TEST_F(FetchTest, SeveralFailuresKeepTheLastCodeAndEveryOneIsLogged) {
    fetch(1, kColumn18z);  // the first reply of the set sizes the day
    fault(R"({"fault": ["wrong-time", "wrong-day"]})");
    fetch(2, 4);
    EXPECT_EQ(record(2, 4).result(), FetchResult::Day);
    EXPECT_EQ(record(2, 4).parameter(), 2);
    EXPECT_EQ(record(2, 4).validZulu(), 18);  // the time it did get
    EXPECT_EQ(label(2, 4).caption, "D");
    const std::string text = dir.read("Downloads.txt");
    EXPECT_NE(text.find("TIME error, asked for " + url("hft.15z.data.zip")), std::string::npos);
    EXPECT_NE(text.find("DAY error, asked for " + url("hft.15z.data.zip")), std::string::npos);

    // A region mismatch is recorded with the region received.
    fault(R"({"fault": ["wrong-region"]})");
    fetch(3, 4);
    EXPECT_EQ(record(3, 4).result(), FetchResult::Region);
    EXPECT_EQ(regionCodeOf(record(3, 4).region()), "SE");
    EXPECT_EQ(day.nx, 81);  // the day keeps its own grid
}

TEST_F(FetchTest, RepliesThatAreNoFieldLeaveTheCellAsItWas) {
    fetch(1, kColumn18z);
    const DownloadRecord good = record(1, kColumn18z);
    const std::vector<std::int16_t> values(day.grid.plane(1, kColumn18z).begin(),
                                           day.grid.plane(1, kColumn18z).end());
    const struct {
        const char* fault;
        const char* logged;  // a line of the log entry starts so
        const char* why;     // and the entry says why there is no field
    } cases[] = {
        {"http-error", "GDATA66 len=0 =><= End", "Failed: the server answered HTTP 500"},
        {"timeout", "GDATA66 len=0 =><= End", "Failed: Operation timed out"},
        {"not-zip", "Got66 =><html><head><title>Service unavailable", "not a zip archive"},
        {"damaged", "Got66 =>PK", "Failed: The archive"},
        {"bad-crc", "Got66 =>PK", "Failed: The archive"},
        {"zip-slip", "Got66 =>PK", "Failed: The archive"},
        {"absolute-path", "Got66 =>PK", "Failed: The archive"},
        {"symlink", "Got66 =>PK", "Failed: The archive"},
        {"zip-bomb", "Got66 =>PK", "Failed: The archive"},
        {"no-marker", "PAGE ERROR, asked for ", nullptr},
        {"short-header", "PAGE ERROR, asked for ", nullptr},
    };
    retrieval.setRetryPause(std::chrono::milliseconds(10));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // A reply between the cases: each fault is the first after the server answered.
        fault(R"({"fault": []})");
        fetch(1, kColumn18z);
        fault(std::string(R"({"fault": [")") + c.fault + R"("], "clear_requests": true})");
        dir.write("Downloads.txt", "");
        fetch(1, kColumn18z);
        EXPECT_EQ(record(1, kColumn18z).result(), FetchResult::Held);
        EXPECT_EQ(record(1, kColumn18z).forecastPeriod(), good.forecastPeriod());
        EXPECT_EQ(label(1, kColumn18z).labelColour, CellColour::Green);
        EXPECT_TRUE(
            std::equal(values.begin(), values.end(), day.grid.plane(1, kColumn18z).begin()));
        const std::vector<std::string> logged = log();
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
            return line.rfind(c.logged, 0) == 0;
        })) << dir.read("Downloads.txt");
        if (c.why != nullptr) {
            EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
                return line.rfind("Failed: ", 0) == 0 && line.find(c.why) != std::string::npos;
            })) << dir.read("Downloads.txt");
        }
        // A transient fault (an error status, a time-out) is asked for twice; anything else,
        // which asking again would only repeat, once.
        const bool noBody =
            std::string(c.fault) == "http-error" || std::string(c.fault) == "timeout";
        EXPECT_EQ(test::simulatorRequests(), noBody ? 2 : 1);
    }
    EXPECT_TRUE(dialogs.shown().empty());  // failures of the line are only logged
}

TEST_F(FetchTest, AnEmptyReplyIsReportedAndAPageErrorMarksANewCell) {
    fault(R"({"fault": ["empty"]})");
    fetch(1, kColumn18z);
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{"Error 0 Asked for " + url("wfpm.18z.data.zip") +
                                       "\r\nAnd got no response, possibly a bad internet "
                                       "connection or a firewall."});
    const std::vector<std::string> logged = log();
    ASSERT_EQ(logged.size(), 6u);
    EXPECT_EQ(logged[1],
              printZones({"7/4/2026", "3:00:00 PM", "Asked for " + url("wfpm.18z.data.zip")}));
    EXPECT_EQ(logged[2], "Got66 =><= End");
    EXPECT_EQ(logged[3].rfind("Failed: The archive", 0), 0u) << logged[3];
    EXPECT_EQ(logged[4], "GDATA66 len=0 =><= End");
    EXPECT_EQ(record(1, kColumn18z).result(), FetchResult::Nothing);

    // A page that is no field: code 6, nothing but the time recorded, "na" in orange.
    fault(R"({"fault": ["no-marker"]})");
    fetch(1, kColumn18z);
    const DownloadRecord::Words expected{6, 0, 0, 0, 0,    0, 0, 0,  0, 0, 0, 0,
                                         0, 0, 0, 0, 2026, 7, 4, 15, 0, 0, 0};
    EXPECT_EQ(record(1, kColumn18z).words(), expected);
    EXPECT_EQ(label(1, kColumn18z).caption, "na");
    EXPECT_EQ(label(1, kColumn18z).labelColour, CellColour::Orange);
    EXPECT_EQ(flags.filesRejected, 1);

    // An unknown parameter is shown to the pilot and is a page error as well.
    fault(R"({"fault": ["unknown-param"]})");
    fetch(2, kColumn18z);
    EXPECT_EQ(record(2, kColumn18z).result(), FetchResult::HeaderOrPage);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1].rfind("Can't determine what Blipmap file this is", 0), 0u);
}

TEST_F(FetchTest, OnlyEveryThirdHourAndTheEarlyHoursAreAskedFor) {
    const struct {
        int column;
        bool asked;
    } cases[] = {{2, false}, {11, false}, {1, true},  {4, true},
                 {13, true}, {14, true},  {15, true}, {16, true}};
    int asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        fetch(1, c.column);
        asked += c.asked ? 1 : 0;
        EXPECT_EQ(test::simulatorRequests(), asked);
        if (!c.asked) {
            EXPECT_EQ(label(1, c.column).labelColour, CellColour::ButtonFace);
        }
    }
}

TEST_F(FetchTest, ARefusedAccountIsToldAndLoggedWithoutThePassword) {
    RunTarget target = retrieval.target();
    target.password = "Sw0rd&f!sh co?";  // one character more than the server knows
    retrieval.setTarget(target);
    fetch(1, kColumn18z);
    EXPECT_TRUE(retrieval.refused());
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{"Your data request has been refused by Dr. Tarvel.  Please "
                                       "make sure your Dr. Tarvel Username and Password are "
                                       "correct."});
    const std::vector<std::string> logged = log();
    ASSERT_GE(logged.size(), 3u);
    EXPECT_EQ(logged[2].rfind("Got66 => ERROR => Sent to Dr. Tarvels Registration Page =>", 0), 0u);
    EXPECT_EQ(record(1, kColumn18z).result(), FetchResult::Nothing);
    EXPECT_EQ(dir.read("Downloads.txt").find("Sw0rd"), std::string::npos);
}

TEST_F(FetchTest, AHeaderProbeStoresNothing) {
    day.headerProbe = true;
    fetch(1, kColumn18z);
    EXPECT_FALSE(day.headerProbe);
    EXPECT_EQ(retrieval.header().day, 4);
    EXPECT_EQ(retrieval.header().month, 7);
    EXPECT_EQ(record(1, kColumn18z).result(), FetchResult::Nothing);
    EXPECT_FALSE(day.dataChanged);
    EXPECT_EQ(flags.filesReceived + flags.filesRejected, 0);
    EXPECT_FALSE(fs::exists(dir / "Downloads.txt"));
}

// Passes every request on, keeping the addresses asked for in order (without the password).
class RecordingDownloader : public Downloader {
  public:
    explicit RecordingDownloader(Downloader& inner) : inner_(inner) {}
    DownloadResult download(const std::string& url, const fs::path& file) override {
        urls.push_back(maskedUrl(url));
        return inner_.download(url, file);
    }
    std::vector<std::string> urls;

  private:
    Downloader& inner_;
};

// Paints the whole status grid with captions and colours that say nothing of the cells, each
// time the run lets the window redraw.
class ScramblingSteps : public RunSteps {
  public:
    explicit ScramblingSteps(StatusGrid& grid) : grid_(grid) {}
    void repaint() override {
        ++strokes_;
        for (int r = 1; r <= kParameterCount; ++r) {
            for (int t = 1; t <= kTimeSlots; ++t) {
                GridCellView& cell = grid_.cell(r, t);
                const bool odd = (r + t + strokes_) % 2 == 1;
                cell.timeColour = odd ? CellColour::Yellow : CellColour::ButtonFace;
                cell.labelColour = odd ? CellColour::Orange : CellColour::Green;
                cell.caption = (r * t + strokes_) % 3 == 0 ? "na" : "12hr";
            }
        }
    }

  private:
    StatusGrid& grid_;
    int strokes_ = 0;
};

TEST_F(FetchTest, WhatQuietRunsAskForDoesNotDependOnHowTheGridLooks) {
    auto askedFor = [&](bool scrambled) {
        test::resetSimulator();
        day = ForecastDay{};
        day.year = 2026;
        day.month = 7;
        day.day = 4;
        day.weekday = 7;
        day.dayNotStored = true;
        flags = RunFlags{};
        grid.refresh();
        RecordingDownloader recording(curl);
        Retrieval run(dir.path(), grid, flags, dialogs, clock, recording, progress);
        run.setTarget(retrieval.target());
        run.setQuiet(true);
        ScramblingSteps scrambler(grid);
        if (scrambled) {
            run.setSteps(&scrambler);
            scrambler.repaint();
        }
        // A run where only thermal strength and a few fields arrive, then one where thermal
        // strength brings nothing new, which retries the fields that were not available.
        simulator().control(
            R"({"force_period": 12, "fault": ["no-marker"], "fault_match": "[!wp]*"})");
        run.fetchDueFields("");
        simulator().control(R"({"fault": []})");
        day.dayNotStored = false;
        run.fetchDueFields("");
        return recording.urls;
    };
    const std::vector<std::string> plain = askedFor(false);
    const std::vector<std::string> scrambled = askedFor(true);
    EXPECT_GT(plain.size(), 100u);
    EXPECT_EQ(scrambled, plain);
}

}  // namespace
}  // namespace glidara
