/*
 * Validates the answers for a new map and writes its four files (".sca", ".ini", ".bin", ".bmp")
 * so that the map appears whole or not at all. Each check function returns a Status for one
 * answer. makeNewMap first completes any interrupted creation through finishNewMaps, then runs
 * checkAnswers and checkNameFree and builds every file in memory. stageWithJournal writes the
 * files as ".staged" files plus a ".new-map" journal that lists their endings. installStaged then
 * renames each file into place and removes the journal. finishNewMaps replays journals left behind
 * by a stop and deletes staged files that no journal installed.
 */
#include "maps/NewMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

#include "common/AtomicFile.h"
#include "common/FileLookup.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "forecast/Catalogue.h"
#include "maps/CoordinateText.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

// Degrees to radians; newMapDefinition stores the derived reference points in radians.
constexpr double kRadians = std::numbers::pi / 180.0;
constexpr const char* kDefaultScales = "Default scales.sca";

// The program's own files that share an ending with a map's files: a map of that name would
// replace them.
constexpr std::string_view kReservedNames[] = {"program", "RUC20", "Default scales", "Default Map"};

// The endings of a map's files.
constexpr std::string_view kEndings[] = {".sca", ".ini", ".bin", ".bmp"};

// Low byte first, as the BMP headers built in encodeBmp require: 24 becomes the bytes 0x18 0x00.
void putLe16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// The same low-byte-first order over four bytes: 54 becomes 0x36 0x00 0x00 0x00.
void putLe32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// A result that carries no files, only the failing status and the answer the user has to change.
NewMapResult refusal(NewMapItem item, const Status& status) {
    NewMapResult result;
    result.status = status;
    result.refused = item;
    return result;
}

}  // namespace

// The order matters: an empty side is Corrupt, a side over kLargestPictureSide is refused with the
// side limit, and only after that is the pixel count checked, in long long so that the product
// cannot overflow int.
Status checkPictureSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        return Status::corrupt("The picture is empty.");
    }
    if (width > kLargestPictureSide || height > kLargestPictureSide) {
        return Status::refused("The picture is " + std::to_string(width) + " x " +
                               std::to_string(height) +
                               " pixels, too large to hold: a map picture can be at most " +
                               std::to_string(kLargestPictureSide) + " pixels wide and high.");
    }
    if (static_cast<long long>(width) * height > kLargestPicturePixels) {
        return Status::refused("The picture is " + std::to_string(width) + " x " +
                               std::to_string(height) +
                               " pixels, too large to hold: a map picture can have at most "
                               "8192 x 8192 pixels (67 million).");
    }
    return Status::success();
}

