#include "display/qt/BandedDrawing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace glidara {

namespace {

// Below this many items waking the other threads costs more than it saves.
constexpr std::size_t kItemsWorthSharing = 256;
// A plot uses a handful of fonts; a caller that goes through many starts afresh.
constexpr std::size_t kFontsKept = 64;
// Texts that never repeat (coordinates, say) must not pile up.
constexpr std::size_t kTextsKept = 8192;

int processorBands() {
    const unsigned processors = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(processors, 1U, 4U));
}

}  // namespace

QFont qtFont(const FontSpec& font) {
    QFont chosen(QString::fromStdString(font.family));
    chosen.setPointSizeF(font.pointSize);
    chosen.setBold(font.bold);
    return chosen;
}

CircleMask CircleMask::ofDiameter(int diameter) {
    // The engine's whole-pixel circle with a one-pixel pen covers the rectangle and one pixel
    // beyond its right and bottom edges; a pixel of margin all round is kept.
    CircleMask mask;
    mask.size = diameter + 3;
    QImage drawn(mask.size, mask.size, QImage::Format_RGB32);
    drawn.fill(Qt::black);
    {
        QPainter p(&drawn);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(0, 0, 255), 1));
        p.setBrush(QColor(255, 0, 0));
        p.drawEllipse(QRect(1, 1, diameter, diameter));
    }
    // Each row's stretches of fill and of outline, and of both taken together.
    for (int y = 0; y < mask.size; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        auto kindAt = [&](int x) { return qBlue(line[x]) != 0 ? 2 : (qRed(line[x]) != 0 ? 1 : 0); };
        for (int x = 0; x < mask.size;) {
            const int kind = kindAt(x);
            int end = x + 1;
            while (end < mask.size && kindAt(end) == kind) {
                ++end;
            }
            if (kind != 0) {
                mask.runs.push_back({y, x, end - x, kind});
                Run* last = mask.solidRuns.empty() ? nullptr : &mask.solidRuns.back();
                if (last != nullptr && last->row == y && last->start + last->length == x) {
                    last->length += end - x;
                } else {
                    mask.solidRuns.push_back({y, x, end - x, 1});
                }
            }
            x = end;
        }
    }
    return mask;
}

// One band's own fonts and laid-out texts: a font and what is laid out in it stay with the
// thread that draws the band.
class BandedDrawing::Band {
  public:
    void draw(const std::vector<Item>& items, const std::vector<QImage>& layers,
              const std::vector<FontKey>& fonts, int fontsStarted, const Picture& picture,
              int firstRow, int endRow) {
        if (firstRow >= endRow) {
            return;
        }
        if (fontsStarted_ != fontsStarted) {
            fonts_.clear();  // the font list started afresh
            fontsStarted_ = fontsStarted;
        }
        // The band's rows as a picture of their own; the raster engine clips to its edges.
        QImage rows(picture.bits + firstRow * picture.stride, picture.width, endRow - firstRow,
                    picture.stride, QImage::Format_RGB32);
        rows.setDotsPerMeterX(picture.dotsPerMeterX);
        rows.setDotsPerMeterY(picture.dotsPerMeterY);
        std::unique_ptr<QPainter> painter;
        int fontShown = -1;
        QRgb penShown = 0;
        for (const Item& item : items) {
            if (item.endRow <= firstRow || item.firstRow >= endRow) {
                continue;
            }
            if (item.kind == Item::Kind::Circle) {
                setCircle(rows, firstRow, item);
                continue;
            }
            if (!painter) {
                painter = std::make_unique<QPainter>(&rows);
                // Shapes are drawn on whole pixels; only text is smoothed.
                painter->setRenderHint(QPainter::Antialiasing, false);
                painter->setRenderHint(QPainter::TextAntialiasing, true);
                painter->setPen(QColor::fromRgb(item.color));
                penShown = item.color;
            }
            if (item.kind == Item::Kind::LaidOver) {
                // The band's rows of the picture, as a picture of their own.
                const QImage& layer = layers[static_cast<std::size_t>(item.layer)];
                const QImage over(layer.constBits() + firstRow * layer.bytesPerLine(),
                                  layer.width(), endRow - firstRow, layer.bytesPerLine(),
                                  QImage::Format_RGB32);
                painter->setOpacity(item.opacity);
                painter->drawImage(0, 0, over);
                painter->setOpacity(1);
                continue;
            }
            LaidOut& laid = laidOutFont(item.font, fonts);
            if (fontShown != item.font) {
                painter->setFont(laid.font);
                fontShown = item.font;
            }
            if (penShown != item.color) {
                painter->setPen(QColor::fromRgb(item.color));
                penShown = item.color;
            }
            painter->drawStaticText(QPointF(item.x, item.y - firstRow), staticText(laid, item));
        }
    }

