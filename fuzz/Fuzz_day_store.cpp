// A store file for any grid size the format allows (up to the model grid, 301 x 225). The first
// bytes choose how the rest is used:
//   byte 0: bit 0 builds a well-formed file around the rest (the length, the counts and a zlib
//           stream of the rest as its content), bit 1 uses the earliest layout, bit 2 sizes the
//           content to what the counts and grid size call for; otherwise the rest is the file;
//   bytes 1-4: nx and ny, little-endian, modulo the model grid's size + 1;
//   bytes 5-10: the six count digits of the current layout.
// A built file lets the fuzzer reach the decoding of the content itself, past the stream.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Zlib.h"
#include "forecast/DayStore.h"
#include "forecast/FieldHeader.h"

namespace {

// Sized content is held to 64 KiB (grids of up to about a hundred points in the real layout)
// to keep runs fast; larger grids still reach every check before the content is decoded.
constexpr std::size_t kLargestSizedContent = 64 << 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    constexpr std::size_t kChoices = 11;
    if (size < kChoices) {
        return 0;
    }
    const bool built = (data[0] & 1) != 0;
    const bool earliest = (data[0] & 2) != 0;
    const bool sized = (data[0] & 4) != 0;
    const int nx = (data[1] | data[2] << 8) % (kModelColumns + 1);
    const int ny = (data[3] | data[4] << 8) % (kModelRows + 1);
    const std::string_view rest(reinterpret_cast<const char*>(data + kChoices), size - kChoices);

    std::string file;
    if (!built) {
        file = rest;
    } else {
        std::string counts;
        for (std::size_t i = 5; i < kChoices; ++i) {
            counts += static_cast<char>('1' + data[i] % 9);
        }
        const std::size_t p =
            earliest ? 14 : static_cast<std::size_t>(std::stoi(counts.substr(0, 2)));
        const std::size_t t =
            earliest ? 16 : static_cast<std::size_t>(std::stoi(counts.substr(2, 2)));
        const std::size_t k =
            earliest ? 16 : static_cast<std::size_t>(std::stoi(counts.substr(4, 2)));
        std::string content(rest);
        const std::size_t wanted =
            2 * (p * t * k + p * t * static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
        if (sized && wanted <= kLargestSizedContent) {
            content.resize(wanted, '\0');
        }
        const Result<std::string> stream = Zlib::compress(content);
        if (!stream.ok()) {
            return 0;
        }
        std::string length = std::to_string(content.size());
        length.resize(10, ' ');
        file = length + (earliest ? std::string() : counts) + *stream;
    }

    const Result<DayStoreContent> decoded = decodeDayStore(file, nx, ny);
    if (decoded.ok()) {
        const DayStoreContent& c = *decoded;
        const Result<std::string> again = encodeDayStore(c.grid, c.status, nx, ny);
        if (!again.ok() || !decodeDayStore(*again, nx, ny).ok()) {
            __builtin_trap();  // what the program writes it must read back
        }
    }
    return 0;
}
