#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/FileStamp.h"
#include "common/Result.h"
#include "common/Status.h"
#include "forecast/Catalogue.h"

namespace glidara {

// `MapDefinition`: the current map's stored settings, each with its key in "<map>.ini", and
// what reading them derives. Angles derived here are radians.
struct MapDefinition {
    // Reference points. The three texts are kept exactly as read so that writing them back
    // keeps the user's spelling, trailing zeros included.
    std::string topLatitudeText;     // "mapTLlat"
    std::string leftLongitudeText;   // "mapTLlon"
    std::string bottomLatitudeText;  // "mapBRlat"
    float rightLongitude = 0;        // "mapBRlon"
    float topLatitudeRow = 0;        // "mapTLlatYpos": picture row of the top-left point
    float leftLongitudeColumn = 0;   // "mapTLlonXpos": picture column of the top-left point
    float bottomLatitudeRow = 0;     // "mapBRlatYpos"
    float rightLongitudeColumn = 0;  // "mapBRlonXpos"

    std::string regionList;            // "GetRegion": provider region code shown on the map
    float circleRadiusKm = 0;          // "CircleRad": data circle radius, km
    std::int16_t zuluOffset = 0;       // "MapZuluOffset": local hour = Zulu hour + offset
    float dataFontSize = 0;            // "DataFontsize": points; 0 is shown as 7
    std::int16_t secondParameter = 0;  // "AddedParameter": value under the plotted one; 0 none
    float colorPanelLeft = 0;          // "SliderLeft": the colour scale panel's place
    float colorPanelTop = 0;           // "SliderTop"
    float turnpointDiameter = 0;       // "TPdiam": miles
    float pictureX = 0;                // "MapX": picture position in the window; both 0 centres it
    float pictureY = 0;                // "MapY"
    // Status-grid looks, slots 0..3 ("HSCols", "HSCols1", "HSCols2" and the same for
    // "HSRows"): one "0"/"1" per parameter row and per time column. Slot 3 (everything shown)
    // is never stored.
    std::array<std::string, 4> shownParameterRows;
    std::array<std::string, 4> shownTimeColumns;
    std::int32_t turnpointStartColor = 0;  // "TPstcol": turnpoint start colour, 0x00BBGGRR
    float turnpointFontSize = 0;           // "TPfsize": turnpoint number font size, points
    float ringSpacing = 0;                 // "TPinc": ring spacing, miles
    std::int16_t ringLineWidth = 0;        // "TPdw": ring line width, pixels

    // Derived while reading.
    double refTopLat = 0;
    double refLeftLon = 0;
    double refBottomLat = 0;
    double refRightLon = 0;
    MapRegions regions;
    std::optional<int> regionIndex;  // position of regionList in the region table
    std::string resolutionText;      // feet per pixel and degrees per pixel, vertically
};

// The window sizes the slider panel's stored position is checked against.
struct SliderBounds {
    double innerWidth = 0;
    double innerHeight = 0;
    double panelWidth = 0;
    double panelHeight = 0;
};

// Shortest decimal text (at most 7 significant digits) that reads back as the same float,
// without exponent: "8", "-5", "0.25", "-77.86".
std::string formatMapNumber(float value);

// Shortest decimal text (at most 15 significant digits) of a typed coordinate.
std::string formatCoordinateText(double value);

// The 28 lines of "<map>.ini" for `def`, in file order.
std::vector<std::string> mapIniLines(const MapDefinition& def);

// The map picture's vertical scale, from its reference points: ground feet and degrees of
// latitude per picture pixel. Nothing while the reference points are not apart.
struct PixelScale {
    double feet = 0;
    double degrees = 0;
};
std::optional<PixelScale> pixelScale(const MapDefinition& def);

// `writeMapDefinition`: writes "<map>.ini" in `folder`, replacing it whole.
// With `stamp` (taken when the file was read) nothing is written when another program changed
// the file meanwhile (Changed).
Status writeMapDefinition(const std::filesystem::path& folder, const std::string& mapName,
                          const MapDefinition& def, FileStamp* stamp = nullptr);

// `readMapDefinition`: reads "<map>.ini" into a fresh record that then replaces `def` (a key
// missing from the file has its initial value, never that of the map read before), and repairs
// missing turnpoint settings, an off-window slider position and missing status-grid looks in memory
// only: reading never writes, the repairs reach the file with the next writeMapDefinition of a
// command that changes the map. Without `slider` the slider position is not checked. Returns what
// the user is to be told: a region list that was not taken. A missing (NotFound), unreadable
// (IoError) or foreign file (Corrupt: binary, empty, none of the definition's keys) leaves
// `def` exactly as it was and fails with a message naming the file, so the picture is shown
// without a plot. Text saved as UTF-16 or with a UTF-8 mark is read.
Result<Warnings> readMapDefinition(const std::filesystem::path& folder, const std::string& mapName,
                                   MapDefinition& def, const std::optional<SliderBounds>& slider);

// What readMapDefinition does once the file's lines are read; `fileName` is named in the messages.
Result<Warnings> readMapDefinitionLines(const std::vector<std::string>& lines,
                                        const std::string& fileName, MapDefinition& def,
                                        const std::optional<SliderBounds>& slider);

}  // namespace glidara
