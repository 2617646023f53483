#include "maps/GridBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Progress.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "maps/Gtopo30Tile.h"

namespace glidara {

namespace {

constexpr std::size_t kPointCount = static_cast<std::size_t>(kGridColumns) * kGridRows;
constexpr double kFeetPerMetre = 3.2808;
constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr std::size_t kFieldWidth = 8;
// Index arithmetic on the tile edges must not lose a sample whose centre lies exactly on a
// cell boundary through rounding of the boundary's degrees.
constexpr double kEdgeSlack = 1e-7;

const std::array<std::string_view, 4> kTileNames = {"w140n90", "w100n90", "w100n40", "w140n40"};

struct Accumulator {
    float sum = 0;
    double sumOfSquares = 0;
    long count = 0;
};

void accumulate(const Gtopo30Tile& tile, double lonLo, double lonHi, double latLo, double latHi,
                Accumulator& acc) {
    const TileGeometry& g = tile.geometry();
    const int c0 =
        std::max(0, static_cast<int>(std::ceil((lonLo - g.ulxmap) / g.xdim - kEdgeSlack)));
    const int c1 = std::min(g.ncols - 1,
                            static_cast<int>(std::floor((lonHi - g.ulxmap) / g.xdim + kEdgeSlack)));
    const int r0 =
        std::max(0, static_cast<int>(std::ceil((g.ulymap - latHi) / g.ydim - kEdgeSlack)));
    const int r1 = std::min(g.nrows - 1,
                            static_cast<int>(std::floor((g.ulymap - latLo) / g.ydim + kEdgeSlack)));
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const std::int16_t s = tile.sample(r, c);
            if (s == Gtopo30Tile::kOcean) {
                continue;
            }
            const std::int32_t e = roundToInt32(s * kFeetPerMetre);
            acc.sum += static_cast<float>(e);
            acc.sumOfSquares += static_cast<double>(e) * e;
            ++acc.count;
        }
    }
}

double degreesAt(const ModelGrid& grid, int x, int y, int plane) {
    return static_cast<double>(grid.at(x, y, plane)) * kDegrees;
}

std::optional<int> askNumber(Dialogs& dialogs, const std::string& prompt,
                             const std::string& defaultAnswer, int low, int high) {
    for (;;) {
        const std::optional<std::string> answer = dialogs.ask(prompt, defaultAnswer);
        if (!answer || trim(*answer).empty()) {
            return std::nullopt;
        }
        const double value = readNumber(*answer);
        if (value >= low && value <= high) {
            return static_cast<int>(value);
        }
        dialogs.message("The value must be between " + std::to_string(low) + " and " +
                        std::to_string(high) + ".");
    }
}

}  // namespace

Status readGridTextTable(const std::filesystem::path& file, std::size_t count,
                         std::vector<double>& values) {
    const std::optional<std::string> text = readWholeFile(file);
    if (!text) {
        return Status::failure("Cannot read \"" + file.string() + "\".");
    }
    values.clear();
    values.reserve(count);
    for (const std::string& line : splitLines(*text)) {
        for (std::size_t at = 0; at < line.size() && values.size() < count; at += kFieldWidth) {
            values.push_back(readNumber(std::string_view(line).substr(at, kFieldWidth)));
        }
        if (values.size() == count) {
            return Status::success();
        }
    }
    return Status::failure("\"" + file.string() + "\" holds " + std::to_string(values.size()) +
                           " values instead of " + std::to_string(count) + ".");
}

