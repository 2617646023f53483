/*
 * Converts the check-state grid to and from its fixed 544-byte file form, and reads or writes
 * "<map>.bin" in a map folder. `toBytes` and `fromBytes` share one layout: the value of parameter
 * p in column c sits at byte 2 × (16 × c + p), low byte first. Writing goes through
 * replaceFileKept with the optional stamp. Reading accepts a missing or short file.
 */
#include "maps/MapCheckStates.h"

#include <optional>

#include "common/AtomicFile.h"
#include "common/FileLookup.h"
#include "common/TextFile.h"

namespace glidara {

std::string MapCheckStates::toBytes() const {
    std::string bytes(kFileSize, '\0');
    for (std::size_t c = 0; c < 17; ++c) {
        for (std::size_t p = 0; p < 16; ++p) {
            // For example, parameter 3 of column 2 goes to bytes 2 × (32 + 3) = 70 and 71. Row 0
            // and column 0 are written too, so the result always fills all 544 bytes.
            const auto v = static_cast<std::uint16_t>(state[p][c]);
            bytes[2 * (16 * c + p)] = static_cast<char>(v & 0xff);
            bytes[2 * (16 * c + p) + 1] = static_cast<char>(v >> 8);
        }
    }
    return bytes;
}

MapCheckStates MapCheckStates::fromBytes(std::string_view bytes) {
    MapCheckStates states;
    const auto byteAt = [&](std::size_t at) -> unsigned {
        return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u;
    };
    // Both loops start at 1, so the unused row and column stay 0 whatever the file holds. `byteAt`
    // reads any byte past the end as 0.
    for (std::size_t c = 1; c < 17; ++c) {
        for (std::size_t p = 1; p < 16; ++p) {
            const std::size_t at = 2 * (16 * c + p);
            states.state[p][c] = static_cast<std::int16_t>(
                static_cast<std::uint16_t>(byteAt(at) | byteAt(at + 1) << 8));
        }
    }
    return states;
}

Status writeCheckStates(const std::filesystem::path& folder, const std::string& mapName,
                        const MapCheckStates& states, FileStamp* stamp) {
    return replaceFileKept(findNoCase(folder, mapName + ".bin"), states.toBytes(), stamp);
}

MapCheckStates readCheckStates(const std::filesystem::path& folder, const std::string& mapName) {
    const std::optional<std::string> bytes = readWholeFile(findNoCase(folder, mapName + ".bin"));
    return MapCheckStates::fromBytes(bytes ? std::string_view(*bytes) : std::string_view());
}

}  // namespace glidara
