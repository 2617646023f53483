/*
 * Records every drawing call as an Item in call order, so tests can check what a renderer drew
 * without a real surface. Each Item also stores the font current at the time of the call, set
 * through setFont. Loading or showing a picture records where it came from and then calls
 * restorePicture, which counts the restore and drops every recorded item except overlay circles
 * and lines. clearOverlay does the reverse and drops only the overlay items. pixel answers from
 * colours that tests set with setPixel, and saveBmp always fails.
 */
#include "display/RecordingCanvas.h"

#include <algorithm>
#include <iterator>

namespace glidara {

// Clearing the in-memory size keeps only one picture source recorded: after this call, picture()
// holds the file and memoryPicture() is empty.
Status RecordingCanvas::loadPicture(const std::filesystem::path& file) {
    picture_ = file;
    memoryPicture_.reset();
    restorePicture();
    return Status::success();
}

// The mirror of loadPicture: the file path is emptied and only the shown picture's width and
// height are kept.
void RecordingCanvas::showPicture(const RgbPicture& picture) {
    picture_.clear();
    memoryPicture_ = std::make_pair(picture.width, picture.height);
    restorePicture();
}

// Acts as if the picture had been redrawn under the drawings: ordinary items vanish, while overlay
// items stay until clearOverlay is called.
void RecordingCanvas::restorePicture() {
    ++restores_;
    std::erase_if(items_, [](const Item& item) {
        return item.kind != Kind::OverlayCircle && item.kind != Kind::OverlayLine;
    });
}

void RecordingCanvas::fillCircle(double centerX, double centerY, double radius, Rgb fill,
                                 Rgb outline) {
    // A circle keeps its radius in x2 and leaves y2 at zero.
    items_.push_back({Kind::Circle, centerX, centerY, radius, 0, fill, outline, {}, font_});
}

void RecordingCanvas::fillRect(double x1, double y1, double x2, double y2, Rgb color) {
    // A filled rectangle stores its one colour as both fill and outline, so a test may check
    // either field.
    items_.push_back({Kind::FilledRect, x1, y1, x2, y2, color, color, {}, font_});
}

void RecordingCanvas::outlineRect(double x1, double y1, double x2, double y2, Rgb color) {
    // An outline has no fill, so fill keeps the default Rgb (black).
    items_.push_back({Kind::OutlineRect, x1, y1, x2, y2, {}, color, {}, font_});
}

void RecordingCanvas::outlineEllipse(double centerX, double centerY, double radiusX, double radiusY,
                                     Rgb color, int lineWidth) {
    items_.push_back({Kind::OutlineEllipse,
                      centerX,
                      centerY,
                      radiusX,
                      radiusY,
                      {},
                      color,
                      {},
                      font_,
                      lineWidth});
}

TextExtent RecordingCanvas::measureText(std::string_view text) {
    // For example, at point size 10 the text "abcd" measures 0.5 × 10 × 4 = 20 wide and 1.2 × 10 =
    // 12 high; width counts bytes, not characters.
    return {0.5 * font_.pointSize * static_cast<double>(text.size()), 1.2 * font_.pointSize};
}

void RecordingCanvas::drawText(double left, double top, std::string_view text, Rgb color) {
    items_.push_back({Kind::Text, left, top, 0, 0, color, color, std::string(text), font_});
}

void RecordingCanvas::beginLayer(double opacity) {
    // The opacity goes into x1, as the Kind enum documents.
    items_.push_back({Kind::BeginLayer, opacity, 0, 0, 0, {}, {}, {}, font_});
}

void RecordingCanvas::endLayer() {
    items_.push_back({Kind::EndLayer, 0, 0, 0, 0, {}, {}, {}, font_});
}

Rgb RecordingCanvas::pixel(int x, int y) {
    const auto it = pixels_.find({x, y});
    // Pixels never set through setPixel read as white.
    return it == pixels_.end() ? Rgb{255, 255, 255} : it->second;
}

Status RecordingCanvas::saveBmp(const std::filesystem::path& file) {
    // Always an I/O error that names the file, so a caller's failure path can be tested.
    return Status::ioError("A recording canvas has no picture to save as \"" + file.string() +
                           "\"");
}

void RecordingCanvas::clearOverlay() {
    // Removes only overlay items; every other recorded call stays in place.
    std::erase_if(items_, [](const Item& item) {
        return item.kind == Kind::OverlayCircle || item.kind == Kind::OverlayLine;
    });
}

void RecordingCanvas::overlayCircle(double centerX, double centerY, double radius, Rgb color,
                                    int lineWidth) {
    items_.push_back(
        {Kind::OverlayCircle, centerX, centerY, radius, 0, {}, color, {}, font_, lineWidth});
}

void RecordingCanvas::overlayLine(double x1, double y1, double x2, double y2, Rgb color,
                                  int lineWidth) {
    items_.push_back({Kind::OverlayLine, x1, y1, x2, y2, {}, color, {}, font_, lineWidth});
}

std::vector<RecordingCanvas::Item> RecordingCanvas::itemsOf(Kind kind) const {
    // Returns copies of the matching items, in the order they were drawn; the result is empty when
    // none match.
    std::vector<Item> out;
    std::copy_if(items_.begin(), items_.end(), std::back_inserter(out),
                 [kind](const Item& item) { return item.kind == kind; });
    return out;
}

}  // namespace glidara
