#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/Status.h"

namespace glidara {

// Where a GTOPO30 tile lies: the keys of its ".hdr" file. A sample's centre is at longitude
// ulxmap + column * xdim and latitude ulymap - row * ydim (degrees).
struct TileGeometry {
    int nrows = 6000;
    int ncols = 4800;
    double ulxmap = 0;
    double ulymap = 0;
    double xdim = 1.0 / 120;
    double ydim = 1.0 / 120;
};

// One GTOPO30 elevation tile: rows of big-endian 16-bit samples in metres, -9999 for ocean.
class Gtopo30Tile {
  public:
    static constexpr std::int16_t kOcean = -9999;

    // Reads "<folder>/<name>/<name>.dem" (names found without regard to letter case). Its
    // geometry comes from "<name>.hdr" beside it; a missing file or key keeps the published
    // value of that tile, `published`. The data must hold exactly NROWS x NCOLS samples.
    static Status load(const std::filesystem::path& folder, std::string_view name,
                       const TileGeometry& published, Gtopo30Tile& tile);

    // Parses the keys of a ".hdr" text over `geometry`; false when a size is out of reason.
    static bool readHeader(std::string_view text, TileGeometry& geometry);

    const TileGeometry& geometry() const { return geometry_; }
    std::int16_t sample(int row, int column) const;

  private:
    TileGeometry geometry_;
    std::string data_;
};

// The published geometry of the four tiles the builder uses.
TileGeometry publishedTileGeometry(std::string_view name);

}  // namespace glidara
