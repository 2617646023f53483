#pragma once

#include <QImage>
#include <filesystem>
#include <string>

#include "common/Status.h"
#include "display/ScaleLegend.h"

namespace glidara {

class ColorScale;
class QImageCanvas;

// The drawn map picture with the colour-scale legend in a band below it; `bar` receives where
// the legend's colour bar lies in the returned picture.
QImage pictureWithLegend(QImageCanvas& map, const ColorScale& scale, double dataMin, double dataMax,
                         const std::string& unit, LegendBar& bar);

// The same with the parameter's values and unit in the pilot's units.
QImage pictureWithLegend(QImageCanvas& map, const ColorScale& scale, double dataMin, double dataMax,
                         int parameter, const Units& units, LegendBar& bar);

// The same pictures saved as `file` (its format from the extension).
Status saveWithLegend(QImageCanvas& map, const ColorScale& scale, double dataMin, double dataMax,
                      const std::string& unit, const std::filesystem::path& file, LegendBar& bar);
Status saveWithLegend(QImageCanvas& map, const ColorScale& scale, double dataMin, double dataMax,
                      int parameter, const Units& units, const std::filesystem::path& file,
                      LegendBar& bar);

}  // namespace glidara