Status makeRUCbin(const std::filesystem::path& folder, ModelGrid& grid, Progress& progress) {
    progress.show("Please Wait");
    std::vector<double> latlon;
    Status status =
        readGridTextTable(findNoCase(folder, "RUC20kmlatlon.txt"), 2 * kPointCount, latlon);
    if (!status.ok()) {
        return status;
    }
    std::vector<double> topo;
    status = readGridTextTable(findNoCase(folder, "20kmtopo.txt"), kPointCount, topo);
    if (!status.ok()) {
        return status;
    }
    std::array<Gtopo30Tile, 4> tiles;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        status = Gtopo30Tile::load(folder, kTileNames[i], publishedTileGeometry(kTileNames[i]),
                                   tiles[i]);
        if (!status.ok()) {
            return status;
        }
    }

    // Work on a copy so that a stopped or failed build leaves the loaded table as it was.
    ModelGrid built = grid;
    std::size_t n = 0;
    for (int y = 1; y <= kGridRows; ++y) {
        for (int x = 1; x <= kGridColumns; ++x, ++n) {
            built.at(x, y, kPlaneLatitude) = static_cast<float>(latlon[n] / kDegrees);
            built.at(x, y, kPlaneLongitude) =
                static_cast<float>(latlon[kPointCount + n] / kDegrees);
            built.at(x, y, kPlaneModelTerrain) =
                topo[n] < 0 ? -1.0f : static_cast<float>(roundToInt32(topo[n] * kFeetPerMetre));
        }
    }

    for (int y = 1; y <= kGridRows; ++y) {
        if (progress.cancelRequested()) {
            return Status::failure(
                "Building the model grid table was stopped; \"RUC20.bin\" "
                "is unchanged.");
        }
        progress.show("Please Wait  " + std::to_string(y) + " / " + std::to_string(kGridRows));
        for (int x = 1; x <= kGridColumns; ++x) {
            if (x == 1 || x == kGridColumns || y == 1 || y == kGridRows) {
                built.at(x, y, kPlaneMeanElevation) = 0;
                continue;
            }
            const double lon = degreesAt(built, x, y, kPlaneLongitude);
            const double lat = degreesAt(built, x, y, kPlaneLatitude);
            const double west = (lon + degreesAt(built, x - 1, y, kPlaneLongitude)) / 2;
            const double east = (lon + degreesAt(built, x + 1, y, kPlaneLongitude)) / 2;
            const double south = (lat + degreesAt(built, x, y - 1, kPlaneLatitude)) / 2;
            const double north = (lat + degreesAt(built, x, y + 1, kPlaneLatitude)) / 2;
            Accumulator acc;
            for (const Gtopo30Tile& tile : tiles) {
                accumulate(tile, std::min(west, east), std::max(west, east), std::min(south, north),
                           std::max(south, north), acc);
            }
            if (acc.count == 0) {
                built.at(x, y, kPlaneMeanElevation) = -1;
                built.at(x, y, kPlaneElevationSpread) = -1;
                continue;
            }
            const double mean = static_cast<double>(acc.sum) / static_cast<double>(acc.count);
            const double variance = acc.sumOfSquares / static_cast<double>(acc.count) - mean * mean;
            built.at(x, y, kPlaneMeanElevation) = static_cast<float>(std::floor(mean));
            built.at(x, y, kPlaneElevationSpread) =
                static_cast<float>(roundToInt32(std::sqrt(std::max(0.0, variance))));
        }
    }

    status = writeGridTable(findNoCase(folder, "RUC20.bin"), built);
    progress.show("Please Wait");
    if (status.ok()) {
        grid = built;
    }
    return status;
}

Status writeElevationFiles(const std::filesystem::path& folder, const ModelGrid& grid,
                           const GridRange& range, std::vector<std::string>& written) {
    if (range.xFrom < 1 || range.xTo > kGridColumns || range.xFrom > range.xTo || range.yFrom < 1 ||
        range.yTo > kGridRows || range.yFrom > range.yTo) {
        return Status::failure(
            "The block must lie within columns 1..301 and rows 1..225, "
            "each from no more than to.");
    }
    struct Output {
        const char* prefix;
        const char* title;
    };
    const std::array<Output, 3> outputs = {{
        {"Ruc_Elevations_", "Average GTOPO30 Elevation [ft]    -hrFcst "},
        {"Ruc_ElevationsStdDev_", "Standard Deviation of GTOPO30 Elevations [ft]    -hrFcst "},
        {"Ruc_Model-Gtopo30_", "Model minus Gtopo30 [ft]    -hrFcst "},
    }};
    const std::string indexes = std::to_string(range.xFrom) + " " + std::to_string(range.xTo) +
                                " " + std::to_string(range.yFrom) + " " + std::to_string(range.yTo);
    const std::string suffix = std::to_string(range.xFrom) + "_" + std::to_string(range.xTo) + "_" +
                               std::to_string(range.yFrom) + "_" + std::to_string(range.yTo) +
                               ".txt";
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
                const float value = k == 0   ? mean
                                    : k == 1 ? grid.at(x, y, kPlaneElevationSpread)
                                             : grid.at(x, y, kPlaneModelTerrain) - mean;
                if (!row.empty()) {
                    row += ' ';
                }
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

void TarvelElev(const std::filesystem::path& folder, const ModelGrid& grid, Dialogs& dialogs) {
    GridRange range;
    const std::optional<int> xFrom = askNumber(dialogs, "X from", "2", 1, kGridColumns);
    if (!xFrom) {
        return;
    }
    const std::optional<int> xTo = askNumber(dialogs, "X to", "300", *xFrom, kGridColumns);
    if (!xTo) {
        return;
    }
    const std::optional<int> yFrom = askNumber(dialogs, "Y from", "2", 1, kGridRows);
    if (!yFrom) {
        return;
    }
    const std::optional<int> yTo = askNumber(dialogs, "Y to", "224", *yFrom, kGridRows);
    if (!yTo) {
        return;
    }
    range = {*xFrom, *xTo, *yFrom, *yTo};
    std::vector<std::string> written;
    const Status status = writeElevationFiles(folder, grid, range, written);
    if (!status.ok()) {
        dialogs.message(status.message());
    }
}

}  // namespace glidara
