#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/FileStamp.h"
#include "common/Status.h"

namespace glidara {

// The check states of the status grid's time cells kept in "<map>.bin": 0 unchecked,
// 1 checked, 2 greyed, indexed [parameter 0..15][time column 0..16]. Parameter 0 and column 0
// are never used.
struct MapCheckStates {
    static constexpr std::size_t kFileSize = 544;
    std::array<std::array<std::int16_t, 17>, 16> state{};

    // The 544 bytes: 17 groups (column 0..16) of 16 little-endian values (parameter 0..15).
    std::string toBytes() const;
    // Reads parameters 1..15 of columns 1..16; bytes missing from a shorter record read as 0.
    static MapCheckStates fromBytes(std::string_view bytes);
};

// `writeCheckStates`: writes "<map>.bin" in `folder`, replacing it whole.
// With `stamp` (taken when the file was read) nothing is written when another program changed
// the file meanwhile (Changed).
Status writeCheckStates(const std::filesystem::path& folder, const std::string& mapName,
                        const MapCheckStates& states, FileStamp* stamp = nullptr);

// `readCheckStates`: reads "<map>.bin"; a missing file reads as all unchecked.
MapCheckStates readCheckStates(const std::filesystem::path& folder, const std::string& mapName);

}  // namespace glidara
