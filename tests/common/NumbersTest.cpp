/*
 * Checks readNumber, which reads the longest decimal prefix after leading blanks and gives 0 when
 * there is none, and the rounding to 16- and 32-bit integers, which sends halves to the even
 * neighbour, clamps to the type's range and maps NaN to zero.
 */
#include "common/Numbers.h"
#include "common/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace glidara {
namespace {

TEST(ReadNumber, ReadsTheLongestDecimalPrefix) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"18", 18},     {" 18   ' 0 to 23 zulu", 18},
        {"\t7", 7},     {"-5", -5},
        {"+3", 3},      {"2.5", 2.5},
        {".5x", 0.5},   {"5.", 5},
        {"12abc", 12},  {"1E3", 1000},
        {"1E", 1},      {"1e+", 1},
        {"2e-2", 0.02}, {"", 0},
        {"abc", 0},     {"-", 0},
        {".", 0},       {"- 5", 0},
        {"7 8", 7},
    };
    // A sign must touch the digits, so "- 5" reads 0, and an exponent with no digits is ignored,
    // so "1E" and "1e+" read 1.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(readNumber(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(ReadNumber, HugeExponentsDoNotFail) {
    EXPECT_TRUE(std::isinf(readNumber("1e999")));
    EXPECT_EQ(readNumber("1e-999"), 0.0);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    const struct {
        double value;
        int expected;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0},
                 {1.5, 2}, {2.4, 2}, {2.6, 3},   {-0.4, 0},  {7, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(roundToInt16(c.value), c.expected) << c.value;
        EXPECT_EQ(roundToInt32(c.value), c.expected) << c.value;
    }
}

TEST(Rounding, SaturatesOutsideTheTypeAndMapsNanToZero) {
    // 40000 lies past the 16-bit range and clamps to 32767; an infinity clamps the same way in 32
    // bits.
    EXPECT_EQ(roundToInt16(40000), 32767);
    EXPECT_EQ(roundToInt16(-40000), -32768);
    EXPECT_EQ(roundToInt32(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(roundToInt16(std::nan("")), 0);
    EXPECT_EQ(roundToInt32(-std::numeric_limits<double>::infinity()),
              std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace glidara

TEST(SplitOn, KeepsEveryPartBetweenSeparators) {
    const struct {
        const char* text;
        std::vector<std::string> parts;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a,b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {",a,", {"", "a", ""}},
    };
    // An empty text gives one empty part, and in each case n separators give n+1 parts.
    for (const auto& c : cases) {
        EXPECT_EQ(glidara::splitOn(c.text, ','), c.parts) << c.text;
    }
}
