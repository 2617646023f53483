// Saving and loading a full day of region NE (15 parameters x 16 slots of 93 x 77 values) beside
// zlib's own compress and uncompress of the same uncompressed buffer.
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "RatioReporter.h"
#include "forecast/DayStore.h"

namespace {

using namespace glidara;

// Grid size passed to every encode and decode; it has to match the size the day was built with.
constexpr int kNx = 93;
constexpr int kNy = 77;

// Smooth fields with some noise, like real forecasts, so compression does realistic work.
ForecastDay fullDay() {
    ForecastDay day;
    day.nx = kNx;
    day.ny = kNy;
    day.grid.resize(kNx, kNy);
    // A fixed seed makes every run encode the same values; the unsigned arithmetic wraps modulo
    // 2^32.
    unsigned seed = 1;
    for (int p = 1; p <= 15; ++p) {
        for (int t = 1; t <= 16; ++t) {
            day.status.at(p, t).setResult(FetchResult::Held);
            day.status.at(p, t).setParameter(static_cast<std::int16_t>(p));
            for (int x = 1; x <= kNx; ++x) {
                for (int y = 1; y <= kNy; ++y) {
                    // seed >> 28 keeps the top four bits, noise of 0 to 15; the first step gives
                    // 1103527590 >> 28 = 4.
                    seed = seed * 1103515245u + 12345u;
                    const double wave = 300 * std::sin(x * 0.07 * p) * std::cos(y * 0.05 * t);
                    // For x = y = p = t = 1, wave ≈ 300 × 0.06994 × 0.99875 ≈ 20.96, and 20.96 + 4
                    // truncates to 24; values stay within about -300 to 315.
                    day.grid.at(p, t, x, y) = static_cast<std::int16_t>(wave + (seed >> 28));
                }
            }
        }
    }
    return day;
}

const ForecastDay& day() {
    static const ForecastDay instance = fullDay();
    return instance;
}

const std::string& storeFile() {
    // Encoded once, so StoreLoad and ZlibUncompress work on the same bytes.
    static const std::string file = encodeDayStore(day().grid, day().status, kNx, kNy).value();
    return file;
}

// The uncompressed content of the store, which is what zlib alone is given.
const std::string& rawContent() {
    static const std::string raw = [] {
        const std::string& file = storeFile();
        // The first 10 characters hold the decimal length of the uncompressed content; stoul stops
        // at any padding after the digits.
        const std::size_t length = std::stoul(file.substr(0, 10));
        std::string out(length, '\0');
        uLongf size = length;
        ::uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                     reinterpret_cast<const Bytef*>(file.data() + 16), file.size() - 16);
        return out;
    }();
    return raw;
}

void StoreSave(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(encodeDayStore(day().grid, day().status, kNx, kNy));
    }
}
BENCHMARK(StoreSave)->Unit(benchmark::kMillisecond);

void ZlibCompress(benchmark::State& state) {
    const std::string& raw = rawContent();
    for (auto _ : state) {
        // compressBound gives the worst-case output size; the buffer is shrunk to the real size
        // afterwards, and its allocation is timed along with the compression.
        uLongf size = ::compressBound(raw.size());
        std::string out(size, '\0');
        ::compress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(raw.data()), raw.size());
        out.resize(size);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(ZlibCompress)->Unit(benchmark::kMillisecond);

void StoreLoad(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeDayStore(storeFile(), kNx, kNy));
    }
}
BENCHMARK(StoreLoad)->Unit(benchmark::kMillisecond);

void ZlibUncompress(benchmark::State& state) {
    const std::string& file = storeFile();
    // The output length is known in advance from the raw content, as StoreLoad knows it from the
    // header.
    const std::size_t length = rawContent().size();
    for (auto _ : state) {
        std::string out(length, '\0');
        uLongf size = length;
        ::uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                     reinterpret_cast<const Bytef*>(file.data() + 16), file.size() - 16);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(ZlibUncompress)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    runWithMedians(argc, argv, 5, reporter);
    reporter.printRatio("store save / zlib compress (medians)", "StoreSave_median",
                        "ZlibCompress_median", 0.5);
    // The stored file beside zlib's stream at its default level, with the store's own header.
    uLongf size = ::compressBound(rawContent().size());
    std::string defaultStream(size, '\0');
    ::compress(reinterpret_cast<Bytef*>(defaultStream.data()), &size,
               reinterpret_cast<const Bytef*>(rawContent().data()), rawContent().size());
    const double sizeRatio =
        static_cast<double>(storeFile().size() - 16) / static_cast<double>(size);
    std::printf("store size / zlib default level: %.3f (goal <= 1.30)\n", sizeRatio);
    reporter.printRatio("store load / zlib uncompress (medians)", "StoreLoad_median",
                        "ZlibUncompress_median", 1.1);
    return 0;
}
