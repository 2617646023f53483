#include "display/qt/QImageCanvas.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace glidara {

namespace {

QColor toQColor(Rgb c) {
    return QColor(c.red, c.green, c.blue);
}

QRectF rectBetween(double x1, double y1, double x2, double y2) {
    return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)),
                  QPointF(std::max(x1, x2), std::max(y1, y2)));
}

// Fonts are sized for a 96 dpi screen whatever the image's own resolution says.
constexpr int kDotsPerMeter = 3780;

// The turnpoint numbers' font goes by another family name on Linux ("OCR B" of fonts-ocr-b);
// without any of these the system's default font stands in.
void addFontSubstitutes() {
    static const bool added = [] {
        QFont::insertSubstitutions(
            QStringLiteral("ocr-b mt"),
            {QStringLiteral("OCR B"), QStringLiteral("OCR-B"), QStringLiteral("OCR-B 10 BT")});
        return true;
    }();
    (void)added;
}

}  // namespace

QImageCanvas::~QImageCanvas() {
    endPainting();
}

Status QImageCanvas::loadPicture(const std::filesystem::path& file) {
    QImage loaded(QString::fromStdString(file.string()));
    if (loaded.isNull()) {
        return Status::ioError("Could not read the picture \"" + file.string() + "\"");
    }
    setPicture(loaded);
    return Status::success();
}

void QImageCanvas::showPicture(const RgbPicture& picture) {
    if (picture.empty()) {
        return;
    }
    // The bytes are the picture's rows without padding; the copy owns its own.
    setPicture(QImage(picture.bytes.data(), picture.width, picture.height, picture.width * 3,
                      QImage::Format_RGB888)
                   .copy());
}

void QImageCanvas::setPicture(const QImage& picture) {
    waiting_.clear();
    endPainting();
    picture_ = picture.convertToFormat(QImage::Format_RGB32);
    picture_.setDotsPerMeterX(kDotsPerMeter);
    picture_.setDotsPerMeterY(kDotsPerMeter);
    image_ = picture_;
    under_ = QImage();
}

QPainter& QImageCanvas::painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        // Shapes are drawn on whole pixels; only text is smoothed.
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
        // Shapes drawn before any font was chosen must not make a font of their own.
        painter_->setFont(font_ != nullptr ? font_->font : QFont());
    }
    return *painter_;
}

void QImageCanvas::endPainting() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void QImageCanvas::restorePicture() {
    waiting_.clear();
    endPainting();
    under_ = QImage();
    image_ = picture_;
}

const CircleMask& QImageCanvas::circleMask(int diameter) {
    // A plot draws its circles at one size.
    if (lastMask_ != nullptr && lastMask_->size == diameter + 3) {
        return *lastMask_;
    }
    auto it = circleMasks_.find(diameter);
    if (it == circleMasks_.end()) {
        it = circleMasks_.emplace(diameter, CircleMask::ofDiameter(diameter)).first;
    }
    lastMask_ = &it->second;
    return *lastMask_;
}

void QImageCanvas::fillCircle(double centerX, double centerY, double radius, Rgb fill,
                              Rgb outline) {
    // Whole-pixel circles without smoothing, as on a plain bitmap, set from the mask of their
    // diameter: the same pixels the raster engine's drawEllipse sets, several times faster.
    const int diameter = std::max(1, static_cast<int>(std::lround(2 * radius)));
    const int left = static_cast<int>(std::lround(centerX - radius)) - 1;
    const int top = static_cast<int>(std::lround(centerY - radius)) - 1;
    const CircleMask& mask = circleMask(diameter);
    if (left >= width() || top >= height() || left + mask.size <= 0 || top + mask.size <= 0) {
        return;
    }
    waiting_.addCircle(left, top, mask, qRgb(fill.red, fill.green, fill.blue),
                       qRgb(outline.red, outline.green, outline.blue));
}

void QImageCanvas::drawWaiting() {
    if (!waiting_.empty()) {
        endPainting();
        waiting_.drawInto(image_);
    }
}

void QImageCanvas::fillRect(double x1, double y1, double x2, double y2, Rgb color) {
    drawWaiting();
    painter().fillRect(rectBetween(x1, y1, x2, y2), toQColor(color));
}

