#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "TempFolder.h"
#include "common/Zlib.h"
#include "maps/ModelGrid.h"

namespace glidara {
namespace {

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
    EXPECT_EQ(file.substr(0, 10), "1354500   ");
    const auto data = Zlib::uncompress(std::string_view(file).substr(10), kGridByteCount);
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(*data, grid.toBytes());

    ModelGrid loaded;
    ASSERT_TRUE(loadGridTable(folder / "RUC20.bin", loaded).ok());
    for (std::size_t i = 0; i < kGridValueCount; ++i) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(loaded.values()[i]),
                  std::bit_cast<std::uint32_t>(grid.values()[i]))
            << i;
    }
    // Value n of the file starts at byte 4 (n - 1): plane 2, row 3, column 4 is value
    // 67725 + 2 * 301 + 4.
    float value;
    const std::string bytes = grid.toBytes();
    std::memcpy(&value, bytes.data() + 4 * (67725 + 2 * 301 + 3), 4);
    EXPECT_EQ(value, grid.at(4, 3, 2));
}

TEST(ModelGrid, DamagedTablesAreRefusedAndLeaveTheGrid) {
    test::TempFolder folder;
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
    EXPECT_FALSE(loadGridTable(folder / "missing.bin", grid).ok());
}

TEST(ModelGrid, DeliveredTableHoldsTheModelGrid) {
    ModelGrid grid;
    const Status status =
        loadGridTable(std::filesystem::path(GLIDARA_DATA_DIR) / "RUC20.bin", grid);
    ASSERT_TRUE(status.ok()) << status.message();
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