// The trimmed name becomes the stem of file names, so path separators, control characters, "." and
// ".." are Invalid; a reserved program file name, compared without regard to case, is Refused
// instead.
Status checkMapName(std::string_view name) {
    const std::string trimmed = trim(name);
    if (trimmed.empty()) {
        return Status::invalid("A map needs a name.");
    }
    const bool separator = trimmed.find_first_of("/\\") != std::string::npos;
    const bool control = std::any_of(trimmed.begin(), trimmed.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (separator || control || trimmed == "." || trimmed == "..") {
        return Status::invalid("\"" + trimmed +
                               "\" cannot be a map name: the name of a map is a plain file name, "
                               "without \"/\" or \"\\\", and not \".\" or \"..\".");
    }
    for (std::string_view reserved : kReservedNames) {
        if (equalsNoCase(trimmed, reserved)) {
            return Status::refused("\"" + trimmed +
                                   "\" is the name of one of the program's own files; please "
                                   "give the map another name.");
        }
    }
    return Status::success();
}

Status checkCircleDiameter(double km) {
    // Written as a negated range test so that a NaN diameter, which fails every comparison, is
    // refused as well.
    if (!(km >= kSmallestCircleKm && km <= kLargestCircleKm)) {
        return Status::invalid("Must be from 1 to 28");
    }
    return Status::success();
}

Status checkCornerCoordinates(const MapCorner& corner) {
    // NaN and infinity are caught here, so the latitude and longitude range checks that follow
    // always see a number.
    if (!std::isfinite(corner.lat) || !std::isfinite(corner.lon)) {
        return Status::invalid("A corner's latitude and longitude must be numbers.");
    }
    if (Status lat = checkLatitude(corner.lat); !lat.ok()) {
        return lat;
    }
    return checkLongitude(corner.lon);
}

Status checkCorners(const MapCorner& topLeft, const MapCorner& bottomRight) {
    // The negated comparisons also refuse NaN, and equal values fail, so a map always has positive
    // extent; top-left (10, 10, 47.5°, 7°) with bottom-right (400, 300, 46°, 9.5°) passes.
    if (bottomRight.x <= topLeft.x || bottomRight.y <= topLeft.y ||
        !(bottomRight.lat < topLeft.lat) || !(bottomRight.lon > topLeft.lon)) {
        return Status::invalid(
            "The two corners do not span a map: the bottom right corner must lie below and to "
            "the right of the top left corner in the picture, and south and east of it on the "
            "ground. Please give the bottom right corner again.");
    }
    return Status::success();
}

Status checkCornerInPicture(const MapCorner& corner, int width, int height) {
    // Pixel positions are zero-based: in a 640 x 480 picture, (639, 479) is the last pixel and a
    // corner at x = 640 lies outside.
    if (corner.x < 0 || corner.y < 0 || corner.x >= width || corner.y >= height) {
        return Status::invalid("The corner at " + std::to_string(corner.x) + " " +
                               std::to_string(corner.y) + " lies outside the picture of " +
                               std::to_string(width) + " x " + std::to_string(height) + " pixels.");
    }
    return Status::success();
}

Status checkRegion(std::string_view region) {
    // The code is trimmed and upper-cased before the lookup, so lower-case or padded input is
    // accepted in the same form that newMapDefinition stores.
    const std::string code = toUpper(trim(region));
    if (!regionIndexOf(code)) {
        return Status::invalid(code + " is not a valid region");
    }
    return Status::success();
}

bool mapExists(const fs::path& folder, std::string_view name) {
    // Only the ".bmp" is looked for: a map is known by its picture.
    return existsNoCase(folder, std::string(name) + ".bmp");
}

Status checkNameNotTaken(const fs::path& folder, std::string_view name) {
    // Without a picture of its own, a file of the map's name is not a map the user made.
    if (mapExists(folder, name)) {
        return Status::success();
    }
    // Any leftover file with one of a map's endings refuses the name, and the message reports that
    // file's name as it is found in the folder.
    for (std::string_view ending : kEndings) {
        const std::string file = std::string(name) + std::string(ending);
        if (existsNoCase(folder, file)) {
            return Status::refused("The name \"" + std::string(name) +
                                   "\" is taken by the file \"" +
                                   findNoCase(folder, file).filename().string() +
                                   "\" of the program folder; please give the map another name.");
        }
    }
    return Status::success();
}

// Starting values for a new map: the three stored status-grid looks show every parameter row and
// all 16 time columns, slot 3 stays empty, and 65535 is 0x0000FFFF, full red and green in the
// 0x00BBGGRR layout.
MapDefinition newMapBase() {
    MapDefinition def;
    def.circleRadiusKm = 4;
    def.dataFontSize = 7;
    def.turnpointDiameter = 1.25f;
    for (std::size_t look = 0; look < 3; ++look) {
        def.shownParameterRows[look] = std::string(kParameterCount, '1');
        def.shownTimeColumns[look] = std::string(16, '1');
    }
    def.turnpointStartColor = 65535;
    def.turnpointFontSize = 6.5f;
    def.ringSpacing = 20;
    def.ringLineWidth = 1;
    return def;
}

MapDefinition newMapDefinition(const MapDefinition& base, const NewMapAnswers& answers) {
    // Everything not set below, such as the turnpoint and status-grid settings, comes from `base`
    // unchanged.
    MapDefinition def = base;
    const MapCorner& tl = answers.topLeft;
    const MapCorner& br = answers.bottomRight;
    // The three typed coordinates are stored as text of up to 15 significant digits, while the
    // right longitude is a float field and keeps only about 7.
    def.topLatitudeText = formatCoordinateText(tl.lat);
    def.leftLongitudeText = formatCoordinateText(tl.lon);
    def.bottomLatitudeText = formatCoordinateText(br.lat);
    def.rightLongitude = static_cast<float>(br.lon);
    def.topLatitudeRow = static_cast<float>(tl.y);
    def.leftLongitudeColumn = static_cast<float>(tl.x);
    def.bottomLatitudeRow = static_cast<float>(br.y);
    def.rightLongitudeColumn = static_cast<float>(br.x);
    // The derived radians are filled in here so the new record is complete without reading it
    // back: 45 degrees becomes about 0.7854.
    def.refTopLat = tl.lat * kRadians;
    def.refLeftLon = tl.lon * kRadians;
    def.refBottomLat = br.lat * kRadians;
    def.refRightLon = br.lon * kRadians;
    def.regionList = toUpper(trim(answers.region));
    def.regions = MapRegions{{def.regionList, {}}, 1};
    def.regionIndex = regionIndexOf(def.regionList);
    // The user gives a diameter and the file stores a radius, so 8 km becomes 4.
    def.circleRadiusKm = static_cast<float>(answers.circleDiameterKm / 2);
    // Learned from the first data shown on the map.
    def.zuluOffset = 0;
    // The colour panel starts near the window's top-left, and zero picture offsets keep the
    // picture centred.
    def.colorPanelLeft = 1;
    def.colorPanelTop = 30;
    def.pictureX = 0;
    def.pictureY = 0;
    return def;
}

// Parameter and column indices start at 1 here; index 0 of each dimension is not set by this loop.
MapCheckStates allCellsChecked() {
    MapCheckStates states;
    for (int p = 1; p <= kParameterCount; ++p) {
        for (int c = 1; c <= 16; ++c) {
            states.state[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)] = 1;
        }
    }
    return states;
}

