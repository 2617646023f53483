#include "display/qt/QImagePictureMaker.h"

#include "display/ScaleLegend.h"

namespace glidara {

Status QImagePictureMaker::saveMap(const std::filesystem::path& file) {
    return canvas_.saveImage(file);
}

Status QImagePictureMaker::saveLegend(const ColorScale& scale, double dataMin, double dataMax,
                                      const std::string& unit, const std::filesystem::path& file) {
    QImage band(canvas_.width(), ScaleLegend::kHeight, QImage::Format_RGB32);
    band.fill(Qt::white);
    QImageCanvas legend;
    legend.setPicture(band);
    ScaleLegend::draw(legend, scale, dataMin, dataMax, unit, 0);
    return legend.saveImage(file);
}

PictureMakerFactory QImagePictureMaker::factory() {
    return [] { return std::make_unique<QImagePictureMaker>(); };
}

}  // namespace glidara