  private:
    struct LaidOut {
        QFont font;
        std::unordered_map<std::string, QStaticText> texts;
    };

    static void setCircle(QImage& rows, int firstRow, const Item& item) {
        const int width = rows.width();
        const int height = rows.height();
        const int left = static_cast<int>(item.x);
        const int top = static_cast<int>(item.y) - firstRow;
        const QRgb colours[3] = {0, item.color, item.outline};
        const qsizetype stride = rows.bytesPerLine();
        uchar* const bits = rows.bits();
        const bool solid = item.color == item.outline;
        for (const CircleMask::Run& run : solid ? item.mask->solidRuns : item.mask->runs) {
            const int y = top + run.row;
            const int from = std::max(left + run.start, 0);
            const int to = std::min(left + run.start + run.length, width);
            if (y < 0 || y >= height || from >= to) {
                continue;
            }
            auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
            std::fill(line + from, line + to, colours[run.kind]);
        }
    }

    LaidOut& laidOutFont(int index, const std::vector<FontKey>& fonts) {
        const auto at = static_cast<std::size_t>(index);
        if (fonts_.size() <= at) {
            fonts_.resize(at + 1);
        }
        if (!fonts_[at]) {
            auto laid = std::make_unique<LaidOut>();
            const FontKey& key = fonts[at];
            if (key.chosen) {
                laid->font = qtFont(key.font);
            }
            fonts_[at] = std::move(laid);
        }
        return *fonts_[at];
    }

    static const QStaticText& staticText(LaidOut& laid, const Item& item) {
        auto it = laid.texts.find(item.text);
        if (it == laid.texts.end()) {
            if (laid.texts.size() >= kTextsKept) {
                laid.texts.clear();
            }
            QStaticText text(QString::fromStdString(item.text));
            text.setTextFormat(Qt::PlainText);
            text.prepare(QTransform(), laid.font);
            it = laid.texts.emplace(item.text, std::move(text)).first;
        }
        return it->second;
    }

    std::vector<std::unique_ptr<LaidOut>> fonts_;
    int fontsStarted_ = 0;
};

// A thread for each band past the first, waiting for a drawing to share; the first band is
// drawn on the calling thread.
class BandedDrawing::Workers {
  public:
    explicit Workers(int count) {
        for (int k = 1; k <= count; ++k) {
            threads_.emplace_back([this, k] { serve(k); });
        }
    }
    ~Workers() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        start_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    // Runs job(0) here and job(k) on thread k, and returns when all are done.
    void run(const std::function<void(int)>& job) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            busy_ = static_cast<int>(threads_.size());
            ++round_;
        }
        start_.notify_all();
        job(0);
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [this] { return busy_ == 0; });
        job_ = nullptr;
    }

  private:
    void serve(int k) {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            start_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) {
                return;
            }
            seen = round_;
            const std::function<void(int)>* job = job_;
            lock.unlock();
            (*job)(k);
            lock.lock();
            if (--busy_ == 0) {
                finished_.notify_one();
            }
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable finished_;
    const std::function<void(int)>* job_ = nullptr;
    std::uint64_t round_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
};

BandedDrawing::BandedDrawing(int bands) {
    const int count = bands > 0 ? bands : processorBands();
    for (int k = 0; k < count; ++k) {
        bands_.push_back(std::make_unique<Band>());
    }
}

