/*
 * Tests the grid table file, which holds a ten-character text header followed by a zlib stream of
 * grid.toBytes(). writeGridTable and encodeGridTable produce that file, and loadGridTable reads it
 * back into a grid the caller supplies. A grid of pseudo-random values, built cell by cell, checks
 * that a round trip keeps every float bit for bit and that byte offsets follow plane, row and
 * column. Damaged files and out-of-range values must be refused with the file's name in the
 * message and without touching the target grid. A write stopped by a file size limit must leave
 * the earlier file as it was, and the delivered table is checked at its corners.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "FileSizeLimit.h"
#include "TempFolder.h"
#include "common/Zlib.h"
#include "maps/ModelGrid.h"

namespace glidara {
namespace {

// Fills every cell through at(), whose indices run from 1. The sequence is stepped once per cell,
// so neighbouring values differ in most bits.
ModelGrid patternedGrid() {
    ModelGrid grid;
    std::uint32_t bits = 0x3f800001u;
    for (int plane = 1; plane <= kGridPlanes; ++plane) {
        for (int y = 1; y <= kGridRows; ++y) {
            for (int x = 1; x <= kGridColumns; ++x) {
                bits = bits * 1664525u + 1013904223u;
                // Keep the pattern away from NaNs so that comparing values compares bits.
                grid.at(x, y, plane) = std::bit_cast<float>(bits & 0xbf7fffffu);
            }
        }
    }
    return grid;
}

TEST(ModelGrid, TableRoundTripIsBitForBit) {
    test::TempFolder folder;
    const ModelGrid grid = patternedGrid();
    ASSERT_TRUE(writeGridTable(folder / "RUC20.bin", grid).ok());

    const std::string file = folder.read("RUC20.bin");
    // The header here is the text 1354500 padded with spaces to ten characters, and the stream
    // after those ten characters must inflate to exactly grid.toBytes().
    EXPECT_EQ(file.substr(0, 10), "1354500   ");
    const auto data = Zlib::uncompress(std::string_view(file).substr(10), kGridByteCount);
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(*data, grid.toBytes());

    ModelGrid loaded;
    ASSERT_TRUE(loadGridTable(folder / "RUC20.bin", loaded).ok());
    // Values are compared as bit patterns rather than as floats, so a sign flip on zero would also
    // fail; the failing index is printed.
    for (std::size_t i = 0; i < kGridValueCount; ++i) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(loaded.values()[i]),
                  std::bit_cast<std::uint32_t>(grid.values()[i]))
            << i;
    }
    // Value n of the file starts at byte 4 (n - 1): plane 2, row 3, column 4 is value
    // 67725 + 2 * 301 + 4.
    float value;
    const std::string bytes = grid.toBytes();
    // The offset is 4 × (67725 + 602 + 3) = 4 × 68330 = 273320. One whole plane of 67725 values
    // and two rows of 301 come before column 4, whose zero-based place in its row is 3.
    std::memcpy(&value, bytes.data() + 4 * (67725 + 2 * 301 + 3), 4);
    EXPECT_EQ(value, grid.at(4, 3, 2));
}

TEST(ModelGrid, DamagedTablesAreRefusedAndLeaveTheGrid) {
    test::TempFolder folder;
    // A valid encoding whose bytes after the ten-character header are reused under a wrong header,
    // or cut in half.
    const std::string good = encodeGridTable(patternedGrid()).value();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short", "1354"},
        {"bigger", "99999999  " + good.substr(10)},
        {"smaller", "1000      " + good.substr(10)},
        {"truncated", good.substr(0, good.size() / 2)},
        {"garbage", "1354500   not a zlib stream"},
    };
    // Each case loads into a fresh grid holding a marker at (1, 1, 1); the marker surviving shows
    // that a refused load writes nothing into its target.
    for (const auto& c : cases) {
        folder.write("RUC20.bin", c.bytes);
        ModelGrid grid;
        grid.at(1, 1, 1) = 42;
        const Status status = loadGridTable(folder / "RUC20.bin", grid);
        EXPECT_FALSE(status.ok()) << c.name;
        EXPECT_NE(status.message().find("RUC20.bin"), std::string::npos) << c.name;
        EXPECT_EQ(grid.at(1, 1, 1), 42) << c.name;
    }
    ModelGrid grid;
    // A file that does not exist is refused too.
    EXPECT_FALSE(loadGridTable(folder / "missing.bin", grid).ok());
}

TEST(ModelGrid, ImpossibleValuesAreRefusedNamingTheFile) {
    test::TempFolder folder;
    // The position planes hold radians, so 1.6 and -2.0 lie beyond ±π/2 (about 1.5708) and 3.2
    // beyond π (about 3.1416). Infinity is reported with the same words as NaN.
    const struct {
        const char* name;
        int x, y, plane;
        float value;
        const char* said;
    } cases[] = {
        {"latitude", 3, 4, kPlaneLatitude, 1.6f, "a latitude beyond 90 degrees"},
        {"south", 301, 225, kPlaneLatitude, -2.0f, "a latitude beyond 90 degrees"},
        {"longitude", 1, 1, kPlaneLongitude, 3.2f, "a longitude beyond 180 degrees"},
        {"nan", 7, 8, kPlaneLongitude, std::nanf(""), "not a number"},
        {"infinite terrain", 7, 8, kPlaneMeanElevation, INFINITY, "not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelGrid bad = patternedGrid();
        bad.at(c.x, c.y, c.plane) = c.value;
        // Encoding accepts the impossible value, so only loading is checked: it must report
        // Corrupt, name the file and say what was wrong.
        folder.write("RUC20.bin", encodeGridTable(bad).value());
        ModelGrid grid;
        grid.at(1, 1, 1) = 0.5f;
        const Status status = loadGridTable(folder / "RUC20.bin", grid);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.kind(), StatusKind::Corrupt);
        EXPECT_NE(status.message().find("RUC20.bin"), std::string::npos);
        EXPECT_NE(status.message().find(c.said), std::string::npos) << status.message();
        EXPECT_EQ(grid.at(1, 1, 1), 0.5f);
    }
}

TEST(ModelGrid, AWriteThatFailsHalfwayLeavesTheTableBefore) {
    test::TempFolder folder;
    ASSERT_TRUE(writeGridTable(folder / "RUC20.bin", patternedGrid()).ok());
    const std::string before = folder.read("RUC20.bin");
    ModelGrid other = patternedGrid();
    other.at(1, 1, 1) = 0.25f;
    {
        // The limit lasts only for this block, so the read below is not held to it. Writing the
        // changed grid must fail under the limit, and the earlier file must still read back byte
        // for byte.
        test::FileSizeLimit full(4096);
        EXPECT_FALSE(writeGridTable(folder / "RUC20.bin", other).ok());
    }
    EXPECT_EQ(folder.read("RUC20.bin"), before);
}

TEST(ModelGrid, DeliveredTableHoldsTheModelGrid) {
    ModelGrid grid;
    const Status status =
        loadGridTable(std::filesystem::path(GLIDARA_DATA_DIR) / "RUC20.bin", grid);
    ASSERT_TRUE(status.ok()) << status.message();
    // Converts a cell of a position plane from radians to degrees.
    const auto degrees = [&](int x, int y, int plane) {
        return grid.at(x, y, plane) * 180.0 / std::numbers::pi;
    };
    const struct {
        int x, y;
        double lat, lon;
    } points[] = {{1, 1, 16.281, -126.138}, {301, 225, 55.481, -57.38}};
    for (const auto& p : points) {
        EXPECT_NEAR(degrees(p.x, p.y, kPlaneLatitude), p.lat, 0.001) << p.x;
        EXPECT_NEAR(degrees(p.x, p.y, kPlaneLongitude), p.lon, 0.001) << p.x;
    }
    // X runs west to east and Y south to north.
    EXPECT_LT(degrees(1, 100, kPlaneLongitude), degrees(2, 100, kPlaneLongitude));
    EXPECT_LT(degrees(151, 1, kPlaneLatitude), degrees(151, 2, kPlaneLatitude));
    // No terrain is known for the delivered table.
    EXPECT_EQ(grid.at(100, 100, kPlaneModelTerrain), 0);
    EXPECT_EQ(grid.at(100, 100, kPlaneMeanElevation), -1);
    EXPECT_EQ(grid.at(100, 100, kPlaneElevationSpread), -1);
}

}  // namespace
}  // namespace glidara
