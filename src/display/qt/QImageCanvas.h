#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "display/Canvas.h"
#include "display/qt/BandedDrawing.h"

namespace glidara {

// The map picture as a QImage, drawn with QPainter. Needs no display, so the window and
// glidara-cli render through the same code. Overlay elements are kept apart and drawn only
// into composed().
class QImageCanvas : public Canvas {
  public:
    // `drawingBands` 0 draws plots over one band of the picture per processor.
    explicit QImageCanvas(int drawingBands = 0) : waiting_(drawingBands) {}
    ~QImageCanvas() override;

    Status loadPicture(const std::filesystem::path& file) override;
    void showPicture(const RgbPicture& picture) override;
    void setPicture(const QImage& picture);

    int width() const override { return picture_.width(); }
    int height() const override { return picture_.height(); }
    void restorePicture() override;
    void fillCircle(double centerX, double centerY, double radius, Rgb fill, Rgb outline) override;
    void fillRect(double x1, double y1, double x2, double y2, Rgb color) override;
    void outlineRect(double x1, double y1, double x2, double y2, Rgb color) override;
    void outlineEllipse(double centerX, double centerY, double radiusX, double radiusY, Rgb color,
                        int lineWidth) override;
    void setFont(const FontSpec& font) override;
    const FontSpec& font() const override { return fontSpec_; }
    TextExtent measureText(std::string_view text) override;
    void drawText(double left, double top, std::string_view text, Rgb color) override;
    void beginLayer(double opacity) override;
    void endLayer() override;
    Rgb pixel(int x, int y) override;
    Status saveBmp(const std::filesystem::path& file) override;
    void clearOverlay() override { overlay_.clear(); }
    void overlayCircle(double centerX, double centerY, double radius, Rgb color,
                       int lineWidth) override;
    void overlayLine(double x1, double y1, double x2, double y2, Rgb color, int lineWidth) override;

    // The drawn picture without the overlay.
    const QImage& image();
    // The drawn picture with the overlay on top, as the window shows it.
    QImage composed();
    // Saves composed() in the format the file name ends in (".png", ".bmp").
    Status saveImage(const std::filesystem::path& file);

  private:
    struct OverlayItem {
        bool circle;
        double x1, y1, x2, y2;
        Rgb color;
        int lineWidth;
    };

    const CircleMask& circleMask(int diameter);
    // Draws the circles and texts waiting in the banded drawing.
    void drawWaiting();

    QPainter& painter();
    void endPainting();
    // The height of a line of text in the current font.
    double lineHeight();
    const QStaticText& laidOut(std::string_view text);

    QImage picture_;
    QImage image_;
    // While a layer is drawn: the drawing as it was before it, and the layer's opacity.
    QImage under_;
    double layerOpacity_ = 1;
    std::unique_ptr<QPainter> painter_;
    // Hashes a text without copying it into a string first.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    // A font with its metrics and the texts laid out in it: a plot prints the same few values
    // thousands of times, switching between a few fonts, so each keeps its own texts.
    struct LaidOutFont {
        // Whether the font was chosen by setFont, as `description` says, or is the toolkit's
        // default that text drawn before any choice is in.
        bool chosen = false;
        FontSpec description;
        QFont font;
        std::optional<double> lineHeight;
        std::unordered_map<std::string, QStaticText, TextHash, std::equal_to<>> texts;
    };
    LaidOutFont& current();

    FontSpec fontSpec_;
    std::vector<std::unique_ptr<LaidOutFont>> fonts_;
    LaidOutFont* font_ = nullptr;
    const std::pair<const std::string, QStaticText>* lastText_ = nullptr;
    std::vector<OverlayItem> overlay_;
    std::unordered_map<int, CircleMask> circleMasks_;
    const CircleMask* lastMask_ = nullptr;
    // Circles and texts since the last other drawing, drawn together when anything else is
    // drawn or the picture is looked at.
    BandedDrawing waiting_;
};

}  // namespace glidara
