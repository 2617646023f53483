#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "display/Canvas.h"

namespace glidara {

// A canvas for tests: remembers every drawing call in order. Text is measured as
// 0.5 × point size per character wide and 1.2 × point size high, so layouts are predictable.
class RecordingCanvas : public Canvas {
  public:
    enum class Kind {
        Circle,
        FilledRect,
        OutlineRect,
        OutlineEllipse,
        Text,
        OverlayCircle,
        OverlayLine,
        BeginLayer,  // x1 is the opacity
        EndLayer
    };
    struct Item {
        Kind kind;
        // Centre (x1, y1) and radius x2 for circles; radii x2 and y2 for ellipses.
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        Rgb fill;
        Rgb outline;
        std::string text;
        FontSpec font;
        int lineWidth = 0;
    };

    RecordingCanvas(int width, int height) : width_(width), height_(height) {}

    int width() const override { return width_; }
    int height() const override { return height_; }
    // Records the file; the canvas keeps its size.
    Status loadPicture(const std::filesystem::path& file) override;
    // Records the picture's size, with no file.
    void showPicture(const RgbPicture& picture) override;
    void restorePicture() override;
    void fillCircle(double centerX, double centerY, double radius, Rgb fill, Rgb outline) override;
    void fillRect(double x1, double y1, double x2, double y2, Rgb color) override;
    void outlineRect(double x1, double y1, double x2, double y2, Rgb color) override;
    void outlineEllipse(double centerX, double centerY, double radiusX, double radiusY, Rgb color,
                        int lineWidth) override;
    void setFont(const FontSpec& font) override { font_ = font; }
    TextExtent measureText(std::string_view text) override;
    void drawText(double left, double top, std::string_view text, Rgb color) override;
    void beginLayer(double opacity) override;
    void endLayer() override;
    Rgb pixel(int x, int y) override;
    Status saveBmp(const std::filesystem::path& file) override;
    void clearOverlay() override;
    void overlayCircle(double centerX, double centerY, double radius, Rgb color,
                       int lineWidth) override;
    void overlayLine(double x1, double y1, double x2, double y2, Rgb color, int lineWidth) override;

    // Pixels that pixel() reports; every other pixel is white.
    void setPixel(int x, int y, Rgb color) { pixels_[{x, y}] = color; }

    const std::vector<Item>& items() const { return items_; }
    std::vector<Item> itemsOf(Kind kind) const;
    int restores() const { return restores_; }
    const std::filesystem::path& picture() const { return picture_; }
    // The size of the picture held in memory that is shown, if one is.
    std::optional<std::pair<int, int>> memoryPicture() const { return memoryPicture_; }
    const FontSpec& font() const override { return font_; }

  private:
    int width_;
    int height_;
    FontSpec font_;
    std::vector<Item> items_;
    std::map<std::pair<int, int>, Rgb> pixels_;
    int restores_ = 0;
    std::filesystem::path picture_;
    std::optional<std::pair<int, int>> memoryPicture_;
};

}  // namespace glidara
