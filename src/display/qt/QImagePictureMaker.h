#pragma once

#include "display/PictureMaker.h"
#include "display/qt/QImageCanvas.h"

namespace glidara {

// Pictures drawn on a QImage and saved as PNG files; needs no display.
class QImagePictureMaker : public PictureMaker {
  public:
    Canvas& canvas() override { return canvas_; }
    // Both are written as PNG, whatever the file name ends in.
    Status saveMap(const std::filesystem::path& file) override;
    Status saveLegend(const ColorScale& scale, double dataMin, double dataMax, int parameter,
                      const Units& units, const std::filesystem::path& file) override;

    // A factory for code that draws on several threads.
    static PictureMakerFactory factory();

  private:
    // Its maker already draws on a thread of its own: one band.
    QImageCanvas canvas_{1};
};

}  // namespace glidara
