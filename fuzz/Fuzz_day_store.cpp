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
    const DecodeResult decoded =
        decodeDayStore(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2), nx, ny);
    if (decoded.content) {
        const DayStoreContent& c = *decoded.content;
        const std::string again = encodeDayStore(c.grid, c.status, nx, ny);
        if (!decodeDayStore(again, nx, ny).content) {
            __builtin_trap();  // what the program writes it must read back
        }
    }
    return 0;
}
