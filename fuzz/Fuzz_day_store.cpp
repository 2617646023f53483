// A store file's bytes after two bytes that choose the grid size its name would give.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "forecast/DayStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    if (size < 2) {
        return 0;
    }
    const int nx = data[0] % 32;
    const int ny = data[1] % 32;
    const Result<DayStoreContent> decoded =
        decodeDayStore(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2), nx, ny);
    if (decoded.ok()) {
        const DayStoreContent& c = *decoded;
        const Result<std::string> again = encodeDayStore(c.grid, c.status, nx, ny);
        if (!again.ok() || !decodeDayStore(*again, nx, ny).ok()) {
            __builtin_trap();  // what the program writes it must read back
        }
    }
    return 0;
}