void QImageCanvas::outlineRect(double x1, double y1, double x2, double y2, Rgb color) {
    drawWaiting();
    QPainter& p = painter();
    p.setPen(QPen(toQColor(color), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rectBetween(x1, y1, x2, y2));
}

void QImageCanvas::outlineEllipse(double centerX, double centerY, double radiusX, double radiusY,
                                  Rgb color, int lineWidth) {
    drawWaiting();
    QPainter& p = painter();
    p.setPen(QPen(toQColor(color), std::max(1, lineWidth)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(centerX, centerY), radiusX, radiusY);
}

void QImageCanvas::setFont(const FontSpec& font) {
    // The plot sets the font for every point; only a real change costs anything.
    if (font_ != nullptr && font_->chosen && font == fontSpec_) {
        return;
    }
    fontSpec_ = font;
    lastText_ = nullptr;
    font_ = nullptr;
    for (const auto& known : fonts_) {
        if (known->chosen && known->description == font) {
            font_ = known.get();
        }
    }
    if (font_ == nullptr) {
        // A plot uses a handful of fonts; a caller that goes through many starts afresh.
        constexpr std::size_t kFontsKept = 16;
        if (fonts_.size() >= kFontsKept) {
            fonts_.clear();
        }
        addFontSubstitutes();
        auto added = std::make_unique<LaidOutFont>();
        added->chosen = true;
        added->description = font;
        added->font = qtFont(font);
        font_ = added.get();
        fonts_.push_back(std::move(added));
    }
    waiting_.useFont(true, font);
    if (painter_) {
        painter_->setFont(font_->font);
    }
}

QImageCanvas::LaidOutFont& QImageCanvas::current() {
    if (font_ == nullptr) {
        // Text before any font was chosen is in the toolkit's default font.
        auto added = std::make_unique<LaidOutFont>();
        added->description = fontSpec_;
        font_ = added.get();
        fonts_.push_back(std::move(added));
        waiting_.useFont(false, fontSpec_);
    }
    return *font_;
}

double QImageCanvas::lineHeight() {
    LaidOutFont& font = current();
    if (!font.lineHeight) {
        // Measured against the image's resolution.
        font.lineHeight = QFontMetricsF(font.font, &image_).height();
    }
    return *font.lineHeight;
}

const QStaticText& QImageCanvas::laidOut(std::string_view text) {
    // A text is measured and then drawn: the second call finds it at once.
    if (lastText_ != nullptr && lastText_->first == text) {
        return lastText_->second;
    }
    LaidOutFont& font = current();
    auto it = font.texts.find(text);
    if (it == font.texts.end()) {
        // Texts that never repeat (coordinates, say) must not pile up.
        constexpr std::size_t kTextsKept = 8192;
        if (font.texts.size() >= kTextsKept) {
            font.texts.clear();
        }
        QStaticText laid(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font.font);
        it = font.texts.emplace(std::string(text), std::move(laid)).first;
    }
    lastText_ = &*it;
    return it->second;
}

TextExtent QImageCanvas::measureText(std::string_view text) {
    return {laidOut(text).size().width(), lineHeight()};
}

void QImageCanvas::drawText(double left, double top, std::string_view text, Rgb color) {
    waiting_.addText(left, top, text, qRgb(color.red, color.green, color.blue), lineHeight());
}

// The layer's circles are drawn opaque over the drawing, and what lay under them is then laid
// back over it at the remaining opacity. Where no circle was drawn that gives the drawing
// unchanged; where one was, the mix of both. One blend of two opaque images is the raster
// engine's fastest, much faster than blending a translucent layer.
void QImageCanvas::beginLayer(double opacity) {
    drawWaiting();
    endPainting();
    // A shared copy: painting detaches the drawing from it, so it keeps what lay under.
    under_ = image_;
    layerOpacity_ = std::clamp(opacity, 0.0, 1.0);
}

void QImageCanvas::endLayer() {
    if (under_.isNull()) {
        return;
    }
    waiting_.addLaidOver(under_, 1 - layerOpacity_);
    under_ = QImage();
}

Rgb QImageCanvas::pixel(int x, int y) {
    drawWaiting();
    endPainting();
    if (!image_.valid(x, y)) {
        return {};
    }
    const QRgb value = image_.pixel(x, y);
    return {qRed(value), qGreen(value), qBlue(value)};
}

const QImage& QImageCanvas::image() {
    drawWaiting();
    endPainting();
    return image_;
}

QImage QImageCanvas::composed() {
    QImage out = image();
    if (overlay_.empty()) {
        return out;
    }
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    for (const OverlayItem& item : overlay_) {
        p.setPen(QPen(toQColor(item.color), item.lineWidth));
        if (item.circle) {
            p.drawEllipse(QPointF(item.x1, item.y1), item.x2, item.x2);
        } else {
            p.drawLine(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2));
        }
    }
    return out;
}

Status QImageCanvas::saveImage(const std::filesystem::path& file) {
    if (!composed().save(QString::fromStdString(file.string()))) {
        return Status::ioError("Could not save the picture as \"" + file.string() + "\"");
    }
    return Status::success();
}

Status QImageCanvas::saveBmp(const std::filesystem::path& file) {
    if (!image().save(QString::fromStdString(file.string()), "BMP")) {
        return Status::ioError("Could not save the picture as \"" + file.string() + "\"");
    }
    return Status::success();
}

void QImageCanvas::overlayCircle(double centerX, double centerY, double radius, Rgb color,
                                 int lineWidth) {
    overlay_.push_back({true, centerX, centerY, radius, 0, color, lineWidth});
}

void QImageCanvas::overlayLine(double x1, double y1, double x2, double y2, Rgb color,
                               int lineWidth) {
    overlay_.push_back({false, x1, y1, x2, y2, color, lineWidth});
}

}  // namespace glidara
