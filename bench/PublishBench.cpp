// Publishing a full day as a web site: every parameter at every hour (15 x 16 pictures, each
// with its legend) over the sample map, drawn on one thread per processor. Prints the seconds
// a full day takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "TempFolder.h"
#include "app/PublishDay.h"
#include "app/SampleMap.h"
#include "common/Progress.h"
#include "display/qt/HeadlessGui.h"
#include "display/qt/QImagePictureMaker.h"
#include "forecast/DayStore.h"

namespace {

using namespace glidara;

// The stored day and the request share this date, so publishDay finds the day the fixture saved.
constexpr int kYear = 2026;
constexpr int kMonth = 7;
constexpr int kDay = 4;

// A day holding every parameter at every hour, on the NE grid that covers the sample map, with
// values that vary across the region and through the day within each parameter's usual range.
ForecastDay fullDay() {
    ForecastDay day;
    // The store holds these 81 x 67 values for every parameter and slot.
    day.nx = 81;
    day.ny = 67;
    day.grid.resize(day.nx, day.ny);
    day.year = kYear;
    day.month = kMonth;
    day.day = kDay;
    day.weekday = DateTime{kYear, kMonth, kDay}.weekday();
    for (int p = 1; p <= kParameterCount; ++p) {
        for (int slot = 1; slot <= kTimeSlots; ++slot) {
            DownloadRecord& r = day.status.at(p, slot);
            // A slot without a Zulu hour is stamped as 12 Z.
            const int zulu = zuluHourOfSlot(slot).value_or(12);
            r.setResult(FetchResult::Held);
            r.setParameter(static_cast<std::int16_t>(p));
            r.setValidZulu(static_cast<std::int16_t>(zulu));
            // Local time is Zulu plus 20 hours, wrapped: 2 Z becomes 22 and 14 Z becomes 10.
            r.setValidLocal(static_cast<std::int16_t>((zulu + 20) % 24));
            // Slots 1 to 6 are marked as 6-hour forecasts and the later ones as 12-hour forecasts.
            r.setForecastPeriod(static_cast<std::int16_t>(slot < 7 ? 6 : 12));
            r.setRegion(8);  // NE
            r.setFirstColumn(209);
            r.setFirstRow(103);
            r.setWritten(DateTime{kYear, kMonth, kDay, 6, 30, 0});
            // This is 0 at slot 1 and rises to 1 at slot 7, so values grow toward midday.
            const double daytime = std::sin(3.14159 * (slot - 1) / 12.0);
            for (int j = 1; j <= day.nx; ++j) {
                for (int i = 1; i <= day.ny; ++i) {
                    const double wave = std::sin(j * 0.21 + p) + std::cos(i * 0.17 - p);
                    // Adding 360 before fmod keeps a negative sum in 0 to 360. For example, 270 +
                    // 40 * 2 + 3 * 67 = 551 wraps to 191.
                    const double v = p == WindDirection
                                         ? std::fmod(270 + 40 * wave + 3 * i + 360, 360)
                                         : (100 + 50 * p) * (1.5 + wave) * (0.3 + daytime);
                    // Values are indexed by parameter, slot, column and row, then rounded and
                    // narrowed to 16 bits.
                    day.grid.at(p, slot, j, i) = static_cast<std::int16_t>(std::lround(v));
                }
            }
        }
    }
    day.dataChanged = true;
    return day;
}

struct Fixture {
    test::TempFolder dir;
    std::filesystem::path home = dir / "home";

    Fixture() {
        ForecastDay day = fullDay();
        const auto stores = home / std::string(kStoreFolder);
        const bool prepared = prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok();
        std::error_code error;
        // This overload reports failure through the error code rather than throwing. Only the two
        // statuses checked below decide whether the program stops.
        std::filesystem::create_directories(stores, error);
        if (!prepared || !saveDayStore(day, stores, "NE", false).ok()) {
            std::fprintf(stderr, "cannot prepare the program folder\n");
            std::exit(1);
        }
    }
};

// These keep the last iteration's report for main to print. They stay 0 when no iteration
// succeeds.
double lastSeconds = 0;
int lastPictures = 0;

void BM_PublishFullDay(benchmark::State& state) {
    // As a static, the folder is prepared once and shared by every iteration and run, outside the
    // timed loop.
    static Fixture fixture;
    PublishRequest request;
    request.programFolder = fixture.home;
    request.map = "Mifflin";
    request.year = kYear;
    request.month = kMonth;
    request.day = kDay;
    // Every iteration publishes into this same site folder.
    request.out = fixture.dir / "site";
    for (auto _ : state) {
        NullProgress progress;
        const Result<PublishReport> report =
            publishDay(request, QImagePictureMaker::factory(), progress);
        if (!report.ok()) {
            state.SkipWithError(report.status().message().c_str());
            // Returning here leaves lastPictures at 0, so main prints no summary.
            return;
        }
        lastSeconds = report->seconds;
        lastPictures = report->pictures;
    }
}
// Three iterations on the wall clock: the pictures are drawn on several threads, and the elapsed
// time is the figure that matters.
BENCHMARK(BM_PublishFullDay)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    glidara::ensureHeadlessGui();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (lastPictures > 0) {
        std::printf(
            "full day published: %d pictures with their legends in %.2f s on %u "
            "processors (goal <= 10 s on two)\n",
            lastPictures, lastSeconds, std::max(1U, std::thread::hardware_concurrency()));
    }
    return 0;
}
