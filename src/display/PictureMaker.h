#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/Status.h"
#include "display/Units.h"

namespace glidara {

class Canvas;
class ColorScale;

// A canvas whose drawing is saved as picture files: the map as drawn (with its overlay) and the
// legend of a colour scale on its own. Code that draws many pictures at once makes one maker
// per thread, since a canvas is drawn by one thread at a time.
class PictureMaker {
  public:
    virtual ~PictureMaker() = default;

    virtual Canvas& canvas() = 0;
    // The map as drawn.
    virtual Status saveMap(const std::filesystem::path& file) = 0;
    // The legend band alone, as wide as the map: the colour bar, its pointers and the unit of
    // the parameter's values in the pilot's units.
    virtual Status saveLegend(const ColorScale& scale, double dataMin, double dataMax,
                              int parameter, const Units& units,
                              const std::filesystem::path& file) = 0;
};

using PictureMakerFactory = std::function<std::unique_ptr<PictureMaker>()>;

}  // namespace glidara
