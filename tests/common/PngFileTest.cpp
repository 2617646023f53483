/*
 * Checks that encodePng lays out a PNG byte by byte: the signature, an IHDR chunk with the
 * picture's size, one IDAT chunk whose zlib stream holds every row behind a filter byte of 0, and
 * the closing IEND chunk. A picture with no bytes, or with fewer bytes than its size needs, must
 * be refused.
 */
#include <gtest/gtest.h>

#include "common/PngFile.h"
#include "common/Zlib.h"

namespace glidara {
namespace {

// Reads four bytes from the given offset, most significant first, as PNG lengths and CRCs are
// stored; the caller keeps at + 4 within the string.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

// A 2 x 3 picture holds 18 bytes, filled with i * 11 so that every byte differs and none passes
// 187.
TEST(PngFile, APictureIsWrittenAsItsRowsInOneStream) {
    RgbPicture picture(2, 3);
    for (std::size_t i = 0; i < picture.bytes.size(); ++i) {
        picture.bytes[i] = static_cast<std::uint8_t>(i * 11);
    }
    const Result<std::string> png = encodePng(picture);
    ASSERT_TRUE(png.ok());
    const std::string& bytes = *png;
    // The fixed eight-byte PNG signature comes first, so the IHDR length starts at offset 8.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // IHDR: 13 bytes of width, height, depth 8, colour type 2 (RGB), then its CRC.
    EXPECT_EQ(bigEndian(bytes, 8), 13U);
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(bigEndian(bytes, 16), 2U);
    EXPECT_EQ(bigEndian(bytes, 20), 3U);
    EXPECT_EQ(bytes.substr(24, 5), std::string("\x08\x02\x00\x00\x00", 5));
    // The CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and sits right
    // after them at 29.
    EXPECT_EQ(bigEndian(bytes, 29), Zlib::crc32(bytes.substr(12, 17)));
    // IDAT: each row after its filter byte 0.
    const std::uint32_t length = bigEndian(bytes, 33);
    EXPECT_EQ(bytes.substr(37, 4), "IDAT");
    // Three rows of one filter byte and 6 pixel bytes inflate to 21 bytes, well under the capacity
    // of 1000.
    const Result<std::string> rows = Zlib::uncompress(bytes.substr(41, length), 1000);
    ASSERT_TRUE(rows.ok());
    std::string expected;
    for (int y = 0; y < 3; ++y) {
        expected += '\0';
        expected.append(reinterpret_cast<const char*>(picture.pixel(0, y)), 6);
    }
    EXPECT_EQ(*rows, expected);
    // The IDAT data starts at 41, so its CRC follows at 41 + length and covers the type plus the
    // data.
    EXPECT_EQ(bigEndian(bytes, 41 + length), Zlib::crc32(bytes.substr(37, 4 + length)));
    // The end, with the CRC every PNG file ends in.
    EXPECT_EQ(bytes.substr(45 + length), std::string("\x00\x00\x00\x00IEND\xAE\x42\x60\x82", 12));
}

TEST(PngFile, AnEmptyPictureIsRefused) {
    EXPECT_FALSE(encodePng(RgbPicture()).ok());
    RgbPicture cut(4, 4);
    cut.bytes.pop_back();
    // One byte short of 4 * 4 * 3 is refused as well, not just a picture with no bytes.
    EXPECT_FALSE(encodePng(cut).ok());
}

}  // namespace
}  // namespace glidara
