#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/RgbPicture.h"
#include "common/Status.h"
#include "maps/MapCheckStates.h"
#include "maps/MapDefinition.h"

namespace glidara {

// A new background map: a picture and two of its corners with their latitude and longitude,
// made into the map's four files. The question flow in the window and glidara-cli new-map both
// end here.

// The largest picture side accepted: larger pictures are refused before anything is held.
inline constexpr int kLargestPictureSide = 16384;
// The most pixels a map picture may have (8192 x 8192): 192 MB as the map's bitmap.
inline constexpr long long kLargestPicturePixels = 8192LL * 8192;
// The data circle diameter of a new map, km.
inline constexpr double kSmallestCircleKm = 1;
inline constexpr double kLargestCircleKm = 28;

// A corner of the map: its picture pixel (column x, row y) and its coordinates in degrees,
// north and east positive.
struct MapCorner {
    int x = 0;
    int y = 0;
    double lat = 0;
    double lon = 0;
};

// Everything the user tells about a new map.
struct NewMapAnswers {
    std::string name;
    MapCorner topLeft;
    MapCorner bottomRight;
    double circleDiameterKm = 0;
    std::string region;  // a provider region code in any letter case
};

// What a refusal is about, so that a caller can ask that question again or name its option.
enum class NewMapItem {
    None,
    Picture,
    TopLeft,
    BottomRight,
    Corners,
    Name,
    Circle,
    Region,
    Existing,
    Files,
};

struct NewMapResult {
    Status status = Status::success();
    NewMapItem refused = NewMapItem::None;
    std::vector<std::filesystem::path> files;  // the files written, in the order written
};

// Each check says why a value is refused, in a sentence for the user.
Status checkPictureSize(int width, int height);
// A map name is a plain file name: not empty after trimming, no folder separators, not "." or
// "..", no control characters, and not the name of one of the program's own files.
Status checkMapName(std::string_view name);
Status checkCircleDiameter(double km);
// A typed latitude and longitude as the map's reference point.
Status checkCornerCoordinates(const MapCorner& corner);
// The bottom-right corner lies below and right of the top-left one in the picture, and south
// and east of it on the ground, so the map's scale is defined and the right way up.
Status checkCorners(const MapCorner& topLeft, const MapCorner& bottomRight);
Status checkCornerInPicture(const MapCorner& corner, int width, int height);
Status checkRegion(std::string_view region);

// True when "<name>.bmp" is in the program folder: a map of that name exists.
bool mapExists(const std::filesystem::path& folder, std::string_view name);
// Refuses a name whose ".ini", ".bin" or ".sca" is in the program folder without a ".bmp":
// those files belong to something other than a map, which a new map would overwrite.
Status checkNameNotTaken(const std::filesystem::path& folder, std::string_view name);

// How long the window and `new-map` wait for another program's hold on the folder.
inline constexpr std::chrono::milliseconds kNewMapLockWait{120000};

// The settings a new map starts from when no map was open before it.
MapDefinition newMapBase();
// The new map's definition: the corners, region and circle from the answers, the local-time
// offset to be learned from the data, the slider at its home place and the picture centred;
// every other field as in `base`, the map that was open before.
MapDefinition newMapDefinition(const MapDefinition& base, const NewMapAnswers& answers);
// Every time cell of the status grid checked.
MapCheckStates allCellsChecked();

// Whitens every pixel outside the rectangle whose corners are the two pixels given (both
// inside it).
void maskOutside(RgbPicture& picture, const MapCorner& topLeft, const MapCorner& bottomRight);
// The picture as an uncompressed 24-bit ".bmp" file.
std::string encodeBmp(const RgbPicture& picture);

// Called after each step of writing a new map's files (a file staged or put in place, the
// journal written or removed). Tests stop the process there to show that the next start finds
// the old map or the new one whole.
using MapWriteStep = std::function<void(const std::filesystem::path& written)>;

// Checks everything, then writes "<name>.sca" (a copy of "Default scales.sca"), "<name>.ini",
// "<name>.bin" (every cell checked) and "<name>.bmp" (the picture masked outside the corners).
// An existing map, or the files a killed writing of one left, is refused unless
// `replaceExisting`. Nothing is written when a check fails. The four files replace the old ones
// together: each is first staged whole beside its name ("<name>.bmp.staged"), then a journal
// ("<name>.new-map") names them, then each is renamed into place and the journal removed. After
// a kill at any point finishNewMaps, run at the next start, makes that either the old map or
// the new one, never a mix. The caller holds the folder lock, so that no other program clears
// the staged files or writes the map meanwhile.
NewMapResult makeNewMap(const std::filesystem::path& folder, RgbPicture picture,
                        const NewMapAnswers& answers, const MapDefinition& base,
                        bool replaceExisting, const MapWriteStep& afterEachStep = {});

// Completes the new maps whose journal is in `folder` (their staged files are put in place) and
// removes the staged files of those killed before their journal was written (the old map
// stays). Returns the names of the maps completed. Run only while holding the folder lock: the
// staged files of a writer that holds it are its own.
std::vector<std::string> finishNewMaps(const std::filesystem::path& folder);

}  // namespace glidara
