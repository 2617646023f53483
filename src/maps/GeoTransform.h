#pragma once

#include <filesystem>
#include <string>

#include "common/Status.h"
#include "maps/MapDefinition.h"

namespace glidara {

// A picture's size in pixels.
struct PictureSize {
    int width = 0;
    int height = 0;
};

// The picture's place in the main window, and the window sizes that decide it.
struct WindowGeometry {
    double innerLeft = 0;
    double innerTop = 0;
    double innerWidth = 0;
    double innerHeight = 0;
    double outerWidth = 0;  // the window's outer size in pixels
    double outerHeight = 0;
};

struct PicturePlacement {
    double left = 0;
    double top = 0;
};

// The selection bar above the picture.
constexpr double kSelectionBarHeight = 28;

// Where `readPictureSize` puts the picture: centred below the selection bar when pictureX and
// pictureY are both 0, otherwise at (pictureX, pictureY).
PicturePlacement placePicture(const MapDefinition& def, PictureSize picture,
                              const WindowGeometry& window);

// `readPictureSize`'s picture: the pixel size of "<map>.bmp" in `folder`. The message names the
// file when it is missing or is not a bitmap.
Status readPictureSize(const std::filesystem::path& folder, const std::string& mapName,
                       PictureSize& picture);

// The geo transform of a plate-carree picture: drawing coordinates are x = longitude and
// y = latitude in radians; latPerPixel is negative because rows grow downwards.
struct GeoTransform {
    double captureTopLat = 0;
    double captureLeftLon = 0;
    double captureBottomLat = 0;
    double captureRightLon = 0;
    double lonPerPixel = 0;
    double latPerPixel = 0;
    double topLat = 0;
    double leftLon = 0;
    double bottomLat = 0;
    double rightLon = 0;
    double visibleTopLat = 0;
    double visibleLeftLon = 0;
    double visibleBottomLat = 0;
    double visibleRightLon = 0;
    double circleDiameterUnits = 0;
    float circleRadiusUnits = 0;

    // Picture pixel of a point, unrounded.
    double column(double lon) const { return (lon - leftLon) / lonPerPixel; }
    double row(double lat) const { return (lat - topLat) / latPerPixel; }
};

// `setCoordinates`: the transform through the map's two reference points, its visible part for the
// picture at `placement`, and the circle size of circleRadiusKm. Reference points on one pixel row
// or column, or with equal coordinates, give no scale: they are Invalid, with the sentence for
// the user, and `transform` is left as it was.
Status setCoordinates(const MapDefinition& def, PictureSize picture, PicturePlacement placement,
                      const WindowGeometry& window, GeoTransform& transform);

// `setCircleWidth`: circle diameter and radius in longitude radians at the picture's middle row.
void setCircleWidth(GeoTransform& transform, double radiusKm);

// The part of the picture inside the window, for the picture's top-left corner at `placement`
// (used again when the picture is panned).
void setVisibleWindow(GeoTransform& transform, PicturePlacement placement,
                      const WindowGeometry& window);

}  // namespace glidara
