#pragma once

#include "maps/GeoTransform.h"

namespace glidara {

// How the picture lies in the map area: its top-left corner in the area's pixels (the
// placement) and its zoom, the size on screen of one picture pixel. Zoom is a way of looking
// only: the map's reference points, its transform and the data stay as they are.
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4;

double clampZoom(double zoom);

// The placement after the zoom changes from `from` to `to` that keeps the picture point under
// (x, y) of the area where it is.
PicturePlacement zoomedPlacement(PicturePlacement at, double from, double to, double x, double y);

// The placement moved as little as needed to keep at least a quarter of the picture's shown
// width and a quarter of its shown height inside the area (all of the area where the area is
// the smaller), so that a dragged picture can never be lost.
PicturePlacement keptInView(PicturePlacement at, PictureSize picture, double zoom,
                            const WindowGeometry& area);

// The placement that puts the middle of the picture in the middle of the area.
PicturePlacement centredPlacement(PictureSize picture, double zoom, const WindowGeometry& area);

// The largest zoom within the limits at which the whole picture fits the area.
double fitZoom(PictureSize picture, const WindowGeometry& area);

}  // namespace glidara
