// Loading the model grid table (decompress and fill the five planes) beside a bare zlib
// uncompress of the same file, and the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/TextFile.h"
#include "common/Zlib.h"
#include "maps/ModelGrid.h"

namespace {

const std::string& tableFile() {
    static const std::string content = [] {
        const auto path = std::filesystem::path(GLIDARA_DATA_DIR) / "RUC20.bin";
        auto bytes = glidara::readWholeFile(path);
        if (!bytes) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            std::exit(1);
        }
        return *bytes;
    }();
    return content;
}

void BM_BareUncompress(benchmark::State& state) {
    const std::string_view compressed = std::string_view(tableFile()).substr(10);
    for (auto _ : state) {
        auto data = glidara::Zlib::uncompress(compressed, glidara::kGridByteCount);
        benchmark::DoNotOptimize(data);
    }
}

void BM_LoadGridTable(benchmark::State& state) {
    glidara::ModelGrid grid;
    for (auto _ : state) {
        const glidara::Status status = glidara::decodeGridTable(tableFile(), grid, "RUC20.bin");
        if (!status.ok()) {
            state.SkipWithError(status.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(grid.values().data());
    }
}

// The machine is shared, so each figure is the median of several runs of processor time.
BENCHMARK(BM_BareUncompress)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadGridTable)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Keeps each median so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") {
                continue;
            }
            const std::string name = run.benchmark_name();
            if (name.starts_with("BM_BareUncompress")) {
                bare_ = run.GetAdjustedCPUTime();
            } else if (name.starts_with("BM_LoadGridTable")) {
                load_ = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double bare_ = 0;
    double load_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.bare_ > 0 && reporter.load_ > 0) {
        std::printf(
            "grid table load / bare uncompress (median processor time): %.3f (goal <= 1.2)\n",
            reporter.load_ / reporter.bare_);
    }
    return 0;
}
