/*
 * Saves the canvas's map and a stand-alone legend as PNG files, encoded by `encodePng` rather than
 * by Qt. `saveMap` writes the composed map with its overlay. `saveLegend` draws only the legend on
 * a white band as wide as the canvas. `factory` returns a function that makes a fresh maker each
 * time.
 */
#include "display/qt/QImagePictureMaker.h"

#include <fstream>

#include "common/PngFile.h"
#include "display/ScaleLegend.h"
#include "display/qt/PictureFile.h"

namespace glidara {

namespace {

// Written by our own encoder, which is several times faster than Qt's for these pictures.
Status savePng(const QImage& image, const std::filesystem::path& file) {
    // The image is first converted to plain RGB bytes.
    const Result<std::string> png = encodePng(rgbPictureOf(image));
    if (!png.ok()) {
        return Status::ioError("Could not save the picture as \"" + file.string() +
                               "\": " + png.status().message());
    }
    // `trunc` replaces any file already there.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(png->data(), static_cast<std::streamsize>(png->size()));
    out.close();
    // Checked after `close()`, so a failed open, write or close all report an error.
    if (!out) {
        return Status::ioError("Could not save the picture as \"" + file.string() + "\"");
    }
    return Status::success();
}

}  // namespace

Status QImagePictureMaker::saveMap(const std::filesystem::path& file) {
    return savePng(canvas_.composed(), file);
}

Status QImagePictureMaker::saveLegend(const ColorScale& scale, double dataMin, double dataMax,
                                      int parameter, const Units& units,
                                      const std::filesystem::path& file) {
    QImage band(canvas_.width(), ScaleLegend::kHeight, QImage::Format_RGB32);
    band.fill(Qt::white);
    QImageCanvas legend;
    legend.setPicture(band);
    // Top 0 because the band holds only the legend; the returned bar position is not used.
    ScaleLegend::draw(legend, scale, dataMin, dataMax, parameter, units, 0);
    return savePng(legend.image(), file);
}

PictureMakerFactory QImagePictureMaker::factory() {
    return [] { return std::make_unique<QImagePictureMaker>(); };
}

}  // namespace glidara
