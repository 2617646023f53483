#include "common/Zlib.h"

#include <gtest/gtest.h>

namespace glidara {
namespace {

TEST(Zlib, RoundTripsAndRefusesDamage) {
    std::string data;
    for (int i = 0; i < 5000; ++i) {
        data += static_cast<char>(i * 7 % 251);
    }
    const std::string packed = Zlib::compress(data);
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);  // a zlib header, not raw deflate
    EXPECT_EQ(Zlib::uncompress(packed, data.size()), data);
    EXPECT_EQ(Zlib::uncompress(packed, data.size() + 100), data);

    EXPECT_FALSE(Zlib::uncompress(packed, data.size() - 1));            // would expand too far
    EXPECT_FALSE(Zlib::uncompress(packed.substr(0, 20), data.size()));  // truncated
    std::string damaged = packed;
    damaged[damaged.size() / 2] ^= 0x55;
    EXPECT_FALSE(Zlib::uncompress(damaged, data.size()));
    EXPECT_FALSE(Zlib::uncompress("", 10));
    EXPECT_EQ(Zlib::uncompress(Zlib::compress(""), 0), "");
}

}  // namespace
}  // namespace glidara
