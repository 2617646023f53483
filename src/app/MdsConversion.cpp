#include "app/MdsConversion.h"

#include <utility>

#include "app/MapScene.h"
#include "app/Settings.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "forecast/Catalogue.h"

namespace glidara {

namespace fs = std::filesystem;

MdsConversion::MdsConversion(fs::path programFolder, Settings& settings, MapScene& scene,
                             Dialogs& dialogs)
    : folder_(std::move(programFolder)), settings_(settings), scene_(scene), dialogs_(dialogs) {}

bool MdsConversion::takeMaximiseRequest() {
    return std::exchange(maximiseRequested_, false);
}

bool MdsConversion::convert(const std::string& name, const WindowGeometry& window,
                            const std::function<void()>& pictureShown) {
    PictureSize picture;
    if (const Status size = readPictureSize(folder_, name, picture); !size.ok()) {
        dialogs_.message(size.message());
        return false;
    }
    // The pilot sees the picture the questions below are about, in the maximised window.
    maximiseRequested_ = true;
    if (report(dialogs_, scene_.showPicture(name, picture, window))) {
        pictureShown();
    }
    MapDefinition def;
    if (!readCorners(name, picture, def)) {
        return false;
    }
    askRegion(def);
    if (const Status written = writeMapDefinition(folder_, name, def); !written.ok()) {
        dialogs_.message(written.message());
        return false;
    }
    ScaleSchemes& schemes = scene_.schemes();
    schemes.loadScaleTable(folder_, name);
    schemes.createMapScaleFile();
    // The new map is the current one: it is shown when the window shows its map.
    settings_.currentMap = name;
    return true;
}

bool MdsConversion::readCorners(const std::string& name, PictureSize picture, MapDefinition& def) {
    // A new map starts from the settings of the map definition "Default Map".
    report(dialogs_, readMapDefinition(folder_, "Default Map", def, std::nullopt));
    def.rightLongitudeColumn = static_cast<float>(picture.width);
    def.bottomLatitudeRow = static_cast<float>(picture.height);

    const auto lines = readTextLines(findNoCase(folder_, name + ".mds"));
    const auto items = splitOn(lines && !lines->empty() ? lines->front() : "", ',');
    // An ignored first item, then four numbers each followed by ",".
    if (items.size() < 6 || readNumber(items[1]) > 0) {
        dialogs_.message("Bad mds file");
        return false;
    }
    def.leftLongitudeText = formatCoordinateText(readNumber(items[1]));
    def.topLatitudeText = formatCoordinateText(readNumber(items[2]));
    def.rightLongitude = static_cast<float>(readNumber(items[3]));
    def.bottomLatitudeText = formatCoordinateText(readNumber(items[4]));
    def.colorPanelLeft = 1;
    def.colorPanelTop = 30;
    return true;
}

void MdsConversion::askRegion(MapDefinition& def) {
    for (;;) {
        const auto answer = dialogs_.ask(
            "What Blipmap region do you want to overlay on this map? "
            "(CANV,NW,SW,GP,OKTX,NC,SC,NE,SE)");
        if (!answer || trim(*answer).empty()) {
            dialogs_.message("Can not cancel now.");
            continue;
        }
        def.regionList = toUpper(trim(*answer));
        // A list of nothing but separators names no region and is asked again silently.
        if (report(dialogs_, setRegions(def.regions, def.regionList)) && def.regions.count > 0) {
            return;
        }
    }
}

}  // namespace glidara
