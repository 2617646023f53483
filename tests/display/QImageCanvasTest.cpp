/*
 * Checks QImageCanvas, which holds a base picture, draws filled circles, rectangles and text into
 * it, and can restore the base. Its pixels are compared with what QPainter's raster engine draws
 * for the same shapes without antialiasing. A circle, a text or a whole plot drawn in several
 * bands must therefore match the one-pass result exactly. A translucent layer, opened by
 * beginLayer and closed by endLayer, must come out as its drawing laid at the given opacity over
 * what was beneath. An overlay line shows in composed() but not in the picture's pixels or in a
 * saved bitmap.
 */
#include "display/qt/QImageCanvas.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "TempFolder.h"

namespace glidara {
namespace {

// An opaque RGB32 picture of one light colour, so every drawn pixel stands out against it.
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

    // The fill and the outline are the same red, so the centre pixel must read red.
    canvas.fillCircle(50, 50, 20, Rgb{255, 0, 0}, Rgb{255, 0, 0});
    canvas.fillRect(150, 0, 200, 10, Rgb{255, 255, 255});
    EXPECT_EQ(canvas.pixel(50, 50), (Rgb{255, 0, 0}));
    EXPECT_EQ(canvas.pixel(199, 5), (Rgb{255, 255, 255}));
    EXPECT_EQ(canvas.pixel(100, 50), (Rgb{240, 236, 226}));

