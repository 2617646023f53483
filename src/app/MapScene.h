#pragma once

#include <filesystem>
#include <string>

#include "common/Status.h"
#include "display/DataPlot.h"
#include "display/ScaleSchemes.h"
#include "forecast/ForecastDay.h"
#include "maps/GeoTransform.h"
#include "maps/MapDefinition.h"
#include "maps/ModelGrid.h"

namespace glidara {

class Canvas;
class Dialogs;

// The map being looked at and what is drawn on it: the map's definition, picture, transform
// and colour scales, the model grid, the day held for the map's region, and the plot. The
// window and glidara-cli render both draw through it.
class MapScene {
public:
    MapScene(std::filesystem::path programFolder, Canvas& canvas, Dialogs& dialogs);

    // Loads "RUC20.bin" of the program folder.
    Status loadGrid();
    // Reads the map's definition, picture and colour scales and places the picture in the
    // window. False when the map cannot be shown with a plot (the user has been told).
    bool loadMap(const std::string& name, const WindowGeometry& window,
                 PicturePlacement placement);
    // Loads the store of a date for the map's region. False when there is none.
    bool loadStoredDay(int year, int month, int day);
    // Draws a parameter (1..15) at a time slot (1..16); returns the forecast-period label.
    std::string plot(int parameter, int slot);

    const MapDefinition& definition() const { return definition_; }
    const GeoTransform& transform() const { return transform_; }
    PictureSize picture() const { return picture_; }
    const ForecastDay& day() const { return day_; }
    ScaleSchemes& schemes() { return schemes_; }
    DataPlot& dataPlot() { return plot_; }

private:
    std::filesystem::path folder_;
    Canvas& canvas_;
    Dialogs& dialogs_;
    std::string mapName_;
    MapDefinition definition_;
    PictureSize picture_;
    GeoTransform transform_;
    ModelGrid grid_;
    ForecastDay day_;
    ScaleSchemes schemes_;
    DataPlot plot_;
};

}  // namespace glidara