// Paints every pixel outside the corner rectangle white; the bounds are inclusive, so the corners'
// own rows and columns keep their colours.
void maskOutside(RgbPicture& picture, const MapCorner& topLeft, const MapCorner& bottomRight) {
    for (int y = 0; y < picture.height; ++y) {
        const bool rowOutside = y < topLeft.y || y > bottomRight.y;
        for (int x = 0; x < picture.width; ++x) {
            if (rowOutside || x < topLeft.x || x > bottomRight.x) {
                std::uint8_t* p = picture.pixel(x, y);
                p[0] = p[1] = p[2] = 0xFF;
            }
        }
    }
}

std::string encodeBmp(const RgbPicture& picture) {
    constexpr std::uint32_t kHeaderBytes = 14 + 40;
    const std::uint32_t width = static_cast<std::uint32_t>(picture.width);
    const std::uint32_t height = static_cast<std::uint32_t>(picture.height);
    // Rows are padded to whole 32-bit words.
    const std::uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t imageBytes = rowBytes * height;

    std::string out;
    out.reserve(kHeaderBytes + imageBytes);
    out += "BM";
    putLe32(out, kHeaderBytes + imageBytes);
    putLe32(out, 0);
    putLe32(out, kHeaderBytes);
    putLe32(out, 40);
    putLe32(out, width);
    putLe32(out, height);  // positive: rows stored bottom-up
    putLe16(out, 1);
    putLe16(out, 24);
    putLe32(out, 0);  // uncompressed
    putLe32(out, imageBytes);
    putLe32(out, 3780);  // 96 dots per inch
    putLe32(out, 3780);
    putLe32(out, 0);
    putLe32(out, 0);
    // Picture rows are written from the bottom up, and each pixel's bytes are reversed because BMP
    // stores blue, green and red in that order.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.pixel(x, y);
            out += static_cast<char>(p[2]);
            out += static_cast<char>(p[1]);
            out += static_cast<char>(p[0]);
        }
        // The padding is rowBytes minus the bytes used, so zero to three zero bytes.
        out.append(rowBytes - width * 3, '\0');
    }
    return out;
}

