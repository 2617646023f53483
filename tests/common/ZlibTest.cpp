/*
 * Tests Zlib::compress and Zlib::uncompress. A round trip must give the data back. Any stream that
 * is truncated, damaged, empty or would inflate past the given capacity is refused as Corrupt.
 * Compressing with an output limit that is too small fails as an IoError.
 */
#include "common/Zlib.h"

#include <gtest/gtest.h>

namespace glidara {
namespace {

TEST(Zlib, RoundTripsAndRefusesDamage) {
    std::string data;
    // 5000 bytes repeating with period 251 compress well and are not all the same.
    for (int i = 0; i < 5000; ++i) {
        data += static_cast<char>(i * 7 % 251);
    }
    const std::string packed = Zlib::compress(data).value();
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);  // a zlib header, not raw deflate
    EXPECT_EQ(Zlib::uncompress(packed, data.size()).value(), data);
    // Capacity is an upper bound, so a larger one still returns exactly the original data.
    EXPECT_EQ(Zlib::uncompress(packed, data.size() + 100).value(), data);

    std::string damaged = packed;
    // Flipping bits in the middle must be caught, not returned as wrong data.
    damaged[damaged.size() / 2] ^= 0x55;
    const struct {
        const char* name;
        std::string stream;
        std::size_t capacity;
    } refused[] = {
        {"would expand too far", packed, data.size() - 1},
        {"truncated", packed.substr(0, 20), data.size()},
        {"damaged", damaged, data.size()},
        {"empty", "", 10},
    };
    for (const auto& c : refused) {
        const Result<std::string> out = Zlib::uncompress(c.stream, c.capacity);
        ASSERT_FALSE(out.ok()) << c.name;
        EXPECT_EQ(out.status().kind(), StatusKind::Corrupt) << c.name;
    }
    // Empty input compresses to a valid stream that inflates to nothing with a capacity of 0.
    EXPECT_EQ(Zlib::uncompress(Zlib::compress("").value(), 0).value(), "");
}

TEST(Zlib, CompressionThatDoesNotFitItsLimitFails) {
    std::string noise;
    std::uint32_t seed = 7;
    for (int i = 0; i < 4000; ++i) {
        // Linear congruential steps; the top byte of each state gives noise that hardly
        // compresses, so the packed size sits near the input size.
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>(seed >> 24);
    }
    const std::size_t packed = Zlib::compress(noise).value().size();
    // The second argument caps the output size: exactly the unlimited output length fits, one byte
    // less must fail.
    EXPECT_TRUE(Zlib::compress(noise, packed).ok());
    const Result<std::string> tooShort = Zlib::compress(noise, packed - 1);
    ASSERT_FALSE(tooShort.ok());
    EXPECT_EQ(tooShort.status().kind(), StatusKind::IoError);
    EXPECT_NE(tooShort.status().message().find("longer than"), std::string::npos);
}

}  // namespace
}  // namespace glidara
