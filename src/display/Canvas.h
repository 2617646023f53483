#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/RgbPicture.h"
#include "common/Status.h"
#include "display/Rgb.h"

namespace glidara {

struct FontSpec {
    std::string family = "arial";
    double pointSize = 8;
    bool bold = false;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct TextExtent {
    double width = 0;
    double height = 0;
};

// The map picture that the plot, the mask and the turnpoints are drawn on, in picture pixels
// (x to the right, y downwards). The shell draws into a QImage; tests record the calls.
class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // Loads the map's picture; a picture that cannot be read leaves the canvas as it was.
    virtual Status loadPicture(const std::filesystem::path& file) = 0;
    // Takes a picture held in memory as the picture (a new map's, before it is saved).
    virtual void showPicture(const RgbPicture& picture) = 0;
    // Clears every drawing back to the loaded picture.
    virtual void restorePicture() = 0;

    virtual void fillCircle(double centerX, double centerY, double radius, Rgb fill,
                            Rgb outline) = 0;
    // Axis-aligned rectangles between two corners given in any order.
    virtual void fillRect(double x1, double y1, double x2, double y2, Rgb color) = 0;
    virtual void outlineRect(double x1, double y1, double x2, double y2, Rgb color) = 0;
    // An ellipse's outline with its own radius along x and along y (the range rings).
    virtual void outlineEllipse(double centerX, double centerY, double radiusX, double radiusY,
                                Rgb color, int lineWidth) = 0;

    virtual void setFont(const FontSpec& font) = 0;
    // The font last set.
    virtual const FontSpec& font() const = 0;
    virtual TextExtent measureText(std::string_view text) = 0;
    // Prints text whose top-left corner is at (left, top).
    virtual void drawText(double left, double top, std::string_view text, Rgb color) = 0;

    // Circles drawn between beginLayer and endLayer go into a layer of their own, which is laid
    // over the drawing at `opacity` (0..1) when it ends, so that the picture shows through.
    virtual void beginLayer(double opacity) = 0;
    virtual void endLayer() = 0;

    virtual Rgb pixel(int x, int y) = 0;
    virtual Status saveBmp(const std::filesystem::path& file) = 0;

    // Overlay elements lie over the picture without being painted into it (the task).
    virtual void clearOverlay() = 0;
    virtual void overlayCircle(double centerX, double centerY, double radius, Rgb color,
                               int lineWidth) = 0;
    virtual void overlayLine(double x1, double y1, double x2, double y2, Rgb color,
                             int lineWidth) = 0;
};

}  // namespace glidara