namespace {

constexpr std::string_view kStagedEnding = ".staged";
constexpr std::string_view kJournalEnding = ".new-map";

// The staged file is the final file name plus ".staged" in the same folder, so installing it is a
// rename within one directory.
fs::path stagedFile(const fs::path& folder, const std::string& file) {
    return folder / (file + std::string(kStagedEnding));
}

// Puts each staged file of the map's journal in place, in the journal's order, and then removes
// the journal; a file renamed before a kill is in place already. A rename that fails keeps the
// journal for the next try and says which file.
Status installStaged(const fs::path& folder, const std::string& name,
                     const std::vector<std::string>& endings, const MapWriteStep& afterEachStep) {
    // The endings come from the journal, so files are installed in staging order; skipping a
    // staged file that is already gone lets a replay after a stop continue past files that were
    // renamed before it.
    for (const std::string& ending : endings) {
        const fs::path staged = stagedFile(folder, name + ending);
        std::error_code error;
        if (!fs::exists(staged, error)) {
            continue;
        }
        const fs::path target = findNoCase(folder, name + ending);
        // std::filesystem::rename replaces an existing target file, which is how an old map's file
        // gets overwritten.
        fs::rename(staged, target, error);
        if (error) {
            return Status::ioError("Could not write \"" + target.string() + "\": " +
                                   error.message() + " (the map is completed at the next start).");
        }
        if (afterEachStep) {
            afterEachStep(target);
        }
    }
    // The journal is removed only after every rename has succeeded; a failed removal is ignored,
    // since a leftover journal only finds staged files that are already gone.
    const fs::path journal = folder / (name + std::string(kJournalEnding));
    std::error_code ignored;
    fs::remove(journal, ignored);
    if (afterEachStep) {
        afterEachStep(journal);
    }
    return Status::success();
}

// The refusal of the first answer that does not pass its check.
std::optional<NewMapResult> checkAnswers(const RgbPicture& picture, const std::string& name,
                                         const NewMapAnswers& answers) {
    // Every check runs when the array is built, but the first failure in this order is the one
    // reported, so a bad name is named before a bad corner.
    const MapCorner& tl = answers.topLeft;
    const MapCorner& br = answers.bottomRight;
    const struct {
        NewMapItem item;
        Status status;
    } checks[] = {
        {NewMapItem::Picture, checkPictureSize(picture.width, picture.height)},
        {NewMapItem::Name, checkMapName(name)},
        {NewMapItem::TopLeft, checkCornerCoordinates(tl)},
        {NewMapItem::BottomRight, checkCornerCoordinates(br)},
        {NewMapItem::Corners, checkCorners(tl, br)},
        {NewMapItem::TopLeft, checkCornerInPicture(tl, picture.width, picture.height)},
        {NewMapItem::BottomRight, checkCornerInPicture(br, picture.width, picture.height)},
        {NewMapItem::Circle, checkCircleDiameter(answers.circleDiameterKm)},
        {NewMapItem::Region, checkRegion(answers.region)},
    };
    for (const auto& check : checks) {
        if (!check.status.ok()) {
            return refusal(check.item, check.status);
        }
    }
    // Checked after the size checks, so the product already fits; a matching byte count lets
    // maskOutside and encodeBmp reach every pixel.
    if (picture.bytes.size() !=
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3) {
        return refusal(NewMapItem::Picture,
                       Status::corrupt("The picture's pixels do not match its size."));
    }
    return std::nullopt;
}

std::optional<NewMapResult> checkNameFree(const fs::path& folder, const std::string& name,
                                          bool replaceExisting) {
    // Without replaceExisting, an existing picture refuses the name outright; with it, the old
    // map's files are overwritten by the install.
    if (!replaceExisting && mapExists(folder, name)) {
        return refusal(NewMapItem::Existing,
                       Status::refused("A map already exists by the name \"" + name + "\"."));
    }
    // Replacing, the files of the name are the map's own, even those of a half-made one.
    if (const Status free = checkNameNotTaken(folder, name); !replaceExisting && !free.ok()) {
        return refusal(NewMapItem::Name, free);
    }
    return std::nullopt;
}

// A new map's files by ending, with their bytes.
using MapFiles = std::array<std::pair<std::string, std::string>, 4>;

// The ".bin" holds the all-ticked check grid from allCellsChecked.
MapFiles mapFiles(const std::string& scales, const MapDefinition& def, const RgbPicture& picture) {
    // The picture goes last: a ".bmp" with a ".ini" beside it is what lists a map.
    return {{
        {".sca", scales},
        {".ini", joinCrlf(mapIniLines(def))},
        {".bin", allCellsChecked().toBytes()},
        {".bmp", encodeBmp(picture)},
    }};
}

// Each file staged whole, then the journal naming them; `endings` lists what was staged.
Status stageWithJournal(const fs::path& folder, const std::string& name, const MapFiles& files,
                        const MapWriteStep& afterEachStep, std::vector<std::string>& endings) {
    // Each file is written whole under its staged name before the next one; on failure `endings`
    // lists what is already staged and no journal exists yet.
    for (const auto& [ending, bytes] : files) {
        const fs::path staged = stagedFile(folder, name + ending);
        if (const Status written = replaceFileAtomically(staged, bytes); !written.ok()) {
            return written;
        }
        endings.push_back(ending);
        if (afterEachStep) {
            afterEachStep(staged);
        }
    }
    const fs::path journal = folder / (name + std::string(kJournalEnding));
    // The journal, one ending per CRLF line, is written last, so its presence means the staged set
    // is complete and finishNewMaps installs it instead of deleting it.
    if (const Status written = replaceFileAtomically(journal, joinCrlf(endings)); !written.ok()) {
        return written;
    }
    if (afterEachStep) {
        afterEachStep(journal);
    }
    return Status::success();
}

}  // namespace

