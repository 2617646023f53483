/*
 * Builds the model grid table from two text tables and four elevation tiles, and writes text
 * extracts of it. buildGridTable reads all sources and fills a copy of the grid with each point's
 * latitude, longitude and model terrain. It then gives every inner point the mean and spread of
 * the tile land samples in its cell, and writes "RUC20.bin" before replacing the loaded grid.
 * writeElevationFiles writes a block of the finished planes to three text files, and the input
 * lists tell which source files the folder still lacks.
 */
#include "maps/GridBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Progress.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "maps/Gtopo30Tile.h"

namespace glidara {

namespace {

// One value per grid point; the lat/lon table holds twice this, latitudes first and then
// longitudes.
constexpr std::size_t kPointCount = static_cast<std::size_t>(kGridColumns) * kGridRows;
// Metres to feet, used for both the model terrain and the tile samples.
constexpr double kFeetPerMetre = 3.2808;
// The grid keeps angles in radians; this factor turns them into the degrees the tiles use.
constexpr double kDegrees = 180.0 / std::numbers::pi;
// The text tables hold fixed-width fields of eight characters, not fields separated by blanks.
constexpr std::size_t kFieldWidth = 8;
// Index arithmetic on the tile edges must not lose a sample whose centre lies exactly on a
// cell boundary through rounding of the boundary's degrees.
constexpr double kEdgeSlack = 1e-7;

// The tile order here is the order of GridSources::tiles and of gridBuilderInputs.
const std::array<std::string_view, 4> kTileNames = {"w140n90", "w100n90", "w100n40", "w140n40"};

// Running totals over the land samples of one cell, which may be gathered from several tiles.
struct Accumulator {
    float sum = 0;
    double sumOfSquares = 0;
    long count = 0;
};

void accumulate(const Gtopo30Tile& tile, double lonLo, double lonHi, double latLo, double latHi,
                Accumulator& acc) {
    const TileGeometry& g = tile.geometry();
    // c0 is the first column whose position ulxmap + c * xdim is at or east of lonLo, and c1 the
    // last at or west of lonHi. Example: ulxmap -100, xdim 0.01 and lonLo -99.995 give 0.5, and
    // ceil gives 1. Both ends are clamped to the tile, so a cell outside it gives c0 > c1 and no
    // samples.
    const int c0 =
        std::max(0, static_cast<int>(std::ceil((lonLo - g.ulxmap) / g.xdim - kEdgeSlack)));
    const int c1 = std::min(g.ncols - 1,
                            static_cast<int>(std::floor((lonHi - g.ulxmap) / g.xdim + kEdgeSlack)));
    // Rows count down from ulymap, so the northern edge latHi gives the first row and latLo the
    // last.
    const int r0 =
        std::max(0, static_cast<int>(std::ceil((g.ulymap - latHi) / g.ydim - kEdgeSlack)));
    const int r1 = std::min(g.nrows - 1,
                            static_cast<int>(std::floor((g.ulymap - latLo) / g.ydim + kEdgeSlack)));
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const std::int16_t s = tile.sample(r, c);
            // Ocean samples are skipped, so a cell partly over sea is averaged over its land only.
            if (s == Gtopo30Tile::kOcean) {
                continue;
            }
            // Each sample becomes whole feet before summing, so the mean and spread are of rounded
            // values.
            const std::int32_t e = roundToInt32(s * kFeetPerMetre);
            acc.sum += static_cast<float>(e);
            acc.sumOfSquares += static_cast<double>(e) * e;
            ++acc.count;
        }
    }
}

double degreesAt(const ModelGrid& grid, int x, int y, int plane) {
    // The grid stores radians (see placePoints).
    return static_cast<double>(grid.at(x, y, plane)) * kDegrees;
}

// What the table is built from: latitudes then longitudes of every point, the model terrain,
// and the four elevation tiles.
struct GridSources {
    std::vector<double> latlon;
    std::vector<double> topo;
    std::array<Gtopo30Tile, 4> tiles;
};

// The first input that cannot be read, or that holds too few values, stops the read with its
// status.
Result<GridSources> readSources(const std::filesystem::path& folder) {
    GridSources sources;
    Status status =
        readGridTextTable(findNoCase(folder, "RUC20kmlatlon.txt"), 2 * kPointCount, sources.latlon);
    if (!status.ok()) {
        return status;
    }
    status = readGridTextTable(findNoCase(folder, "20kmtopo.txt"), kPointCount, sources.topo);
    if (!status.ok()) {
        return status;
    }
    for (std::size_t i = 0; i < sources.tiles.size(); ++i) {
        // Each tile is loaded with the published geometry for its name.
        status = Gtopo30Tile::load(folder, kTileNames[i], publishedTileGeometry(kTileNames[i]),
                                   sources.tiles[i]);
        if (!status.ok()) {
            return status;
        }
    }
    return sources;
}

