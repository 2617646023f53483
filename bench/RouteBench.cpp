// The forecast along a 300 km task on a full day (all 15 parameters at all 16 hours, on the NE
// region's grid): sampling the course, interpolating every value and judging the day; and
// drawing its chart.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "FixtureDay.h"
#include "RatioReporter.h"
#include "common/RgbPicture.h"
#include "display/ColorScale.h"
#include "display/Task.h"
#include "display/qt/QImageCanvas.h"
#include "maps/ModelGrid.h"
#include "route/RouteChart.h"
#include "route/RouteForecast.h"

namespace {

using namespace glidara;

// Multiplies degrees into the radians the turnpoints hold; for example 40.6772° × kDeg ≈ 0.70996.
constexpr double kDeg = 3.14159265358979323846 / 180;
// Chart width in pixels, used both for the drawing and in the report printed by main.
constexpr int kChartWidth = 1000;

// Fixture built in its constructor in a fixed order: load the grid, fill the day, fill the table,
// and only then evaluate the task, which reads the table.
struct FullDay {
    ModelGrid grid;
    ForecastDay day = test::fixtureDay();
    Task task;
    TurnpointTable table;

    FullDay() {
        // Every benchmark needs the grid, so a missing table ends the process instead of timing
        // nothing.
        if (!loadGridTable(std::filesystem::path(GLIDARA_DATA_DIR) / "RUC20.bin", grid).ok()) {
            std::fprintf(stderr, "cannot read RUC20.bin\n");
            std::exit(1);
        }
        // Every parameter at every hour, varying smoothly over the region as the fixture's do.
        const DownloadRecord lead = day.status.at(ThermalStrength, test::kFixtureSlot);
        // Parameters and slots are numbered from 1, up to and including kParameterCount and
        // kTimeSlots.
        for (int p = 1; p <= kParameterCount; ++p) {
            for (int slot = 1; slot <= kTimeSlots; ++slot) {
                DownloadRecord& r = day.status.at(p, slot);
                r = lead;
                r.setParameter(static_cast<std::int16_t>(p));
                for (int j = 1; j <= day.nx; ++j) {
                    for (int i = 1; i <= day.ny; ++i) {
                        // wave lies in [-2, 2], so plain values fall in [10p, 600 + 10p] and wind
                        // directions in [190, 350], all within int16; for j = i = p = slot = 1,
                        // wave ≈ 0.9356 + 0.3903 = 1.3259, so v ≈ 508.9 and 509 is stored.
                        const double wave = std::sin(j * 0.21 + slot) + std::cos(i * 0.17 + p);
                        const double v = p == WindDirection ? std::fmod(270 + 40 * wave, 360)
                                                            : 300 + 150 * wave + 10 * p;
                        day.grid.at(p, slot, j, i) = static_cast<std::int16_t>(std::lround(v));
                    }
                }
            }
        }
        // Out and back, 150 km each way, from the sample map's home airfield to the north-west.
        table.filePresent = true;
        for (const auto& [number, lat, lon] :
             {std::tuple{1.0, 40.6772, -77.6264}, std::tuple{2.0, 41.574, -78.962}}) {
            Turnpoint tp;
            tp.number = number;
            tp.lat = lat * kDeg;
            tp.lon = lon * kDeg;
            tp.attributes = "T";
            tp.name = number == 1 ? "HOME" : "TURN";
            table.points.push_back(tp);
        }
        // Names turnpoint numbers 1, 2 and 1 from the table just filled.
        task = evaluateTask("1-0,2-0,1-0", table);
    }
};

// Built on first call and then shared, so its cost falls outside every timed loop.
FullDay& fullDay() {
    static FullDay d;
    return d;
}

void BM_SampleAndJudge(benchmark::State& state) {
    FullDay& d = fullDay();
    for (auto _ : state) {
        // Both sampling and verdict are timed together in each iteration.
        RouteForecast f = forecastAlongCourse(d.task, d.table, d.day, d.grid, -4);
        judgeRoute(f, 400);
        // Keeps the verdict from being discarded as unused.
        benchmark::DoNotOptimize(f.flyable);
    }
}

void BM_Chart(benchmark::State& state) {
    FullDay& d = fullDay();
    // The forecast and its verdict are computed once; only the drawing is timed.
    RouteForecast f = forecastAlongCourse(d.task, d.table, d.day, d.grid, -4);
    judgeRoute(f, 400);
    ColorScale scale;
    scale.resolve({{"150B", "400G", "700R"}, {"CW", "CW"}, {}}, 0, 1000);
    const int height = preferredChartHeight(f.hours.size());
    QImageCanvas canvas;
    for (auto _ : state) {
        // A fresh blank picture each iteration, so every draw starts from the same canvas.
        canvas.showPicture(RgbPicture(kChartWidth, height));
        drawRouteChart(canvas, f, {ThermalStrength, &scale, RouteCell{8, 40}, 12}, kChartWidth,
                       height);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}

BENCHMARK(BM_SampleAndJudge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt is pointed at the offscreen platform unless the caller chose one, so the chart benchmark
    // runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    RatioReporter reporter;
    runWithMedians(argc, argv, 5, reporter);
    // Recomputes one forecast outside the timing only to print its sizes.
    const FullDay& d = fullDay();
    const RouteForecast f = forecastAlongCourse(d.task, d.table, d.day, d.grid, -4);
    std::printf("a %.0f km task, %zu samples, %zu hours of %zu parameters\n", f.course.totalKm,
                f.course.samples.size(), f.hours.size(), f.heldParameters().size());
    std::printf("sampling and verdict (median): %.2f ms (goal <= 20 ms)\n",
                reporter.time("BM_SampleAndJudge_median"));
    std::printf("chart of %d x %d pixels (median): %.2f ms (goal <= 30 ms)\n", kChartWidth,
                preferredChartHeight(f.hours.size()), reporter.time("BM_Chart_median"));
    return 0;
}
