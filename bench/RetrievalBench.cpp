// A full-day quiet retrieval of the sample map's region from our provider simulator, run as
// `glidara-cli fetch` runs it, beside plain libcurl fetching the same addresses: on loopback one
// after another, and with a network's latency one after another and over as many connections as
// ours at once.
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProviderSimulator.h"
#include "RatioReporter.h"
#include "app/QuietFetch.h"
#include "app/SettingsFile.h"
#include "common/FileLookup.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"
#include "forecast/DayStore.h"
#include "retrieval/CurlDownloader.h"
#include "retrieval/CurlMultiDownloader.h"
#include "retrieval/ProviderRequest.h"
#include "retrieval/RunLog.h"

namespace {

using namespace glidara;
namespace fs = std::filesystem;

// The simulator's clock and the same moment on the sample map's local time (Zulu - 5 h), so the
// yellow cells of the status grid are the files the simulator publishes.
constexpr const char* kSimulatorNow = "2026-07-04T20:00:00Z";
const DateTime kLocalNow{2026, 7, 4, 15, 0, 0};
constexpr int kUtcOffsetSeconds = -5 * 3600;
const std::string kMap = "Sample Mifflin";
// The round trip of a real provider, and how much it varies.
constexpr int kLatencyMs = 80;
constexpr int kJitterMs = 10;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_retrieval: %s\n", why.c_str());
    std::exit(1);
}

// Remembers every address asked for, so the plain loop can fetch the same ones.
class RecordingDownloader : public Downloader {
  public:
    DownloadResult download(const std::string& url, const fs::path& file) override {
        urls.push_back(url);
        return inner.download(url, file);
    }
    CurlDownloader inner;
    std::vector<std::string> urls;
};

struct RunResult {
    RunOutcome outcome = RunOutcome::NoReply;
    int received = 0;
};

// The simulator with its weather model built, and a program folder as on a first start.
struct Scene {
    test::ProviderSimulator simulator{{kSimulatorNow, {}}};
    fs::path home;
    std::vector<std::string> urls;

    Scene() {
        simulator.control(R"({"warm": "NE"})");
        std::string pattern =
            (fs::temp_directory_path() / "glidara-retrieval-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            fail("cannot make a temporary folder");
        }
        home = pattern;
        if (const Status prepared = prepareProgramFolder(home, GLIDARA_DATA_DIR); !prepared.ok()) {
            fail(prepared.message());
        }
        Settings settings;
        settings.currentMap = kMap;
        settings.userid = "demo";
        settings.password = "demo";
        if (!saveSettings(home, settings).ok() ||
            !writeTextLines(home / kProviderFile, {simulator.address()}).ok()) {
            fail("cannot write the settings of " + home.string());
        }
    }
    ~Scene() {
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    void latency(int ms) const {
        simulator.control(R"({"latency_ms": )" + std::to_string(ms) + R"(, "jitter_ms": )" +
                          std::to_string(ms > 0 ? kJitterMs : 0) + "}");
    }

    // What a run leaves behind, so the next one starts from a day never fetched.
    void forgetDay() const {
        std::error_code ignored;
        fs::remove_all(findNoCase(home, kStoreFolder), ignored);
        fs::remove(findNoCase(home, RunLog::kFileName), ignored);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// One quiet run for today, as `glidara-cli fetch` makes it.
RunResult fullDayRun(const fs::path& home, Downloader& downloader) {
    ScriptedDialogs dialogs;  // a quiet run asks nothing
    const FixedClock clock(kLocalNow, kUtcOffsetSeconds);
    const QuietFetchResult fetched =
        fetchMapDay(home, kMap, clock.local(), downloader, clock, dialogs);
    return {fetched.outcome, fetched.received};
}

// Files per run: for our run the files taken into the day, for the loop the replies saved.
int ourFiles = 0;
int curlFiles = 0;
int multiFiles = 0;
// Requests our run sent (each attempt counts), beside what a run one file after another sends.
int ourRequests = 0;

void setCounters(benchmark::State& state, int files) {
    state.counters["files"] = files;
    state.counters["files/s"] =
        benchmark::Counter(static_cast<double>(files) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_FullDayRun(benchmark::State& state) {
    Scene& s = scene();
    s.latency(static_cast<int>(state.range(0)));
    int files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.forgetDay();
        state.ResumeTiming();
        CurlMultiDownloader downloader;
        const RunResult run = fullDayRun(s.home, downloader);
        if (run.outcome != RunOutcome::Ran || run.received == 0) {
            state.SkipWithError("the run did not end with files received");
            return;
        }
        files = run.received;
        ourRequests = downloader.transfersStarted();
    }
    ourFiles = files;
    setCounters(state, files);
}

size_t writeToFile(char* data, size_t size, size_t count, void* out) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(out));
}

// A fresh empty folder for the replies of one pass.
fs::path emptyFolder(benchmark::State& state, const Scene& s) {
    // Into an empty folder, like our run: rewriting a file of the last pass can make the file
    // system flush it on close.
    state.PauseTiming();
    const fs::path folder = s.home / "curl-loop";
    fs::remove_all(folder);
    fs::create_directories(folder);
    state.ResumeTiming();
    return folder;
}

fs::path fileFor(const fs::path& folder, const std::string& url) {
    const std::size_t name = url.rfind('/') + 1;
    return folder / url.substr(name, url.find('?') - name);
}

// What `curl -o FILE URL` does for each address: one handle, the body written to a file.
void BM_CurlLoop(benchmark::State& state) {
    Scene& s = scene();
    s.latency(static_cast<int>(state.range(0)));
    int files = 0;
    for (auto _ : state) {
        const fs::path folder = emptyFolder(state, s);
        files = 0;
        for (const std::string& url : s.urls) {
            std::FILE* out = std::fopen(fileFor(folder, url).c_str(), "wb");
            CURL* curl = curl_easy_init();
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeToFile);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
            long status = 0;
            const bool done = out != nullptr && curl_easy_perform(curl) == CURLE_OK &&
                              curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK;
            curl_easy_cleanup(curl);
            if (out != nullptr) {
                std::fclose(out);
            }
            if (!done) {
                state.SkipWithError("a transfer failed");
                return;
            }
            files += status == 200 ? 1 : 0;
        }
    }
    curlFiles = files;
    setCounters(state, files);
}

// libcurl's multi interface fetching every address at once over as many connections as ours,
// each body written to its file as it ends.
void BM_CurlMulti(benchmark::State& state) {
    Scene& s = scene();
    s.latency(static_cast<int>(state.range(0)));
    const long connections = CurlMultiDownloader::Options{}.connections;
    int files = 0;
    for (auto _ : state) {
        const fs::path folder = emptyFolder(state, s);
        files = 0;
        CURLM* multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, connections);
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, connections);
        std::vector<std::FILE*> outs;
        std::vector<CURL*> handles;
        for (const std::string& url : s.urls) {
            outs.push_back(std::fopen(fileFor(folder, url).c_str(), "wb"));
            CURL* curl = curl_easy_init();
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeToFile);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, outs.back());
            curl_multi_add_handle(multi, curl);
            handles.push_back(curl);
        }
        int running = 1;
        while (running > 0) {
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                long status = 0;
                curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
                files += message->msg == CURLMSG_DONE && message->data.result == CURLE_OK &&
                                 status == 200
                             ? 1
                             : 0;
            }
            if (running > 0) {
                curl_multi_poll(multi, nullptr, 0, 100, nullptr);
            }
        }
        for (std::size_t i = 0; i < handles.size(); ++i) {
            curl_multi_remove_handle(multi, handles[i]);
            curl_easy_cleanup(handles[i]);
            if (outs[i] != nullptr) {
                std::fclose(outs[i]);
            }
        }
        curl_multi_cleanup(multi);
    }
    multiFiles = files;
    setCounters(state, files);
}

