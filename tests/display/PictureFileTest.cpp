/*
 * Checks that readPictureFile turns PNG, BMP and JPEG files into an RgbPicture of three bytes a
 * pixel. It also checks that the reader refuses a file that is missing, cut short, malformed, or
 * whose header announces too many pixels, and that each refusal names the file in its message and
 * leaves the picture empty. Test pictures are saved with QImage into a TempFolder and then altered
 * byte by byte, and imageOf turns a read picture back into a QImage for comparison.
 */
#include "display/qt/PictureFile.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "maps/NewMap.h"

namespace glidara {
namespace {

TEST(PictureFile, ReadsPngJpegAndBmpAsRgb) {
    test::TempFolder dir;
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixelColor(29, 19, QColor(200, 100, 50));
    for (const char* name : {"chart.png", "chart.bmp", "chart.jpg"}) {
        ASSERT_TRUE(image.save(QString::fromStdString((dir / name).string()))) << name;
        RgbPicture picture;
        const Status read = readPictureFile(dir / name, picture);
        ASSERT_TRUE(read.ok()) << read.message();
        EXPECT_EQ(picture.width, 30) << name;
        EXPECT_EQ(picture.height, 20) << name;
        // Three bytes a pixel with no row padding: 30 x 20 x 3 = 1800.
        EXPECT_EQ(picture.bytes.size(), 30u * 20 * 3) << name;
        if (std::string(name) != "chart.jpg") {  // JPEG is lossy
            // Index 2 is blue and index 0 is red, so the fill's blue 30 and the corner's red 200
            // show that the bytes run red, green, blue.
            EXPECT_EQ(picture.pixel(0, 0)[2], 30) << name;
            EXPECT_EQ(picture.pixel(29, 19)[0], 200) << name;
        }
    }
    RgbPicture picture;
    ASSERT_TRUE(readPictureFile(dir / "chart.png", picture).ok());
    EXPECT_EQ(imageOf(picture).pixelColor(29, 19), QColor(200, 100, 50));
}

TEST(PictureFile, RefusesAnOversizedPictureFromItsHeader) {
    test::TempFolder dir;
    // A bitmap header announcing 20000 x 10 pixels, with no pixels behind it.
    std::string bmp = encodeBmp(RgbPicture(1, 1)).substr(0, 54);
    // The first 54 bytes are the 14-byte file header and the 40-byte info header. Offsets 18 and
    // 22 hold the little-endian width and height, so 20000 is written low byte first, then high
    // byte.
    bmp[18] = static_cast<char>(20000 & 0xFF);
    bmp[19] = static_cast<char>(20000 >> 8);
    bmp[22] = 10;
    dir.write("huge.bmp", bmp);
    RgbPicture picture;
    const Status read = readPictureFile(dir / "huge.bmp", picture);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.message().find("\"huge.bmp\""), std::string::npos) << read.message();
    EXPECT_NE(read.message().find("too large"), std::string::npos) << read.message();
    EXPECT_TRUE(picture.empty());

    // A missing file is refused too, with its name in quotes, through the same picture object.
    const Status missing = readPictureFile(dir / "none.png", picture);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("\"none.png\""), std::string::npos);
}

TEST(PictureFile, RefusesADamagedPictureAndOneOfTooManyPixels) {
    test::TempFolder dir;
    QImage image(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixelColor(x, y, QColor(x % 256, y % 256, (x * y) % 256));
        }
    }
    for (const char* name : {"cut.bmp", "cut.png", "cut.jpg"}) {
        ASSERT_TRUE(image.save(QString::fromStdString((dir / name).string())));
        const std::string bytes = dir.read(name);
        // Keeps only the first half of each saved file.
        dir.write(name, bytes.substr(0, bytes.size() / 2));
    }
    // Run-length data that is no run-length data.
    std::string rle = encodeBmp(RgbPicture(16, 16)).substr(0, 54);
    rle[28] = 8;                             // 8 bits a pixel
    rle[30] = 1;                             // RLE8
    rle[10] = static_cast<char>(54 + 1024);  // pixels after the palette
    rle += std::string(1024, '\0') + std::string(40, '\x00') + "\x00\x02\xff\xff\x00\x02";
    dir.write("garbage.bmp", rle);
    // A bitmap of the oldest kind (a 12-byte header) that declares 3855 x 8207 pixels and
    // holds none.
    dir.write("old.bmp", std::string("BM\x21\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0", 18) +
                             std::string("\x0f\x0f\x0f\x20\x01\0\x18\0", 8) + "\x10\x20");
    // A small JPEG that declares 16384 x 16384 pixels.
    ASSERT_TRUE(image.save(QString::fromStdString((dir / "huge.jpg").string())));
    std::string jpeg = dir.read("huge.jpg");
    // 0xFF 0xC0 starts the baseline frame header. After its two length bytes and one precision
    // byte come the big-endian height at offsets 5 and 6 and the width at 7 and 8, so 0x40 0x00
    // gives 16384 for each.
    const std::size_t frame = jpeg.find("\xff\xc0");
    ASSERT_NE(frame, std::string::npos);
    jpeg[frame + 5] = jpeg[frame + 7] = '\x40';
    jpeg[frame + 6] = jpeg[frame + 8] = '\x00';
    // The file is also cut to 600 bytes, so it keeps the altered frame header but little of what
    // follows.
    dir.write("huge.jpg", jpeg.substr(0, 600));

    for (const char* name :
         {"cut.bmp", "cut.png", "cut.jpg", "garbage.bmp", "old.bmp", "huge.jpg"}) {
        RgbPicture picture;
        const Status read = readPictureFile(dir / name, picture);
        EXPECT_FALSE(read.ok()) << name;
        // Every message names its file, and every failure leaves the picture empty.
        EXPECT_NE(read.message().find(name), std::string::npos) << read.message();
        EXPECT_TRUE(picture.empty()) << name;
    }
}

}  // namespace
}  // namespace glidara
