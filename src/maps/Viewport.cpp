/*
 * Pure functions that place and scale the map picture in the map area; none keeps state, so
 * callers pass the current placement and keep the one returned. Zoom is held between kMinZoom and
 * kMaxZoom, a zoom change keeps the point under (x, y) still, and keptInView pulls a dragged
 * picture back so part of it stays visible.
 */
#include "maps/Viewport.h"

#include <algorithm>

namespace glidara {

namespace {

// One axis of keptInView: the picture's start where `shown` pixels of it need `need` of them
// inside an area `size` pixels long.
double keptOnAxis(double start, double shown, double size) {
    // Example: a picture shown 800 wide in a 1000-wide area needs 200 inside, so left is clamped
    // to -600..800; shown 8000 wide, need is min(2000, 1000) = 1000, so left is clamped to
    // -7000..0 and the picture covers the whole area.
    const double need = std::min(shown / 4, size);
    return std::clamp(start, need - shown, size - need);
}

}  // namespace

double clampZoom(double zoom) {
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

PicturePlacement zoomedPlacement(PicturePlacement at, double from, double to, double x, double y) {
    const double ratio = to / from;
    return {x - (x - at.left) * ratio, y - (y - at.top) * ratio};
}

PicturePlacement keptInView(PicturePlacement at, PictureSize picture, double zoom,
                            const WindowGeometry& area) {
    if (picture.width <= 0 || picture.height <= 0 || area.innerWidth <= 0 ||
        area.innerHeight <= 0) {
        return at;
    }
    return {keptOnAxis(at.left, picture.width * zoom, area.innerWidth),
            keptOnAxis(at.top, picture.height * zoom, area.innerHeight)};
}

PicturePlacement centredPlacement(PictureSize picture, double zoom, const WindowGeometry& area) {
    return {(area.innerWidth - picture.width * zoom) / 2,
            (area.innerHeight - picture.height * zoom) / 2};
}

double fitZoom(PictureSize picture, const WindowGeometry& area) {
    if (picture.width <= 0 || picture.height <= 0) {
        return 1;
    }
    return clampZoom(std::min(area.innerWidth / picture.width, area.innerHeight / picture.height));
}

}  // namespace glidara
