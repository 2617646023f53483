#pragma once

#include <array>
#include <string>

#include "forecast/Catalogue.h"
#include "forecast/ForecastTime.h"

namespace glidara {

// What the last fetch of a cell brought, as the pilot is told it: a field held, a reply that
// failed a check (wrong time, parameter, month, day, region or header), or a reply that was
// no data page at all.
enum class LastFetch { None, Held, Refused, NotAPage };

// One cell of the download-status grid as data: whether a better forecast is due (and why,
// as the time cell's tooltip), what its last fetch brought, and whether the pilot sees it
// (its row and column shown, inside the region's column window).
struct DueCell {
    bool due = false;
    std::string why;
    LastFetch last = LastFetch::None;
    bool shown = true;

    // A retrieval run asks for a cell only when it is due and the pilot sees it.
    bool fetchable() const { return due && shown; }
};

// What is due, [row 1..15][column 1..16]; row 0 and column 0 are never used.
struct DueGrid {
    std::array<std::array<DueCell, kTimeSlots + 1>, kParameterCount + 1> cells{};

    DueCell& at(int r, int t) {
        return cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(t)];
    }
    const DueCell& at(int r, int t) const {
        return cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(t)];
    }
};

}  // namespace glidara
