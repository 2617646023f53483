#include <gtest/gtest.h>

#include "common/TextFile.h"
#include "display/ColorScale.h"
#include "display/ScaleTable.h"

namespace glidara {
namespace {

// The delivered defaults: every row complete, pointers rising, and every hue walk taking the
// short way round (at most two edges of the colour wheel) except the full wheel of wind
// direction.
TEST(DeliveredDefaultScales, AreCompleteAndWalkTheShortWay) {
    const auto lines =
        readTextLines(std::filesystem::path(GLIDARA_DATA_DIR) / "default scales.sca");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 15u);
    for (std::size_t p = 1; p <= 15; ++p) {
        const ScaleTable::Row row = splitScaleLine((*lines)[p - 1]);
        const ScaleDefinition definition{{row[5], row[7], row[9]}, {row[6], row[8]}, {}};
        ColorScale scale;
        scale.resolve(definition, 0, 1);
        EXPECT_LT(scale.min(), scale.mid()) << p;
        EXPECT_LT(scale.mid(), scale.max()) << p;
        for (int s = 0; s < 2; ++s) {
            EXPECT_TRUE(row[6 + 2 * s] == "Linear" || row[6 + 2 * s] == "CW" ||
                        row[6 + 2 * s] == "CCW")
                << p;
            const int limit = p == 7 ? 765 : 510;
            EXPECT_LE(scale.hueTable(s).last, limit) << "parameter " << p << " segment " << s;
        }
        for (int d = 1; d <= 3; ++d) {
            EXPECT_FALSE(row[static_cast<std::size_t>(d)].empty()) << p;
        }
    }
}

}  // namespace
}  // namespace glidara