// The latitude, longitude and model terrain planes, straight from the text tables.
void placePoints(ModelGrid& built, const GridSources& sources) {
    std::size_t n = 0;
    // The table order runs x fastest within each row y, so n counts the points in that order.
    for (int y = 1; y <= kGridRows; ++y) {
        for (int x = 1; x <= kGridColumns; ++x, ++n) {
            built.at(x, y, kPlaneLatitude) = static_cast<float>(sources.latlon[n] / kDegrees);
            built.at(x, y, kPlaneLongitude) =
                static_cast<float>(sources.latlon[kPointCount + n] / kDegrees);
            // A negative model terrain value is kept as -1 rather than converted to feet.
            built.at(x, y, kPlaneModelTerrain) =
                sources.topo[n] < 0
                    ? -1.0f
                    : static_cast<float>(roundToInt32(sources.topo[n] * kFeetPerMetre));
        }
    }
}

// The mean and spread of the land samples in the cell of an inner point (x, y), which reaches
// halfway to its neighbours.
void cellElevation(ModelGrid& built, const std::array<Gtopo30Tile, 4>& tiles, int x, int y) {
    const double lon = degreesAt(built, x, y, kPlaneLongitude);
    const double lat = degreesAt(built, x, y, kPlaneLatitude);
    // The cell runs halfway to each neighbour; min and max below order the bounds whichever way
    // the neighbours lie.
    const double west = (lon + degreesAt(built, x - 1, y, kPlaneLongitude)) / 2;
    const double east = (lon + degreesAt(built, x + 1, y, kPlaneLongitude)) / 2;
    const double south = (lat + degreesAt(built, x, y - 1, kPlaneLatitude)) / 2;
    const double north = (lat + degreesAt(built, x, y + 1, kPlaneLatitude)) / 2;
    Accumulator acc;
    // All four tiles are searched, so a cell on a tile edge gathers samples from both sides.
    for (const Gtopo30Tile& tile : tiles) {
        accumulate(tile, std::min(west, east), std::max(west, east), std::min(south, north),
                   std::max(south, north), acc);
    }
    // A cell with no land sample, all sea or outside every tile, gets -1 in both planes.
    if (acc.count == 0) {
        built.at(x, y, kPlaneMeanElevation) = -1;
        built.at(x, y, kPlaneElevationSpread) = -1;
        return;
    }
    const double mean = static_cast<double>(acc.sum) / static_cast<double>(acc.count);
    // The variance is the mean of the squares minus the square of the mean: samples 100 and 200
    // give 25000 - 22500 = 2500, a spread of 50. Rounding can make it slightly negative, hence the
    // clamp at 0.
    const double variance = acc.sumOfSquares / static_cast<double>(acc.count) - mean * mean;
    // The mean is cut down to whole feet; the spread is rounded.
    built.at(x, y, kPlaneMeanElevation) = static_cast<float>(std::floor(mean));
    built.at(x, y, kPlaneElevationSpread) =
        static_cast<float>(roundToInt32(std::sqrt(std::max(0.0, variance))));
}

// The elevation planes, row by row with the row count shown; the user may stop between rows.
// The outermost rows and columns have no neighbour on one side: their mean is 0.
Status fillElevations(ModelGrid& built, const std::array<Gtopo30Tile, 4>& tiles,
                      Progress& progress) {
    for (int y = 1; y <= kGridRows; ++y) {
        // The check comes once per row, before the row is filled. A stop returns before the table
        // is written, so the file and the loaded grid are untouched.
        if (progress.cancelRequested()) {
            return Status::cancelled(
                "Building the model grid table was stopped; \"RUC20.bin\" is unchanged.");
        }
        progress.show("Please Wait  " + std::to_string(y) + " / " + std::to_string(kGridRows));
        for (int x = 1; x <= kGridColumns; ++x) {
            // Only the mean plane is written for these points; cellElevation reads a neighbour on
            // all four sides.
            if (x == 1 || x == kGridColumns || y == 1 || y == kGridRows) {
                built.at(x, y, kPlaneMeanElevation) = 0;
                continue;
            }
            cellElevation(built, tiles, x, y);
        }
    }
    return Status::success();
}

}  // namespace

Status readGridTextTable(const std::filesystem::path& file, std::size_t count,
                         std::vector<double>& values) {
    const std::optional<std::string> text = readWholeFile(file);
    if (!text) {
        std::string message = "Cannot read \"" + file.string() + "\".";
        // A file that exists but cannot be read is IoError; a missing one is NotFound.
        return std::filesystem::exists(file) ? Status::ioError(std::move(message))
                                             : Status::notFound(std::move(message));
    }
    values.clear();
    values.reserve(count);
    for (const std::string& line : splitLines(*text)) {
        // Each line gives as many eight-character fields as it holds, and a shorter last field is
        // read as it is. Reading stops once `count` values are in, so later lines are not read.
        for (std::size_t at = 0; at < line.size() && values.size() < count; at += kFieldWidth) {
            values.push_back(readNumber(std::string_view(line).substr(at, kFieldWidth)));
        }
        if (values.size() == count) {
            return Status::success();
        }
    }
    // Fewer than `count` values in the whole file is Corrupt, with both counts in the message.
    return Status::corrupt("\"" + file.string() + "\" holds " + std::to_string(values.size()) +
                           " values instead of " + std::to_string(count) + ".");
}

