#include "display/qt/LegendImage.h"

#include <QPainter>

#include "display/qt/QImageCanvas.h"

namespace glidara {

QImage pictureWithLegend(QImageCanvas& map, const ColorScale& scale, double dataMin, double dataMax,
                         const std::string& unit, LegendBar& bar) {
    const QImage picture = map.composed();
    QImage grown(picture.width(), picture.height() + ScaleLegend::kHeight, QImage::Format_RGB32);
    grown.fill(Qt::white);
    {
        QPainter painter(&grown);
        painter.drawImage(0, 0, picture);
    }
    QImageCanvas canvas;
    canvas.setPicture(grown);
    bar = ScaleLegend::draw(canvas, scale, dataMin, dataMax, unit, picture.height());
    return canvas.image();
}

Status saveWithLegend(QImageCanvas& map, const ColorScale& scale, double dataMin, double dataMax,
                      const std::string& unit, const std::filesystem::path& file, LegendBar& bar) {
    if (!pictureWithLegend(map, scale, dataMin, dataMax, unit, bar)
             .save(QString::fromStdString(file.string()))) {
        return Status::ioError("Could not save the picture as \"" + file.string() + "\"");
    }
    return Status::success();
}

}  // namespace glidara
