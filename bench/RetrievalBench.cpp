// A full-day quiet retrieval of the sample map's region from our provider simulator, run as
// `glidara-cli fetch` runs it, beside a plain libcurl loop fetching the same addresses one
// after another into files, and the ratio of the two.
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
        if (!SaveSettings(home, settings).ok() ||
            !writeTextLines(home / kProviderFile, {simulator.address()}).ok()) {
            fail("cannot write the settings of " + home.string());
        }
    }
    ~Scene() {
        std::error_code ignored;
        fs::remove_all(home, ignored);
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

void setCounters(benchmark::State& state, int files) {
    state.counters["files"] = files;
    state.counters["files/s"] =
        benchmark::Counter(static_cast<double>(files) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_FullDayRun(benchmark::State& state) {
    Scene& s = scene();
    int files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.forgetDay();
        state.ResumeTiming();
        CurlDownloader downloader;
        const RunResult run = fullDayRun(s.home, downloader);
        if (run.outcome != RunOutcome::Ran || run.received == 0) {
            state.SkipWithError("the run did not end with files received");
            return;
        }
        files = run.received;
    }
    ourFiles = files;
    setCounters(state, files);
}

size_t writeToFile(char* data, size_t size, size_t count, void* out) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(out));
}

// What `curl -o FILE URL` does for each address: one handle, the body written to a file.
void BM_CurlLoop(benchmark::State& state) {
    Scene& s = scene();
    const fs::path folder = s.home / "curl-loop";
    int files = 0;
    for (auto _ : state) {
        // Into an empty folder, like our run: rewriting a file of the last pass can make the
        // file system flush it on close.
        state.PauseTiming();
        fs::remove_all(folder);
        fs::create_directories(folder);
        state.ResumeTiming();
        files = 0;
        for (const std::string& url : s.urls) {
            const std::size_t name = url.rfind('/') + 1;
            const fs::path file = folder / url.substr(name, url.find('?') - name);
            std::FILE* out = std::fopen(file.c_str(), "wb");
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

// Transfers are timed on the wall clock: most of the work is the simulator's, in its process.
// The machine is shared, so each figure is the median of several runs.
BENCHMARK(BM_FullDayRun)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CurlLoop)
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
    const double ours = reporter.time("BM_FullDayRun/repeats:5/real_time_median");  // ms per run
    const double curl = reporter.time("BM_CurlLoop/repeats:5/real_time_median");
    if (ours > 0 && curl > 0 && ourFiles > 0 && curlFiles > 0) {
        const double oursPerSecond = ourFiles / ours * 1e3;
        const double curlPerSecond = curlFiles / curl * 1e3;
        std::printf("files per second (medians): ours %.1f, curl %.1f\n", oursPerSecond,
                    curlPerSecond);
        std::printf("full-day run / curl loop, time per file: %.3f (goal <= 1.50)\n",
                    curlPerSecond / oursPerSecond);
    }
    curl_global_cleanup();
    return 0;
}