std::vector<std::string> finishNewMaps(const fs::path& folder) {
    std::vector<std::string> finished;
    // The journal's stem is the map name: "Alps.new-map" gives "Alps"; a journal that cannot be
    // read is left where it is.
    for (const std::string& journal : listFiles(folder, "*" + std::string(kJournalEnding))) {
        const std::string name = journal.substr(0, journal.size() - kJournalEnding.size());
        const std::optional<std::vector<std::string>> endings = readTextLines(folder / journal);
        if (!endings) {
            continue;
        }
        if (installStaged(folder, name, *endings, {}).ok()) {
            finished.push_back(name);
        }
    }
    // Staged files without a journal belong to a map whose writing stopped before it was whole.
    for (const std::string& staged : listFiles(folder, "*" + std::string(kStagedEnding))) {
        std::error_code ignored;
        // Errors are ignored, so a file that cannot be removed is tried again at the next call.
        fs::remove(folder / staged, ignored);
    }
    return finished;
}

NewMapResult makeNewMap(const fs::path& folder, RgbPicture picture, const NewMapAnswers& answers,
                        const MapDefinition& base, bool replaceExisting,
                        const MapWriteStep& afterEachStep) {
    // A map whose writing was stopped is made whole (or dropped) before its name is looked at.
    finishNewMaps(folder);
    // The trimmed name is used for every check and file name, so " Alps " and "Alps" make the same
    // files.
    const std::string name = trim(answers.name);
    if (auto refused = checkAnswers(picture, name, answers)) {
        return *refused;
    }
    if (auto refused = checkNameFree(folder, name, replaceExisting)) {
        return *refused;
    }
    // Every file is made in memory first, so that a refusal leaves the folder as it was.
    const fs::path defaults = findNoCase(folder, kDefaultScales);
    const std::optional<std::string> scales = readWholeFile(defaults);
    if (!scales) {
        return refusal(NewMapItem::Files,
                       Status::ioError("Could not read the default color scales \"" +
                                       defaults.string() + "\"."));
    }
    // Masking happens on this function's own copy of the picture, after every check, so the
    // caller's picture is untouched.
    maskOutside(picture, answers.topLeft, answers.bottomRight);
    const MapFiles files = mapFiles(*scales, newMapDefinition(base, answers), picture);
    std::vector<std::string> endings;
    if (const Status staged = stageWithJournal(folder, name, files, afterEachStep, endings);
        !staged.ok()) {
        finishNewMaps(folder);  // no journal yet: the staged files go, the old map stays
        return refusal(NewMapItem::Files, staged);
    }
    if (const Status installed = installStaged(folder, name, endings, afterEachStep);
        !installed.ok()) {
        // The journal remains after a failed rename, so a later finishNewMaps can complete the
        // map.
        return refusal(NewMapItem::Files, installed);
    }
    NewMapResult result;
    // The installed files are listed in staging order and looked up again by name in the folder.
    for (const std::string& ending : endings) {
        result.files.push_back(findNoCase(folder, name + ending));
    }
    return result;
}

}  // namespace glidara
