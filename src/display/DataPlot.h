#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Status.h"
#include "display/Rgb.h"
#include "display/Units.h"

namespace glidara {

class Canvas;
class ScaleSchemes;
class ModelGrid;
struct ForecastDay;
struct GeoTransform;

// What one plot shows: the map's transform, the model grid, the day's data and the choices of
// the selection bar and the map definition.
struct PlotRequest {
    const GeoTransform* transform = nullptr;
    const ModelGrid* grid = nullptr;
    const ForecastDay* day = nullptr;
    int parameter = 0;            // 1..15
    int slot = 0;                 // time slot 1..16
    bool parameterShown = false;  // the parameter label is not empty
    int addedParameter = 0;       // the second value line, 0 = none
    double dataFontSize = 7;      // points
    bool terrain = false;         // the terrain rendering instead of the data
    int localHour = 0;            // the selected local hour, for the dots rendering
    int mapZuluOffset = 0;
    double opacity = 1;  // of the data circles, 0.2..1; below 1 the map shows through
    Units units;         // the pilot's units of the value texts
};

// The region grid of one field: its first model column and row and its size. Grid cell (j, i)
// lies at model column x0 + j - 1 and row y0 + i - 1.
struct RegionGrid {
    int x0, y0, nx, ny;
};

// The region grid of (parameter, slot) when the day holds that field and the grid lies inside
// both the day's arrays and the model grid; a field without data has no grid to draw.
std::optional<RegionGrid> regionGrid(const ForecastDay& day, int parameter, int slot);

// One row of "thermals.txt": strength, two unused fields, latitude and longitude in degrees.
using ThermalRow = std::array<float, 5>;

// Draws the forecast on the map picture: a circle per grid point of the region on the picture,
// coloured by the parameter's colour scale, with its value (and a second value or wind
// direction dots), then the mask outside the captured rectangle. The overlay of turnpoints is
// drawn by the caller after each plot.
class DataPlot {
  public:
    DataPlot(Canvas& canvas, ScaleSchemes& schemes) : canvas_(canvas), schemes_(schemes) {}

    // Fits the colour scale to the values inside the window, then plots over the picture with
    // the dots rendering and the thermal list drawn since it was last cleared under the plot.
    // Returns the forecast-period label ("12hr"), empty when no parameter is shown.
    std::string replot(const PlotRequest& request);
    // Plots with the colour scale as it is.
    void plotField(const PlotRequest& request);
    // The diagnostic rendering, alone on the picture: grid coordinates and raw values at every
    // point, in the bold or regular type last used.
    void plotDots(const PlotRequest& request);
    // Reads "thermals.txt" (at most 4000 rows after its heading) and draws it over the map.
    Status plotThermals(const PlotRequest& request, const std::filesystem::path& file);
    // Clears the drawing back to the picture: the dots rendering and the thermal list go too,
    // where a replot keeps them.
    void clearDrawing();
    // The white frame over the picture outside the rectangle the map was captured from.
    void mask(const GeoTransform& transform);

    double dataMin() const { return dataMin_; }
    double dataMax() const { return dataMax_; }
    const std::vector<ThermalRow>& thermals() const { return thermals_; }

    static constexpr int kMaxThermals = 4000;

  private:
    enum class Mode { Data, Dots, Thermals };
    void draw(const PlotRequest& request, Mode mode);
    Rgb circleColor(const PlotRequest& request, int j, int i) const;
    // Draws the point's circle and gives its colour.
    Rgb drawCircle(const PlotRequest& request, int j, int i, double lat, double lon);
    // The value (and the second value or the wind direction dots) of a point.
    void drawValueText(const PlotRequest& request, int j, int i, double lat, double lon,
                       bool secondLine, bool& directionSeen, Rgb textColor);
    void drawDots(const PlotRequest& request, int x, int y, int j, int i, double lat, double lon);
    void drawTerrain(const PlotRequest& request, int x, int y, double lat, double lon);
    void drawThermals(const GeoTransform& transform);
    // Draws again what stays under the plot until the drawing is cleared.
    void drawKept();
    void centredText(const GeoTransform& transform, double lat, double lon, const std::string& text,
                     double linesAbove, Rgb color = Rgb{0, 0, 0});

    Canvas& canvas_;
    ScaleSchemes& schemes_;
    double dataMin_ = 1000000;
    double dataMax_ = -100000;
    std::vector<ThermalRow> thermals_;
    // Drawn since the drawing was last cleared, with what they were drawn for: the dots
    // rendering (which clears what was drawn before it) and the thermal list over it.
    std::optional<PlotRequest> keptDots_;
    std::optional<PlotRequest> keptThermals_;
};

}  // namespace glidara