    // restorePicture brings back the picture set earlier and wipes both shapes.
    canvas.restorePicture();
    EXPECT_EQ(canvas.pixel(50, 50), (Rgb{240, 236, 226}));
    // A pixel outside the picture reads as a default Rgb.
    EXPECT_EQ(canvas.pixel(-1, 5), (Rgb{}));
}

TEST(QImageCanvas, TextIsMeasuredAndPlacedByItsTopLeftCorner) {
    QImageCanvas canvas;
    canvas.setPicture(plainPicture(200, 100));
    canvas.setFont(FontSpec{"arial", 10, true});
    // Bold 10-point digits: four of them must be wider than three single ones, and the height must
    // be that of a plausible text line.
    const TextExtent wide = canvas.measureText("8888");
    const TextExtent narrow = canvas.measureText("8");
    EXPECT_GT(wide.width, 3 * narrow.width);
    EXPECT_GT(wide.height, 8);
    EXPECT_LT(wide.height, 30);

    canvas.drawText(10, 10, "8888", Rgb{0, 0, 0});
    bool inked = false;
    // Scans the box the text was measured to take from its top-left corner at (10, 10); any pixel
    // with red under 128 counts as ink.
    for (int y = 10; y < 10 + static_cast<int>(wide.height); ++y) {
        for (int x = 10; x < 10 + static_cast<int>(wide.width); ++x) {
            inked = inked || canvas.pixel(x, y).red < 128;
        }
    }
    EXPECT_TRUE(inked);
    // (5, 5) lies above and to the left of that corner, so the text does not reach up past the
    // given y.
    EXPECT_EQ(canvas.pixel(5, 5), (Rgb{240, 236, 226}));
}

// A circle is set from a mask of its diameter: the pixels are those the raster engine's own
// whole-pixel drawEllipse sets, at every size and at the picture's edges too.
TEST(QImageCanvas, CirclesAreThoseOfTheRasterEngine) {
    QImageCanvas canvas;
    canvas.setPicture(plainPicture(120, 90));
    QImage expected = plainPicture(120, 90);
    QPainter painter(&expected);
    // The reference is drawn without antialiasing, to match whole-pixel circles.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const Rgb fill{200, 30, 60};
    const Rgb outline{10, 20, 250};
    // Radii run from under a pixel to 31, and some circles are centred off the picture or cross
    // its edges.
    for (const auto& [x, y, radius] : {std::tuple{60.0, 45.0, 0.4},
                                       {60.3, 45.6, 1.0},
                                       {10.5, 12.2, 3.7},
                                       {33.0, 70.0, 8.5},
                                       {-3.0, 40.0, 9.0},
                                       {118.0, 88.0, 12.0},
                                       {60.0, -5.0, 20.2},
                                       {90.7, 30.1, 31.0}}) {
        canvas.fillCircle(x, y, radius, fill, outline);
        painter.setPen(QPen(QColor(outline.red, outline.green, outline.blue), 1));
        painter.setBrush(QColor(fill.red, fill.green, fill.blue));
        // The reference rectangle has its corner at the rounded centre minus the radius and a side
        // of max(1, round(2r)). Radius 0.4 at (60, 45) gives a 1-pixel circle at (60, 45); radius
        // 3.7 at (10.5, 12.2) gives corner (7, 9) and side 7.
        const int diameter = std::max(1, static_cast<int>(std::lround(2 * radius)));
        painter.drawEllipse(QRect(static_cast<int>(std::lround(x - radius)),
                                  static_cast<int>(std::lround(y - radius)), diameter, diameter));
    }
    painter.end();
    EXPECT_EQ(canvas.image(), expected);
}

// Texts are kept laid out per font: switching fonts, or drawing shapes before the first font is
// chosen, never changes how a text is drawn.
TEST(QImageCanvas, ATextIsDrawnAlikeWhateverWasDrawnBefore) {
    // The fresh canvas chooses each font before drawing its text.
    QImageCanvas fresh;
    fresh.setPicture(plainPicture(200, 60));
    fresh.setFont(FontSpec{"arial", 8, false});
    fresh.fillRect(0, 50, 200, 60, Rgb{0, 0, 0});
    fresh.drawText(5, 5, "min 248", Rgb{0, 0, 0});
    fresh.setFont(FontSpec{"arial", 8, true});
    fresh.drawText(5, 25, "420", Rgb{0, 0, 0});

    QImageCanvas used;
    used.setPicture(plainPicture(200, 60));
    used.fillRect(0, 50, 200, 60, Rgb{0, 0, 0});
    // Text drawn before any setFont, followed by three rounds of restoring and redrawing, must
    // leave no trace in how the later texts are drawn.
    used.drawText(100, 5, "default", Rgb{0, 0, 0});
    for (int round = 0; round < 3; ++round) {
        used.restorePicture();
        used.fillRect(0, 50, 200, 60, Rgb{0, 0, 0});
        used.setFont(FontSpec{"arial", 8, false});
        used.drawText(5, 5, "min 248", Rgb{0, 0, 0});
        used.setFont(FontSpec{"arial", 8, true});
        used.drawText(5, 25, "420", Rgb{0, 0, 0});
    }
    // restorePicture removes the default-font text at x 100, so the two images can match exactly.
    EXPECT_EQ(used.image(), fresh.image());
}

// A plot's thousands of circles and texts are drawn over bands of the picture at once; every
// pixel must come out as when the raster engine draws them one by one, in order, also where a
// circle or a text crosses from one band into the next or off the picture, and with a layer of
// translucent circles among them.
TEST(QImageCanvas, ManyCirclesAndTextsAreDrawnAsOneByOne) {
    constexpr int kWidth = 301;
    constexpr int kHeight = 203;
    QImage expected = plainPicture(kWidth, kHeight);
    // Text is sized in points, so the reference image gets a fixed resolution, and the comparison
    // holds only if the canvas draws text at that same resolution.
    expected.setDotsPerMeterX(3780);
    expected.setDotsPerMeterY(3780);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const FontSpec fonts[2] = {{"arial", 7, true}, {"arial", 9.5, false}};
    QFont qfonts[2];
    for (int k = 0; k < 2; ++k) {
        qfonts[k] = QFont(QString::fromStdString(fonts[k].family));
        qfonts[k].setPointSizeF(fonts[k].pointSize);
        qfonts[k].setBold(fonts[k].bold);
    }

    // The reference image is drawn only in the first pass, with one band, and the passes with 2 to
    // 4 bands must produce that same image.
    for (const int bands : {1, 2, 3, 4}) {
        QImageCanvas canvas(bands);
        canvas.setPicture(plainPicture(kWidth, kHeight));
        // The seed is reset for each pass, so every pass draws the same sequence of circles and
        // texts.
        unsigned seed = 7;
        auto next = [&seed](int range) {
            // A linear congruential step; the bits above the lowest 8 pick a value from 0 to range
            // - 1.
            seed = seed * 1103515245U + 12345U;
            return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
        };
        constexpr int kLayerFrom = 1000;
        constexpr int kLayerTo = 1400;
        QImage under;
        for (int n = 0; n < 1800; ++n) {
            // From the 1000th item through the 1399th, circles go into a layer at 0.6 opacity and
            // no text is drawn.
            if (n == kLayerFrom) {
                canvas.beginLayer(0.6);
                // The reference keeps a copy of what lay beneath before painting the layer's
                // circles straight into the image.
                under = bands == 1 ? expected.copy() : under;
            }
            if (n == kLayerTo) {
                canvas.endLayer();
                // Laying the saved copy back at 0.4 leaves 0.6 of the layer's circles and 0.4 of
                // the picture beneath, the blend the canvas must match at endLayer.
                if (bands == 1) {
                    painter.setOpacity(0.4);
                    painter.drawImage(0, 0, under);
                    painter.setOpacity(1);
                }
            }
            const bool inLayer = n >= kLayerFrom && n < kLayerTo;
            // Positions run in eighths of a pixel from 10 before the picture to 10 past it, so
            // some shapes cross off the picture and between bands.
            const double x = next(kWidth * 8 + 160) / 8.0 - 10;
            const double y = next(kHeight * 8 + 160) / 8.0 - 10;
            // The radius runs from 0.5 to 10.25 in quarter steps.
            const double radius = 0.5 + next(40) / 4.0;
            const Rgb fill{next(256), next(256), next(256)};
            // One circle in three gets a red outline that differs from its fill.
            const Rgb outline = next(3) == 0 ? Rgb{next(256), 0, 0} : fill;
            const Rgb ink = next(2) == 0 ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
            const int font = next(2);
            const std::string text = std::to_string(next(2000) - 500);
            canvas.fillCircle(x, y, radius, fill, outline);
            if (!inLayer) {
                canvas.setFont(fonts[font]);
                // The text is offset from the circle's centre, so it often crosses into a
                // neighbouring band along with the circle.
                canvas.drawText(x - 7.3, y - 4.6, text, ink);
            }
            if (bands == 1) {
                painter.setPen(QPen(QColor(outline.red, outline.green, outline.blue), 1));
                painter.setBrush(QColor(fill.red, fill.green, fill.blue));
                const int diameter = std::max(1, static_cast<int>(std::lround(2 * radius)));
                painter.drawEllipse(QRect(static_cast<int>(std::lround(x - radius)),
                                          static_cast<int>(std::lround(y - radius)), diameter,
                                          diameter));
                // Inside the layer the reference draws the circle and skips the text, as the
                // canvas does.
                if (inLayer) {
                    continue;
                }
                painter.setFont(qfonts[font]);
                painter.setPen(QColor(ink.red, ink.green, ink.blue));
                // QStaticText prepared with the same font is the reference layout for drawText.
                QStaticText laid(QString::fromStdString(text));
                laid.setTextFormat(Qt::PlainText);
                laid.prepare(QTransform(), qfonts[font]);
                painter.drawStaticText(QPointF(x - 7.3, y - 4.6), laid);
            }
        }
        if (bands == 1) {
            // Ending the painter after the first pass leaves expected fixed for the later
            // comparisons.
            painter.end();
        }
        EXPECT_EQ(canvas.image(), expected) << bands << " bands";
    }
}

TEST(QImageCanvas, OverlayIsShownButNotPaintedIntoThePicture) {
    test::TempFolder dir;
    QImageCanvas canvas;
    canvas.setPicture(plainPicture(100, 100));
    // A 3-pixel blue overlay line across row 50 leaves the picture's own pixel there untouched.
    canvas.overlayLine(0, 50, 100, 50, Rgb{0, 0, 255}, 3);
    EXPECT_EQ(canvas.pixel(50, 50), (Rgb{240, 236, 226}));
    EXPECT_EQ(canvas.composed().pixelColor(50, 50), QColor(0, 0, 255));

    // The saved bitmap holds the picture without the overlay: the reloaded pixel under the line is
    // the background.
    ASSERT_TRUE(canvas.saveBmp(dir / "Print.bmp").ok());
    QImageCanvas reloaded;
    ASSERT_TRUE(reloaded.loadPicture(dir / "Print.bmp").ok());
    EXPECT_EQ(reloaded.pixel(50, 50), (Rgb{240, 236, 226}));
    // A failed load keeps the picture already held, still 100 wide.
    EXPECT_FALSE(reloaded.loadPicture(dir / "missing.bmp").ok());
    EXPECT_EQ(reloaded.width(), 100);
}

}  // namespace
}  // namespace glidara
