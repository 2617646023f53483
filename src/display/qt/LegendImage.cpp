/*
 * Builds and saves map pictures with a colour-scale legend in a band below them. Both
 * `pictureWithLegend` overloads give `grownPicture` a lambda that calls the matching
 * `ScaleLegend::draw`. `grownPicture` copies the composed map onto a white picture that is
 * `ScaleLegend::kHeight` rows taller. It then lets the lambda draw the legend on a fresh canvas
 * over that picture. `saveWithLegend` builds the same picture and writes it with `QImage::save`.
 */
#include "display/qt/LegendImage.h"

#include <QPainter>
#include <functional>

#include "display/qt/QImageCanvas.h"

namespace glidara {

namespace {

// The map grown by the legend's band, drawn by `drawLegend` from the band's top.
QImage grownPicture(QImageCanvas& map, const std::function<LegendBar(Canvas&, int)>& drawLegend,
                    LegendBar& bar) {
    // `composed()` includes the overlay, so the legend sits under the picture as the window shows
    // it.
    const QImage picture = map.composed();
    QImage grown(picture.width(), picture.height() + ScaleLegend::kHeight, QImage::Format_RGB32);
    // The band stays white wherever the legend draws nothing.
    grown.fill(Qt::white);
    {
        // The painter ends with this block, before `grown` is handed to the canvas.
        QPainter painter(&grown);
        painter.drawImage(0, 0, picture);
    }
    QImageCanvas canvas;
    canvas.setPicture(grown);
    // The band starts at the map's old height: a 600-row map gives a legend from row 600 down to
    // 600 + kHeight. `bar` is in the grown picture's coordinates.
    bar = drawLegend(canvas, picture.height());
    // `image()` draws any waiting texts and circles first.
    return canvas.image();
}

Status savePicture(const QImage& picture, const std::filesystem::path& file) {
    if (!picture.save(QString::fromStdString(file.string()))) {
        return Status::ioError("Could not save the picture as \"" + file.string() + "\"");
    }
    return Status::success();
}

}  // namespace

QImage pictureWithLegend(QImageCanvas& map, const ColorScale& scale, double dataMin, double dataMax,
                         const std::string& unit, LegendBar& bar) {
    return grownPicture(
        map,
        [&](Canvas& canvas, int top) {
            return ScaleLegend::draw(canvas, scale, dataMin, dataMax, unit, top);
        },
        bar);
}

QImage pictureWithLegend(QImageCanvas& map, const ColorScale& scale, double dataMin, double dataMax,
                         int parameter, const Units& units, LegendBar& bar) {
    return grownPicture(
        map,
        [&](Canvas& canvas, int top) {
            return ScaleLegend::draw(canvas, scale, dataMin, dataMax, parameter, units, top);
        },
        bar);
}

Status saveWithLegend(QImageCanvas& map, const ColorScale& scale, double dataMin, double dataMax,
                      const std::string& unit, const std::filesystem::path& file, LegendBar& bar) {
    return savePicture(pictureWithLegend(map, scale, dataMin, dataMax, unit, bar), file);
}

Status saveWithLegend(QImageCanvas& map, const ColorScale& scale, double dataMin, double dataMax,
                      int parameter, const Units& units, const std::filesystem::path& file,
                      LegendBar& bar) {
    return savePicture(pictureWithLegend(map, scale, dataMin, dataMax, parameter, units, bar),
                       file);
}

}  // namespace glidara
