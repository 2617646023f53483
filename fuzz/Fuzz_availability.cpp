// Any bytes as "Availability.txt" (within its size cap): every time read is a time of day.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/TextFile.h"
#include "retrieval/IdealTimes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    if (size > kIdealTimesMaxBytes) {
        return 0;  // refused before reading
    }
    const auto lines =
        splitLines(decodeText(std::string(reinterpret_cast<const char*>(data), size)));
    Warnings problems;
    const IdealTimes times = parseIdealTimes(lines, problems);
    for (const auto& period : times.minutes) {
        for (const int minutes : period) {
            if (minutes < 0 || minutes >= 24 * 60) {
                __builtin_trap();
            }
        }
    }
    for (const auto& minutes : times.minutes[0]) {
        if (minutes != 0) {
            __builtin_trap();  // index 0 is never loaded
        }
    }
    return 0;
}
