#include "app/MapScene.h"

#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "display/Canvas.h"
#include "forecast/DayStore.h"

namespace glidara {

namespace fs = std::filesystem;

MapScene::MapScene(fs::path programFolder, Canvas& canvas, Dialogs& dialogs)
    : folder_(std::move(programFolder)),
      canvas_(canvas),
      dialogs_(dialogs),
      schemes_(dialogs),
      plot_(canvas, schemes_) {}

Status MapScene::loadGrid() { return loadGridTable(findNoCase(folder_, "RUC20.bin"), grid_); }

bool MapScene::loadMap(const std::string& name, const WindowGeometry& window,
                       PicturePlacement placement) {
    mapName_ = name;
    const bool defined = readmapini(folder_, name, definition_, std::nullopt, dialogs_);
    const Status pictureSize = loadmap(folder_, name, picture_);
    if (!pictureSize.ok()) {
        dialogs_.message(pictureSize.message());
        return false;
    }
    const Status loaded = canvas_.loadPicture(findNoCase(folder_, name + ".bmp"));
    if (!loaded.ok()) {
        dialogs_.message(loaded.message());
        return false;
    }
    schemes_.loadScaleTable(folder_, name);
    return defined && setcoords(definition_, picture_, placement, window, transform_, dialogs_);
}

bool MapScene::loadStoredDay(int year, int month, int day) {
    day_.year = static_cast<std::int16_t>(year);
    day_.month = month;
    day_.day = day;
    day_.weekday = DateTime{year, month, day}.weekday();
    DayLoadSteps noSteps;
    return ReadBinData(day_, folder_, definition_.regionIndex.value_or(0), noSteps, dialogs_);
}

std::string MapScene::plot(int parameter, int slot) {
    schemes_.setParameter(parameter);
    PlotRequest request;
    request.transform = &transform_;
    request.grid = &grid_;
    request.day = &day_;
    request.parameter = parameter;
    request.slot = slot;
    request.parameterShown = true;
    request.addedParameter = definition_.AddedParameter;
    request.dataFontSize = definition_.DataFontsize;
    request.mapZuluOffset = definition_.MapZuluOffset;
    return plot_.replot(request);
}

}  // namespace glidara
