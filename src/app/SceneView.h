#pragma once

#include <optional>
#include <utility>

#include "maps/GeoTransform.h"
#include "maps/MapViewSettings.h"

namespace glidara {

class MapScene;
struct PinnedPoint;

// How the map is looked at: the map area's size, the picture's place and zoom in it, the drag
// that moves it, the overlay opacity and route threshold of the map's view settings, and the
// point a click pinned. None of it changes the map's data.
class SceneView {
  public:
    explicit SceneView(MapScene& scene);

    const WindowGeometry& window() const { return window_; }
    void setWindow(const WindowGeometry& window) { window_ = window; }
    PicturePlacement placement() const { return placement_; }
    double zoom() const { return zoom_; }

    // A map loaded: zoom 1, its view settings, and the picture where `placement` puts it, kept
    // in view.
    void startMap(PicturePlacement placement);
    // A picture shown alone: zoom as it is, the picture centred by `placement`.
    void showAlone(PicturePlacement placement) { placement_ = placement; }
    void resetZoom() { zoom_ = 1; }

    void zoomAbout(double x, double y, double factor);
    void fitToWindow();
    void actualSize();
    void centreMap(bool circlesShown);
    void dragStart(double lon, double lat);
    void dragMove(double lon, double lat);
    void dragEnd(bool circlesShown);

    int opacity() const { return settings_.opacityPercent; }
    void setOpacity(int percent);
    std::optional<double> routeThreshold() const { return settings_.routeThreshold; }
    void setRouteThreshold(std::optional<double> threshold);
    // Whether another program changed the map's view settings since they were read or written.
    bool viewFileChanged() const;
    // The home turnpoint the pilot chose for turnpoints read from a waypoint file.
    std::optional<double> homeTurnpoint() const { return settings_.homeTurnpoint; }
    void setHomeTurnpoint(std::optional<double> number);

    void pinPoint(double column, double row);
    void unpin() { pin_.reset(); }
    std::optional<PinnedPoint> pinned() const;

  private:
    // Writes the view settings unless another program changed them since they were read here
    // (then the map is read again).
    void writeViewSettings();
    // The part of the picture the map area shows, at the placement and zoom.
    void updateVisibleWindow();
    // A new place of the picture is kept in the definition and the data drawn for it.
    void keepPlacement(bool circlesShown);

    MapScene& scene_;
    WindowGeometry window_;
    PicturePlacement placement_;
    double zoom_ = 1;
    MapViewSettings settings_;
    FileStamp settingsStamp_;  // "<map>.view" as it was read or last written here
    std::optional<std::pair<double, double>> dragStart_;
    std::optional<std::pair<double, double>> pin_;  // picture pixels
};

}  // namespace glidara
