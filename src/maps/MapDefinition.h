#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "common/Status.h"
#include "forecast/Catalogue.h"

namespace glidara {

// `MapDefinition`: the current map's stored settings, named by their keys in "<map>.ini", and
// what reading them derives. Angles derived here are radians.
struct MapDefinition {
    // Reference points. The three texts are kept exactly as read so that writing them back
    // keeps the user's spelling, trailing zeros included.
    std::string mapTLlat;
    std::string mapTLlon;
    std::string mapBRlat;
    float mapBRlon = 0;
    float mapTLlatYpos = 0;  // picture row of the top-left reference point
    float mapTLlonXpos = 0;  // picture column of the top-left reference point
    float mapBRlatYpos = 0;
    float mapBRlonXpos = 0;

    std::string GetRegion;            // provider region code shown on the map
    float CircleRad = 0;              // data circle radius, km
    std::int16_t MapZuluOffset = 0;   // local hour = Zulu hour + offset
    float DataFontsize = 0;           // points; 0 is shown as 7
    std::int16_t AddedParameter = 0;  // second value under the plotted one; 0 = none
    float SliderLeft = 0;
    float SliderTop = 0;
    float TPdiam = 0;  // turnpoint diameter, miles
    float MapX = 0;    // picture position in the window; both 0 centres it
    float MapY = 0;
    // Status-grid looks, slots 0..3: one "0"/"1" per parameter row (HSCols) and per time
    // column (HSRows). Slot 3 (everything shown) is never stored.
    std::array<std::string, 4> HSCols;
    std::array<std::string, 4> HSRows;
    std::int32_t TPstcol = 0;  // turnpoint start colour, 0x00BBGGRR
    float TPfsize = 0;         // turnpoint number font size, points
    float TPinc = 0;           // ring spacing, miles
    std::int16_t TPdw = 0;     // ring line width, pixels

    // Derived while reading.
    double refTopLat = 0;
    double refLeftLon = 0;
    double refBottomLat = 0;
    double refRightLon = 0;
    MapRegions regions;
    std::optional<int> regionIndex;  // position of GetRegion in the region table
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
Status writeMapDefinition(const std::filesystem::path& folder, const std::string& mapName,
                          const MapDefinition& def);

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
