/*
 * Places a map picture in the window and builds the transform between picture pixels and latitude
 * and longitude in radians. readPictureSize takes the pixel size from the bitmap header, and
 * placePicture decides the picture's top-left corner. setCoordinates builds the scale from the
 * map's two reference points, then calls setVisibleWindow and setCircleWidth, which read the
 * fields it has just set. Once a transform exists, setVisibleWindow can be called on its own with
 * a new placement.
 */
#include "maps/GeoTransform.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "common/FileLookup.h"
#include "common/TextFile.h"

namespace glidara {

namespace {

// Half the earth's circumference: 20015.1 / pi km make one radian of latitude.
constexpr double kHalfCircumferenceKm = 20015.1;
// The picture has a one-pixel border on each side.
constexpr int kBorder = 2;

// Little-endian, as bitmap headers store it; the caller has checked that the four bytes lie inside
// `bytes`.
std::int32_t readInt32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return static_cast<std::int32_t>(v);
}

std::uint16_t readUint16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

}  // namespace

PicturePlacement placePicture(const MapDefinition& def, PictureSize picture,
                              const WindowGeometry& window) {
    // Both coordinates at 0 mean no placement is stored. Centred example: inner width 800, picture
    // width 600 and innerLeft 10 give left 110. The top is also pushed down by the selection bar.
    if (def.pictureX == 0 && def.pictureY == 0) {
        return {(window.innerWidth - picture.width) / 2 + window.innerLeft,
                (window.innerHeight - picture.height) / 2 + window.innerTop + kSelectionBarHeight};
    }
    return {def.pictureX, def.pictureY};
}

Status readPictureSize(const std::filesystem::path& folder, const std::string& mapName,
                       PictureSize& picture) {
    const std::filesystem::path path = findNoCase(folder, mapName + ".bmp");
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        return Status::ioError("The map picture \"" + path.filename().string() +
                               "\" cannot be read.");
    }
    const std::string_view b = *bytes;
    // 26 bytes reach the end of the height field at offset 22, the last field read.
    if (b.size() >= 26 && b.substr(0, 2) == "BM") {
        // The header size at offset 14 gives the layout. Size 12 is the old header with 16-bit
        // width and height at 18 and 20; 40 or more has 32-bit fields at 18 and 22. Any other size
        // leaves the size at 0 and falls through to Corrupt.
        const std::int32_t headerSize = readInt32(b, 14);
        PictureSize size;
        if (headerSize == 12) {
            size = {readUint16(b, 18), readUint16(b, 20)};
        } else if (headerSize >= 40) {
            const std::int32_t height = readInt32(b, 22);
            // A negative height marks rows stored top-down.
            size = {readInt32(b, 18), height == INT32_MIN ? 0 : std::abs(height)};
        }
        // `picture` is changed only for a positive width and height.
        if (size.width > 0 && size.height > 0) {
            picture = size;
            return Status::success();
        }
    }
    return Status::corrupt("The map picture \"" + path.filename().string() +
                           "\" is not a bitmap that can be shown.");
}

void setCircleWidth(GeoTransform& t, double radiusKm) {
    // A longitude radian's width is measured at the middle latitude, so topLat and bottomLat must
    // be set first.
    const double middleLat = t.topLat + (t.bottomLat - t.topLat) / 2;
    // Kilometres become latitude radians by dividing by km per radian (20015.1/pi, about 6371).
    // Dividing by cos of the latitude then gives longitude radians, which shrink towards the pole.
    // A 10 km radius at 45 degrees: 20/6371 = 0.00314, and / 0.707 = 0.00444 as diameter, so
    // 0.00222 as radius.
    t.circleDiameterUnits =
        (2 * radiusKm) / (kHalfCircumferenceKm / std::numbers::pi) / std::cos(middleLat);
    t.circleRadiusUnits = static_cast<float>(t.circleDiameterUnits / 2);
}

void setVisibleWindow(GeoTransform& t, PicturePlacement placement, const WindowGeometry& window) {
    // The window's top edge lies placement.top pixels above the picture's row 0, so its latitude
    // is extrapolated from topLat by that many pixels. The bottom lies the window's outer height
    // below that.
    t.visibleTopLat = t.topLat - t.latPerPixel * placement.top;
    t.visibleBottomLat = t.visibleTopLat + t.latPerPixel * window.outerHeight;
    t.visibleLeftLon = t.leftLon - t.lonPerPixel * placement.left;
    t.visibleRightLon = t.visibleLeftLon + t.lonPerPixel * window.outerWidth;
}

Status setCoordinates(const MapDefinition& def, PictureSize picture, PicturePlacement placement,
                      const WindowGeometry& window, GeoTransform& transform) {
    // Each check guards a divisor, or a zero scale, below; `transform` is not touched on this
    // path.
    if (def.rightLongitudeColumn == def.leftLongitudeColumn ||
        def.bottomLatitudeRow == def.topLatitudeRow || def.refRightLon == def.refLeftLon ||
        def.refBottomLat == def.refTopLat) {
        return Status::invalid(
            "The two reference points of this map lie on the same picture row or "
            "column, or have the same latitude or longitude, so the map cannot be "
            "placed. Please capture the map again.");
    }
    GeoTransform t;
    t.captureTopLat = def.refTopLat;
    t.captureBottomLat = def.refBottomLat;
    t.captureLeftLon = def.refLeftLon;
    t.captureRightLon = def.refRightLon;

    // Example: reference longitudes -1.80 at column 100 and -1.70 at column 300 give 0.0005 per
    // pixel, and leftLon is then -1.80 - 0.05 = -1.85.
    t.lonPerPixel = (def.refRightLon - def.refLeftLon) /
                    (static_cast<double>(def.rightLongitudeColumn) - def.leftLongitudeColumn);
    t.leftLon = def.refLeftLon - t.lonPerPixel * def.leftLongitudeColumn;
    t.rightLon =
        def.refRightLon + t.lonPerPixel * (picture.width - kBorder - def.rightLongitudeColumn);

    // The bottom reference has the larger row and the smaller latitude, so latPerPixel comes out
    // negative, as GeoTransform expects.
    t.latPerPixel = (def.refBottomLat - def.refTopLat) /
                    (static_cast<double>(def.bottomLatitudeRow) - def.topLatitudeRow);
    t.topLat = def.refTopLat - t.latPerPixel * def.topLatitudeRow;
    t.bottomLat =
        def.refBottomLat + t.latPerPixel * (picture.height - kBorder - def.bottomLatitudeRow);

    // Both calls read fields set above, so they must come after them.
    setVisibleWindow(t, placement, window);
    setCircleWidth(t, def.circleRadiusKm);
    // The transform is written only once it is whole.
    transform = t;
    return Status::success();
}

}  // namespace glidara
