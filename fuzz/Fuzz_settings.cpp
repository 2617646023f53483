// Any bytes as "program.ini": every number lies in its range, and the file the program writes
// from the record reads back as the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/SettingsFile.h"
#include "common/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    Settings s;
    for (const std::string& line :
         splitLines(decodeText(std::string(reinterpret_cast<const char*>(data), size)))) {
        applySettingsLine(s, line);
    }
    if (s.currentParameter < 1 || s.currentParameter > 15 || s.currentTime < 0 ||
        s.currentTime > 23 || s.minutesBefore < 0 || s.minutesBefore > 1440 || s.autoR < -1 ||
        s.autoR > 0 || s.autoMin < 1 || s.autoMin > 120 || s.scaleFactor < 0 ||
        s.scaleFactor > 200 || s.zStartHour < 0 || s.zStartHour > 23 || s.numHours < 1 ||
        s.numHours > 24) {
        __builtin_trap();
    }
    Settings again;
    for (const std::string& line : formatSettings(s)) {
        applySettingsLine(again, line);
    }
    if (formatSettings(again) != formatSettings(s)) {
        __builtin_trap();
    }
    return 0;
}
