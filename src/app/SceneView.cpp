/*
 * Keeps the map picture's placement, zoom and per-map view settings for a MapScene, working
 * directly on the scene's folder, picture, transform, definition and dialogs. A drag is a start,
 * any number of moves and an end. Only dragEnd or centreMap stores the placement in the map
 * definition and saves it; zooming moves the placement and the transform's visible window without
 * saving. View settings are written only once the map files have been read. The stamp taken in
 * startMap, and passed to each write, lets viewFileChanged tell whether the view file changed on
 * disk since.
 */
#include "app/SceneView.h"

#include <algorithm>

#include "app/MapScene.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "maps/Viewport.h"

namespace glidara {

SceneView::SceneView(MapScene& scene) : scene_(scene) {}

void SceneView::startMap(PicturePlacement placement) {
    zoom_ = 1;
    settingsStamp_ = stampFile(findNoCase(scene_.folder_, mapViewFileName(scene_.mapName_)));
    settings_ = readMapViewSettings(scene_.folder_, scene_.mapName_);
    // A place stored while the picture was dragged away still shows part of it.
    placement_ = keptInView(placement, scene_.picture_, zoom_, window_);
}

void SceneView::pinPoint(double column, double row) {
    // A pin is kept only where the scene gives a readout; a point off the map clears any earlier
    // pin.
    if (scene_.readoutAt(column, row)) {
        pin_ = std::make_pair(column, row);
    } else {
        pin_.reset();
    }
}

std::optional<PinnedPoint> SceneView::pinned() const {
    if (!pin_) {
        return std::nullopt;
    }
    // The readout is taken afresh on each call, so a stored pin whose point no longer reads out
    // gives nullopt.
    const auto readout = scene_.readoutAt(pin_->first, pin_->second);
    if (!readout) {
        return std::nullopt;
    }
    return PinnedPoint{*readout, scene_.valuesAt(*readout)};
}

void SceneView::dragStart(double lon, double lat) {
    dragStart_ = std::make_pair(lon, lat);
}

void SceneView::dragMove(double lon, double lat) {
    // A move without a start, or to the start point itself, does nothing.
    if (!dragStart_ || (lon == dragStart_->first && lat == dragStart_->second)) {
        return;
    }
    // The pointer moved by so many picture pixels, which the zoom makes larger on screen.
    const GeoTransform& transform = scene_.transform_;
    // With lonPerPixel 0.01 and zoom 2, a move of 0.05 degrees east shifts the picture 10 screen
    // pixels.
    placement_.left += (lon - dragStart_->first) / transform.lonPerPixel * zoom_;
    placement_.top += (lat - dragStart_->second) / transform.latPerPixel * zoom_;
    placement_ = keptInView(placement_, scene_.picture_, zoom_, window_);
}

void SceneView::dragEnd(bool circlesShown) {
    if (!dragStart_) {
        return;
    }
    dragStart_.reset();
    keepPlacement(circlesShown);
}

void SceneView::keepPlacement(bool circlesShown) {
    scene_.definition_.pictureX = static_cast<float>(placement_.left);
    scene_.definition_.pictureY = static_cast<float>(placement_.top);
    // The visible window is brought up to date before the definition is saved and circles are
    // replotted.
    updateVisibleWindow();
    scene_.saveDefinition();
    if (circlesShown) {
        scene_.replot();
    }
}

void SceneView::updateVisibleWindow() {
    WindowGeometry seen = window_;
    // Sizes and offsets are divided by the zoom to give picture pixels; at zoom 2, an 800-pixel
    // window covers 400.
    seen.innerWidth /= zoom_;
    seen.innerHeight /= zoom_;
    seen.outerWidth /= zoom_;
    seen.outerHeight /= zoom_;
    setVisibleWindow(scene_.transform_, {placement_.left / zoom_, placement_.top / zoom_}, seen);
}

void SceneView::zoomAbout(double x, double y, double factor) {
    // The zoom is clamped first, so zoomedPlacement scales from the old zoom to the one actually
    // used.
    const double zoom = clampZoom(zoom_ * factor);
    placement_ =
        keptInView(zoomedPlacement(placement_, zoom_, zoom, x, y), scene_.picture_, zoom, window_);
    zoom_ = zoom;
    updateVisibleWindow();
}

void SceneView::fitToWindow() {
    zoom_ = fitZoom(scene_.picture_, window_);
    placement_ = centredPlacement(scene_.picture_, zoom_, window_);
    updateVisibleWindow();
}

void SceneView::actualSize() {
    // The factor 1/zoom_ asks for zoom 1 about the window's centre; for example, zoom 2.5 times
    // 0.4.
    zoomAbout(window_.innerWidth / 2, window_.innerHeight / 2, 1 / zoom_);
}

void SceneView::centreMap(bool circlesShown) {
    if (!scene_.mapFilesRead_) {
        return;
    }
    placement_ = centredPlacement(scene_.picture_, zoom_, window_);
    keepPlacement(circlesShown);
}

void SceneView::setOpacity(int percent) {
    // The clamp and the in-memory change happen even before the map files are read; only the write
    // and replot wait for them.
    settings_.opacityPercent =
        std::clamp(percent, MapViewSettings::kMinOpacity, MapViewSettings::kMaxOpacity);
    if (!scene_.mapFilesRead_) {
        return;
    }
    writeViewSettings();
    if (scene_.circlesShown_) {
        scene_.replot();
    }
}

void SceneView::setHomeTurnpoint(std::optional<double> number) {
    settings_.homeTurnpoint = number;
    if (scene_.mapFilesRead_) {
        writeViewSettings();
    }
}

void SceneView::setRouteThreshold(std::optional<double> threshold) {
    if (threshold) {
        // The threshold is clamped on both sides, into -kMaxRouteThreshold..kMaxRouteThreshold.
        threshold = std::clamp(*threshold, -MapViewSettings::kMaxRouteThreshold,
                               MapViewSettings::kMaxRouteThreshold);
    }
    settings_.routeThreshold = threshold;
    if (scene_.mapFilesRead_) {
        writeViewSettings();
    }
}

bool SceneView::viewFileChanged() const {
    return stampFile(findNoCase(scene_.folder_, mapViewFileName(scene_.mapName_))) !=
           settingsStamp_;
}

void SceneView::writeViewSettings() {
    const Status written =
        writeMapViewSettings(scene_.folder_, scene_.mapName_, settings_, &settingsStamp_);
    // When the write finds the view file changed by another program, nothing is reported; the
    // scene is told through mapChangedElsewhere instead.
    if (written.isChanged()) {
        scene_.mapChangedElsewhere();
        return;
    }
    report(scene_.dialogs_, written);
}

}  // namespace glidara