BandedDrawing::~BandedDrawing() = default;

void BandedDrawing::useFont(bool chosen, const FontSpec& font) {
    for (std::size_t k = 0; k < fonts_.size(); ++k) {
        const FontKey& known = fonts_[k];
        if (known.chosen == chosen && (!chosen || known.font == font)) {
            font_ = static_cast<int>(k);
            return;
        }
    }
    if (fonts_.size() >= kFontsKept && items_.empty()) {
        fonts_.clear();
        ++fontsStarted_;  // each band starts its own fonts afresh too
    }
    fonts_.push_back({chosen, font});
    font_ = static_cast<int>(fonts_.size()) - 1;
}

void BandedDrawing::addCircle(int left, int top, const CircleMask& mask, QRgb fill, QRgb outline) {
    items_.push_back({.kind = Item::Kind::Circle,
                      .firstRow = top,
                      .endRow = top + mask.size,
                      .x = static_cast<double>(left),
                      .y = static_cast<double>(top),
                      .mask = &mask,
                      .color = fill,
                      .outline = outline});
}

void BandedDrawing::addText(double left, double top, std::string_view text, QRgb color,
                            double lineHeight) {
    if (font_ < 0) {
        useFont(false, FontSpec{});
    }
    // Glyphs reach a little above and below their line; a line's height each way is plenty.
    const int firstRow = static_cast<int>(std::floor(top - lineHeight)) - 1;
    const int endRow = static_cast<int>(std::ceil(top + 2 * lineHeight)) + 1;
    items_.push_back({.kind = Item::Kind::Text,
                      .firstRow = firstRow,
                      .endRow = endRow,
                      .x = left,
                      .y = top,
                      .color = color,
                      .font = font_,
                      .text = std::string(text)});
}

void BandedDrawing::addLaidOver(const QImage& picture, double opacity) {
    items_.push_back({.kind = Item::Kind::LaidOver,
                      .firstRow = 0,
                      .endRow = picture.height(),
                      .layer = static_cast<int>(layers_.size()),
                      .opacity = opacity});
    // The bands only read it, through its constant bits.
    layers_.push_back(picture.convertToFormat(QImage::Format_RGB32));
}

void BandedDrawing::drawInto(QImage& image) {
    if (items_.empty()) {
        return;
    }
    // A picture shared with another (the map as loaded, just restored) is copied before it is
    // drawn on: each band copies its own rows.
    QImage shared;
    if (!image.isDetached()) {
        shared = image;
        image = QImage(shared.size(), QImage::Format_RGB32);
        image.setDotsPerMeterX(shared.dotsPerMeterX());
        image.setDotsPerMeterY(shared.dotsPerMeterY());
    }
    // The bands share the picture's rows only, never the picture: looking at a QImage from two
    // threads at once is not safe.
    const Picture picture{image.bits(),   image.bytesPerLine(),  image.width(),
                          image.height(), image.dotsPerMeterX(), image.dotsPerMeterY()};
    const int count =
        items_.size() < kItemsWorthSharing || picture.height < 2 * bandCount() ? 1 : bandCount();
    auto drawBand = [&](int k) {
        const int firstRow = picture.height * k / count;
        const int endRow = picture.height * (k + 1) / count;
        if (!shared.isNull()) {
            const auto rowBytes = static_cast<std::size_t>(picture.stride);
            std::memcpy(picture.bits + firstRow * picture.stride,
                        shared.constBits() + firstRow * shared.bytesPerLine(),
                        rowBytes * static_cast<std::size_t>(endRow - firstRow));
        }
        bands_[static_cast<std::size_t>(k)]->draw(items_, layers_, fonts_, fontsStarted_, picture,
                                                  firstRow, endRow);
    };
    if (count == 1) {
        drawBand(0);
    } else {
        if (!workers_) {
            workers_ = std::make_unique<Workers>(bandCount() - 1);
        }
        workers_->run(drawBand);
    }
    clear();
}

}  // namespace glidara
