#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "maps/GeoTransform.h"
#include "maps/MapDefinition.h"

namespace glidara {

class Dialogs;
class MapScene;
struct Settings;

// A map described by a ".mds" file (its picture's corners) made into a map of the program: the
// picture is shown, the pilot names the region to overlay, and the map's definition and colour
// scales are written. The new map becomes the current one.
class MdsConversion {
  public:
    MdsConversion(std::filesystem::path programFolder, Settings& settings, MapScene& scene,
                  Dialogs& dialogs);

    // Converts the ".mds" of map `name`; `pictureShown` runs once its picture is on the
    // screen. False when the map could not be made (the user has been told).
    bool convert(const std::string& name, const WindowGeometry& window,
                 const std::function<void()>& pictureShown);
    // True once after a conversion asked for the window to be maximised while it shows the new
    // map's picture and asks its questions.
    bool takeMaximiseRequest();

  private:
    // The definition "Default Map" with the picture's size and the corners of the ".mds";
    // false when the file holds no corners.
    bool readCorners(const std::string& name, PictureSize picture, MapDefinition& def);
    // Asks for the region until it names at least one; it cannot be cancelled.
    void askRegion(MapDefinition& def);

    std::filesystem::path folder_;
    Settings& settings_;
    MapScene& scene_;
    Dialogs& dialogs_;
    bool maximiseRequested_ = false;
};

}  // namespace glidara
