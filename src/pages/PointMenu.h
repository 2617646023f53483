#pragma once

#include <string>

namespace glidara {

// The items of the map's right-button menu that open pages: the caption of the sounding for
// the chosen time, and whether the soundings and the help can be chosen (the tooltip says why
// not, naming the missing file).
struct PointMenu {
    std::string soundingCaption = "Sounding for this time";
    bool soundingsEnabled = false;
    std::string soundingsTooltip;
    bool helpEnabled = false;
    std::string helpTooltip;
};

}  // namespace glidara
