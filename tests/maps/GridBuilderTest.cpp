/*
 * Tests building the model grid. buildGridTable reads a 301 x 225 point latitude/longitude table
 * and a model terrain table from text. It turns the samples of binary elevation tiles into a mean
 * and a spread for each grid cell, fills the grid's planes and writes RUC20.bin, which
 * loadGridTable reads back. The fixture writes small inputs into a temporary folder: a regular
 * grid, terrain at two points, one tile with a few land samples and three one-sample ocean tiles.
 * Further tests cover failure on missing or short inputs, the three elevation text files for a
 * block of points, and the parsing of a block bound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

#include "TempFolder.h"
#include "common/Progress.h"
#include "common/TextFile.h"
#include "maps/GridBuilder.h"
#include "maps/ModelGrid.h"

namespace glidara {
namespace {

// 301 columns by 225 rows of grid points.
constexpr std::size_t kPoints = 301 * 225;

// A regular test grid: point (X, Y) at 30 + 0.1 (Y - 1) N, -120 + 0.1 (X - 1) E, so each
// cell reaches 0.05 degrees either side of its point.
double testLat(int y) {
    return 30 + 0.1 * (y - 1);
}
double testLon(int x) {
    return -120 + 0.1 * (x - 1);
}

std::string textTable(const std::vector<double>& values) {
    // Writes each value in an eight-character field with three decimals, fifteen to a line.
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        char field[16];
        std::snprintf(field, sizeof field, "%8.3f", values[i]);
        text += field;
        // i % 15 == 14 closes each run of fifteen, and the second test ends a short last line.
        if (i % 15 == 14 || i + 1 == values.size()) {
            text += '\n';
        }
    }
    return text;
}

// A tile of `rows` x `cols` samples whose first sample centre is at (ulx, uly).
void writeTile(const test::TempFolder& folder, const std::string& name, int rows, int cols,
               double ulx, double uly, double step, const std::vector<std::int16_t>& samples) {
    // Each tile is a folder of its own name holding name.dem and name.hdr.
    std::filesystem::create_directories(folder / name);
    std::string bytes;
    // Samples are written as 16-bit values, high byte first, matching the M byte order the header
    // gives.
    for (std::int16_t s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        bytes += static_cast<char>(u >> 8);
        bytes += static_cast<char>(u & 0xff);
    }
    folder.write(name + "/" + name + ".dem", bytes);
    char hdr[256];
    // CRLF header text giving the size, the first sample's centre and the step in degrees for both
    // directions.
    std::snprintf(hdr, sizeof hdr,
                  "BYTEORDER      M\r\nNROWS         %d\r\nNCOLS         %d\r\n"
                  "ULXMAP        %.6f\r\nULYMAP        %.6f\r\nXDIM          %.6f\r\n"
                  "YDIM          %.6f\r\n",
                  rows, cols, ulx, uly, step, step);
    folder.write(name + "/" + name + ".hdr", hdr);
}

class GridBuilderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The first kPoints values are latitudes and the next kPoints longitudes, each in row
        // order with X varying fastest.
        std::vector<double> latlon(2 * kPoints);
        for (int y = 1; y <= 225; ++y) {
            for (int x = 1; x <= 301; ++x) {
                const std::size_t n = static_cast<std::size_t>(y - 1) * 301 + (x - 1);
                latlon[n] = testLat(y);
                latlon[kPoints + n] = testLon(x);
            }
        }
        folder_.write("RUC20kmlatlon.txt", textTable(latlon));
        std::vector<double> topo(kPoints, 0.0);
        // Every other point keeps terrain 0.
        topo[0] = -3;   // (1, 1)
        topo[1] = 100;  // (2, 1)
        folder_.write("20kmtopo.txt", textTable(topo));

        // Samples every 0.05 degrees, offset by half a step from the cell edges: each cell of
        // the test grid holds four of them. The tile covers points X = 1..10, Y = 1..10.
        const int side = 20;
        // -9999 marks ocean; 20 samples at 0.05 degrees cover one degree each way.
        std::vector<std::int16_t> samples(side * side, -9999);
        // Turns a sample centre into its slot: rows count south from 30.975 N and columns east
        // from -120.025, at 0.05 degrees each. For example, 30.175 N, -119.825 is row 0.8/0.05 =
        // 16 and column 0.2/0.05 = 4.
        const auto at = [&](double lat, double lon) -> std::int16_t& {
            const int row = static_cast<int>(std::lround((30.975 - lat) / 0.05));
            const int col = static_cast<int>(std::lround((lon + 120.025) / 0.05));
            return samples[static_cast<std::size_t>(row * side + col)];
        };
        // Land in the cell of (3, 3) at 30.2 N -119.8 E.
        at(30.175, -119.825) = 100;
        at(30.175, -119.775) = 200;
        at(30.225, -119.825) = 300;
        at(30.225, -119.775) = 400;
        // Land near the corner point (1, 1) and around (2, 2).
        at(30.025, -120.025) = 500;
        at(30.075, -119.925) = 50;
        writeTile(folder_, "w140n90", side, side, -120.025, 30.975, 0.05, samples);
        // The other tiles lie far away and hold only ocean.
        writeTile(folder_, "w100n90", 1, 1, -99.9958, 89.9958, 1.0 / 120, {-9999});
        writeTile(folder_, "w100n40", 1, 1, -99.9958, 39.9958, 1.0 / 120, {-9999});
        writeTile(folder_, "w140n40", 1, 1, -139.9958, 9.9958, 1.0 / 120, {-9999});
    }

    test::TempFolder folder_;
};

TEST_F(GridBuilderTest, BuildsPlanesFromTablesAndTiles) {
    ModelGrid grid;
    grid.at(1, 1, kPlaneElevationSpread) = 7;  // from a table loaded before
    NullProgress progress;
    const Status status = buildGridTable(folder_.path(), grid, progress);
    ASSERT_TRUE(status.ok()) << status.message();
    // The progress text left at the end of the build.
    EXPECT_EQ(progress.lastText(), "Please Wait");

    EXPECT_NEAR(grid.at(3, 4, kPlaneLatitude), testLat(4) * std::numbers::pi / 180, 1e-6);
    EXPECT_NEAR(grid.at(3, 4, kPlaneLongitude), testLon(3) * std::numbers::pi / 180, 1e-6);
    EXPECT_EQ(grid.at(1, 1, kPlaneModelTerrain), -1);   // -3 m
    EXPECT_EQ(grid.at(2, 1, kPlaneModelTerrain), 328);  // 100 m
    EXPECT_EQ(grid.at(3, 1, kPlaneModelTerrain), 0);

    // 328, 656, 984 and 1312 ft: mean 820, population deviation 366.7.
    EXPECT_EQ(grid.at(3, 3, kPlaneMeanElevation), 820);
    EXPECT_EQ(grid.at(3, 3, kPlaneElevationSpread), 367);
    // One sample of 50 m = 164 ft.
    EXPECT_EQ(grid.at(2, 2, kPlaneMeanElevation), 164);
    EXPECT_EQ(grid.at(2, 2, kPlaneElevationSpread), 0);
    // Cells over ocean only, inside and outside the tile.
    EXPECT_EQ(grid.at(5, 5, kPlaneMeanElevation), -1);
    EXPECT_EQ(grid.at(5, 5, kPlaneElevationSpread), -1);
    EXPECT_EQ(grid.at(200, 200, kPlaneMeanElevation), -1);
    // The outermost rows and columns get 0 whatever the terrain, and keep their spread.
    EXPECT_EQ(grid.at(1, 1, kPlaneMeanElevation), 0);
    EXPECT_EQ(grid.at(1, 1, kPlaneElevationSpread), 7);
    // One point on each outer line: the last column, the last row, the first column and the first
    // row.
    for (const auto& [x, y] : {std::pair{301, 100}, {100, 225}, {1, 50}, {50, 1}}) {
        EXPECT_EQ(grid.at(x, y, kPlaneMeanElevation), 0) << x << "," << y;
    }

    ModelGrid written;
    // The file written by the build must load to the same values held in memory.
    ASSERT_TRUE(loadGridTable(folder_ / "RUC20.bin", written).ok());
    EXPECT_EQ(written.values(), grid.values());
}

TEST_F(GridBuilderTest, MissingOrShortInputsNameTheFile) {
    const struct {
        const char* name;
        std::function<void()> spoil;
        const char* file;
    } cases[] = {
        {"short table", [&] { folder_.write("20kmtopo.txt", "     1.0     2.0\n"); },
         "20kmtopo.txt"},
        {"missing tile", [&] { std::filesystem::remove_all(folder_ / "w100n40"); }, "w100n40.dem"},
        {"tile of the wrong size", [&] { folder_.write("w140n40/w140n40.dem", "abc"); },
         "w140n40.dem"},
    };
    for (const auto& c : cases) {
        // SetUp runs again so that each case spoils only one input of a fresh set. Each failure
        // must name the file and leave no RUC20.bin behind.
        SetUp();
        c.spoil();
        ModelGrid grid;
        NullProgress progress;
        const Status status = buildGridTable(folder_.path(), grid, progress);
        EXPECT_FALSE(status.ok()) << c.name;
        EXPECT_NE(status.message().find(c.file), std::string::npos) << status.message();
        EXPECT_FALSE(std::filesystem::exists(folder_ / "RUC20.bin")) << c.name;
    }
}

TEST_F(GridBuilderTest, ElevationFilesOfABlock) {
    ModelGrid grid;
    NullProgress progress;
    ASSERT_TRUE(buildGridTable(folder_.path(), grid, progress).ok());

    std::vector<std::string> written;
    // The block covers points 2 to 4 in X on row 3, so each file ends with one line of three
    // values with the land cell (3, 3) in the middle.
    ASSERT_TRUE(writeElevationFiles(folder_.path(), grid, {2, 4, 3, 3}, written).ok());
    EXPECT_EQ(written, (std::vector<std::string>{"Ruc_Elevations_2_4_3_3.txt",
                                                 "Ruc_ElevationsStdDev_2_4_3_3.txt",
                                                 "Ruc_Model-Gtopo30_2_4_3_3.txt"}));

    const auto mean = readTextLines(folder_ / "Ruc_Elevations_2_4_3_3.txt");
    ASSERT_TRUE(mean.has_value());
    ASSERT_EQ(mean->size(), 5u);
    EXPECT_TRUE((*mean)[0].starts_with("----"));
    EXPECT_TRUE((*mean)[1].starts_with("Average GTOPO30 Elevation [ft]    -hrFcst "));
    EXPECT_EQ((*mean)[3], "Anal: -Z    Fcst: -hr");
    EXPECT_EQ((*mean)[4], "-1 820 -1");
    const auto spread = readTextLines(folder_ / "Ruc_ElevationsStdDev_2_4_3_3.txt");
    ASSERT_TRUE(spread.has_value());
    EXPECT_EQ(spread->back(), "-1 367 -1");
    const auto difference = readTextLines(folder_ / "Ruc_Model-Gtopo30_2_4_3_3.txt");
    ASSERT_TRUE(difference.has_value());
    // Model terrain 0 less the mean 820 gives -820, and 0 less the ocean value -1 gives 1.
    EXPECT_EQ(difference->back(), "1 -820 1");

    // This block's first pair runs from 5 down to 4; it is refused as Invalid and writes no file.
    const Status outside = writeElevationFiles(folder_.path(), grid, {5, 4, 2, 224}, written);
    EXPECT_EQ(outside.kind(), StatusKind::Invalid);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Ruc_Elevations_5_4_2_224.txt"));
}

TEST(GridBuilder, BlockBoundsLieInTheirRange) {
    const struct {
        const char* answer;
        int low;
        int high;
        std::optional<int> bound;
    } cases[] = {
        {"2", 1, 301, 2},
        {"301", 1, 301, 301},
        {"0", 1, 301, std::nullopt},
        {"302", 1, 301, std::nullopt},
        {"4", 5, 301, std::nullopt},
        {"abc", 1, 225, std::nullopt},
        {"7.9", 1, 225, 7},
    };
    for (const auto& c : cases) {
        // The answer is checked against an inclusive range; 7.9 is cut to 7, and text that is out
        // of range or not a number gets the same range message.
        const Result<int> bound = readBlockBound(c.answer, c.low, c.high);
        ASSERT_EQ(bound.ok(), c.bound.has_value()) << c.answer;
        if (c.bound) {
            EXPECT_EQ(*bound, *c.bound) << c.answer;
        } else {
            EXPECT_EQ(bound.status().message(), "The value must be between " +
                                                    std::to_string(c.low) + " and " +
                                                    std::to_string(c.high) + ".")
                << c.answer;
        }
    }
}

}  // namespace
}  // namespace glidara