Status buildGridTable(const std::filesystem::path& folder, ModelGrid& grid, Progress& progress) {
    progress.show("Please Wait");
    // All sources are read before the copy is made, so a missing input fails with the grid
    // untouched.
    const Result<GridSources> sources = readSources(folder);
    if (!sources.ok()) {
        return sources.status();
    }
    // Work on a copy so that a stopped or failed build leaves the loaded table as it was.
    ModelGrid built = grid;
    // The latitude and longitude planes must be filled first, because cellElevation reads them for
    // the cell bounds.
    placePoints(built, *sources);
    if (Status filled = fillElevations(built, sources->tiles, progress); !filled.ok()) {
        return filled;
    }
    // The loaded grid takes the built one only once the file has been written.
    const Status status = writeGridTable(findNoCase(folder, "RUC20.bin"), built);
    progress.show("Please Wait");
    if (status.ok()) {
        grid = built;
    }
    return status;
}

Status writeElevationFiles(const std::filesystem::path& folder, const ModelGrid& grid,
                           const GridRange& range, std::vector<std::string>& written) {
    // Both bounds are inclusive, and "from" must not exceed "to".
    if (range.xFrom < 1 || range.xTo > kGridColumns || range.xFrom > range.xTo || range.yFrom < 1 ||
        range.yTo > kGridRows || range.yFrom > range.yTo) {
        return Status::invalid(
            "The block must lie within columns 1..301 and rows 1..225, "
            "each from no more than to.");
    }
    struct Output {
        const char* prefix;
        const char* title;
    };
    // One file per output, in this order; the index k below picks each file's value.
    const std::array<Output, 3> outputs = {{
        {"Ruc_Elevations_", "Average GTOPO30 Elevation [ft]    -hrFcst "},
        {"Ruc_ElevationsStdDev_", "Standard Deviation of GTOPO30 Elevations [ft]    -hrFcst "},
        {"Ruc_Model-Gtopo30_", "Model minus Gtopo30 [ft]    -hrFcst "},
    }};
    const std::string indexes = std::to_string(range.xFrom) + " " + std::to_string(range.xTo) +
                                " " + std::to_string(range.yFrom) + " " + std::to_string(range.yTo);
    // Example: columns 10 to 12 and rows 20 to 21 give "Ruc_Elevations_10_12_20_21.txt", holding
    // two data lines of three values.
    const std::string suffix = std::to_string(range.xFrom) + "_" + std::to_string(range.xTo) + "_" +
                               std::to_string(range.yFrom) + "_" + std::to_string(range.yTo) +
                               ".txt";
    // `written` lists files in the order they were written; after a failed write it holds those
    // written before it.
    written.clear();
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        std::vector<std::string> lines = {
            "---------------------------------------------------------------------------",
            outputs[k].title,
            "Grid: RUC20  Indexs= " + indexes,
            "Anal: -Z    Fcst: -hr",
        };
        for (int y = range.yFrom; y <= range.yTo; ++y) {
            std::string row;
            for (int x = range.xFrom; x <= range.xTo; ++x) {
                const float mean = grid.at(x, y, kPlaneMeanElevation);
                // The third output is the model terrain minus the mean elevation, both in feet.
                const float value = k == 0   ? mean
                                    : k == 1 ? grid.at(x, y, kPlaneElevationSpread)
                                             : grid.at(x, y, kPlaneModelTerrain) - mean;
                if (!row.empty()) {
                    row += ' ';
                }
                // Each value is rounded to a whole number, and the values are joined by single
                // blanks.
                row += std::to_string(roundToInt32(value));
            }
            lines.push_back(std::move(row));
        }
        const std::string name = outputs[k].prefix + suffix;
        const Status status = writeTextLines(findNoCase(folder, name), lines);
        if (!status.ok()) {
            return status;
        }
        written.push_back(name);
    }
    return Status::success();
}

std::vector<std::string> gridBuilderInputs() {
    std::vector<std::string> inputs = {"RUC20kmlatlon.txt", "20kmtopo.txt"};
    for (const std::string_view tile : kTileNames) {
        // Each tile lies in a subfolder of its own name: "<tile>/<tile>.dem".
        inputs.push_back(std::string(tile) + "/" + std::string(tile) + ".dem");
    }
    return inputs;
}

std::vector<std::string> missingGridBuilderInputs(const std::filesystem::path& folder) {
    std::vector<std::string> missing;
    for (const std::string& input : gridBuilderInputs()) {
        const auto slash = input.find('/');
        const bool present =
            slash == std::string::npos
                ? existsNoCase(folder, input)
                : existsNoCase(findNoCase(folder, input.substr(0, slash)), input.substr(slash + 1));
        if (!present) {
            missing.push_back(input);
        }
    }
    return missing;
}

Result<int> readBlockBound(std::string_view answer, int low, int high) {
    const double value = readNumber(answer);
    // Both bounds are inclusive, and the cast cuts off any fraction, so 12.7 gives 12.
    if (value >= low && value <= high) {
        return static_cast<int>(value);
    }
    return Status::invalid("The value must be between " + std::to_string(low) + " and " +
                           std::to_string(high) + ".");
}

}  // namespace glidara