// Transfers are timed on the wall clock: most of the work is the simulator's, in its process.
// The machine is shared, so each figure is the median of several runs. The argument is the
// simulator's latency in milliseconds.
BENCHMARK(BM_FullDayRun)
    ->Arg(0)
    ->Arg(kLatencyMs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CurlLoop)
    ->Arg(0)
    ->Arg(kLatencyMs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CurlMulti)
    ->Arg(kLatencyMs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // One run records the addresses the plain loop fetches (and warms both sides up).
    Scene* started = nullptr;
    try {
        started = &scene();
    } catch (const std::exception& error) {
        fail(error.what());
    }
    Scene& s = *started;
    RecordingDownloader recorder;
    const RunResult first = fullDayRun(s.home, recorder);
    if (first.outcome != RunOutcome::Ran || first.received == 0) {
        fail("the first run against the simulator received no files");
    }
    s.urls = recorder.urls;
    std::printf("a full-day run: %zu addresses asked for, %d files received\n", s.urls.size(),
                first.received);

    // The load of a shared machine changes from minute to minute: the repetitions of the two
    // are run in random order, so both medians come from the same stretch of time.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    int count = static_cast<int>(args.size());
    RatioReporter reporter;
    runWithRatios(count, args.data(), reporter);
    auto median = [&](const char* name, int latency) {
        return reporter.time(std::string(name) + "/" + std::to_string(latency) +
                             "/repeats:5/real_time_median");  // ms per run
    };
    const double ours = median("BM_FullDayRun", 0);
    const double curl = median("BM_CurlLoop", 0);
    if (ours > 0 && curl > 0 && ourFiles > 0 && curlFiles > 0) {
        std::printf("loopback: full-day run %.1f ms, curl loop %.1f ms\n", ours, curl);
        std::printf("loopback: full-day run / curl loop, time per file: %.3f\n",
                    (ours / ourFiles) / (curl / curlFiles));
    }
    const double oursFar = median("BM_FullDayRun", kLatencyMs);
    const double loopFar = median("BM_CurlLoop", kLatencyMs);
    const double multiFar = median("BM_CurlMulti", kLatencyMs);
    if (oursFar > 0 && loopFar > 0 && multiFar > 0) {
        std::printf(
            "at %d ms latency: ours %.1f ms, (a) curl one after another %.1f ms, "
            "(b) curl multi %.1f ms\n",
            kLatencyMs, oursFar, loopFar, multiFar);
        std::printf("files: ours %d received, (a) %d and (b) %d replies\n", ourFiles, curlFiles,
                    multiFiles);
        std::printf("requests sent: ours %d, a run one file after another %zu\n", ourRequests,
                    s.urls.size());
        std::printf("(a) / ours: %.2f (goal >= 4)\n", loopFar / oursFar);
        std::printf("ours / (b): %.3f (goal <= 1.25)\n", oursFar / multiFar);
    }
    curl_global_cleanup();
    return 0;
}
