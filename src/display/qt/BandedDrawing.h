#pragma once

#include <QFont>
#include <QImage>
#include <QStaticText>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "display/Canvas.h"

namespace glidara {

// Which pixels of a circle of one diameter its fill and its outline cover, taken once from the
// raster engine's own drawing, so that a circle is then set stretch by stretch exactly as the
// engine would draw it, without its set-up for each shape.
struct CircleMask {
    // A stretch of one row that one colour covers: the fill (1) or the outline (2).
    struct Run {
        int row;
        int start;
        int length;
        int kind;
    };
    int size = 0;  // the mask is size x size pixels, the circle's rectangle from (1, 1)
    std::vector<Run> runs;
    // The same stretches as if fill and outline were one colour, for the usual circle.
    std::vector<Run> solidRuns;

    static CircleMask ofDiameter(int diameter);
};

// The toolkit's font for a chosen font.
QFont qtFont(const FontSpec& font);

// Circles and texts kept in the order they were drawn in, then drawn into the picture over
// horizontal bands at once, one band per processor. Each band draws, in order, every circle and
// text that reaches its rows, clipped to them: every pixel sees the same drawing in the same
// order as when drawn one by one, so the picture is the same to the bit, made in a fraction of
// the time. A short list is drawn on the calling thread alone.
class BandedDrawing {
  public:
    // `bands` 0 takes one per processor, up to four.
    explicit BandedDrawing(int bands = 0);
    ~BandedDrawing();
    BandedDrawing(const BandedDrawing&) = delete;
    BandedDrawing& operator=(const BandedDrawing&) = delete;

    // The font the texts that follow are in: the one chosen, or the toolkit's default when
    // none was.
    void useFont(bool chosen, const FontSpec& font);
    // A circle set from `mask` with its mask's corner at (left, top). The mask must outlive
    // the drawing.
    void addCircle(int left, int top, const CircleMask& mask, QRgb fill, QRgb outline);
    // A text with its top-left corner at (left, top), in lines `lineHeight` high.
    void addText(double left, double top, std::string_view text, QRgb color, double lineHeight);

    // Lays `picture` (as large as the drawing, RGB32) over what was drawn so far at `opacity`.
    void addLaidOver(const QImage& picture, double opacity);

    bool empty() const { return items_.empty(); }
    // Forgets what was added without drawing it.
    void clear() {
        items_.clear();
        layers_.clear();
    }
    // Draws what was added into `image` (RGB32) and forgets it.
    void drawInto(QImage& image);

  private:
    struct Item {
        enum class Kind { Circle, Text, LaidOver } kind;
        // The rows the item may touch, first and one past the last.
        int firstRow, endRow;
        double x = 0, y = 0;
        const CircleMask* mask = nullptr;
        QRgb color = 0, outline = 0;
        int font = -1;
        std::string text = {};
        // The picture laid over the drawing, and how much of it shows.
        int layer = -1;
        double opacity = 1;
    };
    // The picture's pixels as the bands see them.
    struct Picture {
        uchar* bits;
        qsizetype stride;
        int width, height;
        int dotsPerMeterX, dotsPerMeterY;
    };
    struct FontKey {
        bool chosen;
        FontSpec font;
    };
    class Band;
    class Workers;

    int bandCount() const { return static_cast<int>(bands_.size()); }

    std::vector<Item> items_;
    std::vector<QImage> layers_;
    std::vector<FontKey> fonts_;
    int font_ = -1;
    // Counts the times the font list started afresh.
    int fontsStarted_ = 0;
    std::vector<std::unique_ptr<Band>> bands_;
    std::unique_ptr<Workers> workers_;
};

}  // namespace glidara
