#include "display/qt/QImageCanvas.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace glidara {
namespace {

QImage plainPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(240, 236, 226));
    return picture;
}

TEST(QImageCanvas, DrawsAndRestoresThePicture) {
    QImageCanvas canvas;
    canvas.setPicture(plainPicture(200, 100));
    EXPECT_EQ(canvas.width(), 200);
    EXPECT_EQ(canvas.height(), 100);

    canvas.fillCircle(50, 50, 20, Rgb{255, 0, 0}, Rgb{255, 0, 0});
    canvas.fillRect(150, 0, 200, 10, Rgb{255, 255, 255});
    EXPECT_EQ(canvas.pixel(50, 50), (Rgb{255, 0, 0}));
    EXPECT_EQ(canvas.pixel(199, 5), (Rgb{255, 255, 255}));
    EXPECT_EQ(canvas.pixel(100, 50), (Rgb{240, 236, 226}));

    canvas.restorePicture();
    EXPECT_EQ(canvas.pixel(50, 50), (Rgb{240, 236, 226}));
    EXPECT_EQ(canvas.pixel(-1, 5), (Rgb{}));
}

TEST(QImageCanvas, TextIsMeasuredAndPlacedByItsTopLeftCorner) {
    QImageCanvas canvas;
    canvas.setPicture(plainPicture(200, 100));
    canvas.setFont(FontSpec{"arial", 10, true});
    const TextExtent wide = canvas.measureText("8888");
    const TextExtent narrow = canvas.measureText("8");
    EXPECT_GT(wide.width, 3 * narrow.width);
    EXPECT_GT(wide.height, 8);
    EXPECT_LT(wide.height, 30);

    canvas.drawText(10, 10, "8888", Rgb{0, 0, 0});
    bool inked = false;
    for (int y = 10; y < 10 + static_cast<int>(wide.height); ++y) {
        for (int x = 10; x < 10 + static_cast<int>(wide.width); ++x) {
            inked = inked || canvas.pixel(x, y).red < 128;
        }
    }
    EXPECT_TRUE(inked);
    EXPECT_EQ(canvas.pixel(5, 5), (Rgb{240, 236, 226}));
}

TEST(QImageCanvas, OverlayIsShownButNotPaintedIntoThePicture) {
    test::TempFolder dir;
    QImageCanvas canvas;
    canvas.setPicture(plainPicture(100, 100));
    canvas.overlayLine(0, 50, 100, 50, Rgb{0, 0, 255}, 3);
    EXPECT_EQ(canvas.pixel(50, 50), (Rgb{240, 236, 226}));
    EXPECT_EQ(canvas.composed().pixelColor(50, 50), QColor(0, 0, 255));

    ASSERT_TRUE(canvas.saveBmp(dir / "Print.bmp").ok());
    QImageCanvas reloaded;
    ASSERT_TRUE(reloaded.loadPicture(dir / "Print.bmp").ok());
    EXPECT_EQ(reloaded.pixel(50, 50), (Rgb{240, 236, 226}));
    EXPECT_FALSE(reloaded.loadPicture(dir / "missing.bmp").ok());
    EXPECT_EQ(reloaded.width(), 100);
}

}  // namespace
}  // namespace glidara
