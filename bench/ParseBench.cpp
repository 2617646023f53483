// Parsing one field file of region NE (93 x 77 values) into its plane beside a plain strtol scan
// of the same body text.
#include <cstdlib>
#include <string>

#include "RatioReporter.h"
#include "forecast/DataGrid.h"
#include "forecast/ProviderText.h"

namespace {

using namespace glidara;

constexpr int kNx = 93;
constexpr int kNy = 77;

const std::string& fieldText() {
    static const std::string text = [] {
        // The Indexs line ends in "216\n", the first place that text occurs, and StrtolScan looks
        // for it to find where the values begin.
        std::string t =
            "--BLIPMAP--- Param= wfpm Unit= fpm\nValidZ= 1800 ValidLST= 1400 Fcst= 6 "
            "Subgrid= NE AnalZ= 12\nDay= 2004 3 30 Tue\nIndexs= 200 292 140 216\n";
        unsigned seed = 7;
        for (int y = 1; y <= kNy; ++y) {
            for (int x = 1; x <= kNx; ++x) {
                // A linear congruential step whose multiply wraps modulo 2^32, as unsigned
                // arithmetic does; the same seed gives the same text in every run.
                seed = seed * 1103515245u + 12345u;
                // The top 10 bits give 0 to 1023, so the values run from -100 to 923.
                t += std::to_string(static_cast<int>(seed >> 22) - 100);
                // Values are space-separated, with a newline after the 93rd value of each row.
                t += x < kNx ? " " : "\n";
            }
        }
        return t;
    }();
    return text;
}

void ParseField(benchmark::State& state) {
    DataGrid grid;
    grid.resize(kNx, kNy);
    for (auto _ : state) {
        // The header is read again in each iteration, so its parsing is timed along with the body.
        FieldHeader header;
        readFieldHeader(header, fieldText());
        if (!readFieldBody(header, grid)) {
            state.SkipWithError("the field did not parse");
        }
        benchmark::DoNotOptimize(grid.at(1, 7, kNx, kNy));
    }
}
BENCHMARK(ParseField)->Unit(benchmark::kMicrosecond);

void StrtolScan(benchmark::State& state) {
    const std::string& text = fieldText();
    // Adding 4 skips "216\n" and lands on the first value of the body.
    const char* body = text.c_str() + text.find("216\n") + 4;
    for (auto _ : state) {
        long sum = 0;
        const char* p = body;
        char* end = nullptr;
        // strtol skips spaces and newlines itself; the scan stops when a call consumes nothing,
        // which happens at the end of the text.
        for (long v = std::strtol(p, &end, 10); end != p; v = std::strtol(p, &end, 10)) {
            sum += v;
            p = end;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(StrtolScan)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    runWithRatios(argc, argv, reporter);
    reporter.printRatio("field parse / strtol scan", "ParseField", "StrtolScan", 1.0);
    return 0;
}
