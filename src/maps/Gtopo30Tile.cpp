/*
 * Loads one GTOPO30 elevation tile into memory and reads samples from it. `load` finds the tile's
 * folder and files by name regardless of case and starts from the caller's published geometry. Any
 * ".hdr" file beside the data overlays it through `readHeader`, and the ".dem" is accepted only
 * when its byte size equals NROWS × NCOLS × 2. The tile keeps the raw bytes, and `sample` decodes
 * one value from them by row and column. `publishedTileGeometry` supplies the fallback origins by
 * tile name.
 */
#include "maps/Gtopo30Tile.h"

#include <cstddef>

#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"

namespace glidara {

namespace {

// A published tile has 6000 x 4800 samples; anything far beyond is not a tile of this kind
// and is refused before any memory is set aside for it.
constexpr int kMaxTileSide = 43200;

}  // namespace

TileGeometry publishedTileGeometry(std::string_view name) {
    TileGeometry g;
    const std::string upper = toUpper(name);
    // Only the prefix and suffix of the name are looked at. A name starting "W140" gets the first
    // x origin and any other name the second; one ending "N90" gets the first y origin and any
    // other the second. Sizes and spacing stay at the TileGeometry defaults.
    g.ulxmap = upper.starts_with("W140") ? -139.99583333333334 : -99.99583333333334;
    g.ulymap = upper.ends_with("N90") ? 89.99583333333334 : 39.99583333333333;
    return g;
}

bool Gtopo30Tile::readHeader(std::string_view text, TileGeometry& geometry) {
    for (const std::string& raw : splitLines(text)) {
        const std::string line = trim(raw);
        // Each line is a key, whitespace, then a value. A line with no space or tab, an empty one
        // included, is skipped. Unknown keys are ignored, and keys are compared in upper case.
        const std::size_t gap = line.find_first_of(" \t");
        if (gap == std::string::npos) {
            continue;
        }
        const std::string key = toUpper(line.substr(0, gap));
        const double value = readNumber(std::string_view(line).substr(gap));
        if (key == "NROWS") {
            geometry.nrows = static_cast<int>(value);
        } else if (key == "NCOLS") {
            geometry.ncols = static_cast<int>(value);
        } else if (key == "ULXMAP") {
            geometry.ulxmap = value;
        } else if (key == "ULYMAP") {
            geometry.ulymap = value;
        } else if (key == "XDIM") {
            geometry.xdim = value;
        } else if (key == "YDIM") {
            geometry.ydim = value;
        }
    }
    // This is checked after all lines, so keys may come in any order and each may be absent. The
    // side limit refuses a header before `load` sizes anything from it.
    return geometry.nrows > 0 && geometry.ncols > 0 && geometry.nrows <= kMaxTileSide &&
           geometry.ncols <= kMaxTileSide && geometry.xdim > 0 && geometry.ydim > 0;
}

Status Gtopo30Tile::load(const std::filesystem::path& folder, std::string_view name,
                         const TileGeometry& published, Gtopo30Tile& tile) {
    const std::string lower = toLower(name);
    const std::filesystem::path sub = findNoCase(folder, lower);
    const std::filesystem::path dem = findNoCase(sub, lower + ".dem");
    const std::filesystem::path hdr = findNoCase(sub, lower + ".hdr");

    TileGeometry geometry = published;
    if (std::filesystem::exists(hdr)) {
        const std::optional<std::string> text = readWholeFile(hdr);
        if (!text || !readHeader(*text, geometry)) {
            return Status::corrupt("The elevation tile header \"" + hdr.string() +
                                   "\" cannot be used.");
        }
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(dem, error);
    // The product is widened before multiplying, so even 43200 × 43200 × 2 bytes cannot overflow
    // int. The size is compared before reading, so a file of the wrong size is never loaded.
    const auto expected = static_cast<std::uintmax_t>(geometry.nrows) * geometry.ncols * 2;
    if (error) {
        return Status::ioError("Cannot read the elevation tile \"" + dem.string() + "\".");
    }
    if (size != expected) {
        return Status::corrupt("The elevation tile \"" + dem.string() + "\" holds " +
                               std::to_string(size) + " bytes instead of " +
                               std::to_string(expected) + ".");
    }
    std::optional<std::string> data = readWholeFile(dem);
    // The length is checked again because what is read may differ from what file_size reported.
    if (!data || data->size() != expected) {
        return Status::ioError("Cannot read the elevation tile \"" + dem.string() + "\".");
    }
    // `tile` is only touched on success; on every failure return above it keeps its earlier
    // contents.
    tile.geometry_ = geometry;
    tile.data_ = std::move(*data);
    return Status::success();
}

std::int16_t Gtopo30Tile::sample(int row, int column) const {
    // Samples are two bytes each, with rows laid end to end. In a 4800-column tile, row 1, column
    // 2 starts at byte 2 × (4800 + 2) = 9604. Row and column must lie inside the geometry, since
    // the index is used as computed.
    const std::size_t at =
        2 * (static_cast<std::size_t>(row) * static_cast<std::size_t>(geometry_.ncols) +
             static_cast<std::size_t>(column));
    const auto hi = static_cast<unsigned char>(data_[at]);
    const auto lo = static_cast<unsigned char>(data_[at + 1]);
    // The first byte is the high one. The 16-bit pattern is reinterpreted as signed, so kOcean and
    // other values below zero come out negative.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((hi << 8) | lo));
}

}  // namespace glidara
