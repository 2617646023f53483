#include "app/MapScene.h"

#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "display/Canvas.h"
#include "forecast/DayStore.h"
#include "maps/GreatCircle.h"
#include "maps/GridBuilder.h"

namespace glidara {

namespace fs = std::filesystem;

std::optional<std::size_t> turnpointHint(double lat, double lon,
                                         const std::vector<TurnpointMark>& turnpoints,
                                         float turnpointDiameter) {
    for (std::size_t k = 0; k < turnpoints.size(); ++k) {
        if (greatCircleKm(lat, lon, turnpoints[k].lat, turnpoints[k].lon) <
            1.5 * turnpointDiameter) {
            return k;
        }
    }
    return std::nullopt;
}

MapScene::MapScene(fs::path programFolder, Canvas& canvas, Dialogs& dialogs)
    : folder_(std::move(programFolder)),
      canvas_(canvas),
      dialogs_(dialogs),
      schemes_(dialogs),
      plot_(canvas, schemes_) {}

Status MapScene::loadGrid() {
    return loadGridTable(findNoCase(folder_, "RUC20.bin"), grid_);
}

bool MapScene::loadMap(const std::string& name, const WindowGeometry& window,
                       std::optional<PicturePlacement> placement) {
    mapName_ = name;
    window_ = window;
    const Result<Warnings> read = readmapini(folder_, name, definition_, std::nullopt);
    definitionUnreadable_ = !read.ok() && !read.status().isNotFound();
    const bool defined = report(dialogs_, read);
    const Status pictureSize = loadmap(folder_, name, picture_);
    if (!pictureSize.ok()) {
        dialogs_.message(pictureSize.message());
        return false;
    }
    placement_ = placement.value_or(placePicture(definition_, picture_, window));
    const Status loaded = canvas_.loadPicture(findNoCase(folder_, name + ".bmp"));
    if (!loaded.ok()) {
        dialogs_.message(loaded.message());
        return false;
    }
    schemes_.loadScaleTable(folder_, name);
    return defined &&
           report(dialogs_, setcoords(definition_, picture_, placement_, window, transform_));
}

bool MapScene::loadStoredDay(int year, int month, int day) {
    DayLoadSteps noSteps;
    return loadStoredDay(year, month, day, noSteps);
}

bool MapScene::loadStoredDay(int year, int month, int day, DayLoadSteps& steps) {
    day_.year = static_cast<std::int16_t>(year);
    day_.month = month;
    day_.day = day;
    day_.weekday = DateTime{year, month, day}.weekday();
    const Status read = ReadBinData(day_, folder_, definition_.regionIndex.value_or(0), steps);
    // A date without a store is no news; a store that cannot be read is.
    if (!read.isNotFound()) {
        report(dialogs_, read);
    }
    return read.ok();
}

std::string MapScene::replot() {
    return parameter_ == 0 ? std::string() : plot(parameter_, slot_);
}

PlotRequest MapScene::request(int parameter, int slot) const {
    PlotRequest request;
    request.transform = &transform_;
    request.grid = &grid_;
    request.day = &day_;
    request.parameter = parameter;
    request.slot = slot;
    request.parameterShown = parameter != 0;
    request.addedParameter = definition_.AddedParameter;
    request.dataFontSize = definition_.DataFontsize;
    request.mapZuluOffset = definition_.MapZuluOffset;
    request.terrain = terrain_;
    return request;
}

std::string MapScene::plot(int parameter, int slot) {
    if (parameter != parameter_) {
        schemes_.setParameter(parameter);
    }
    parameter_ = parameter;
    slot_ = slot;
    return plot_.replot(request(parameter, slot));
}

void MapScene::plotDots(int localHour) {
    PlotRequest dots = request(parameter_, slot_);
    dots.localHour = localHour;
    plot_.plotDots(dots);
}

bool MapScene::writeDefinition() {
    if (definitionUnreadable_) {
        dialogs_.message("The map definition \"" + mapName_ +
                         ".ini\" could not be read, so it is left as it is and the change is "
                         "not saved.");
        return false;
    }
    const Status written = putmapini(folder_, mapName_, definition_);
    if (!written.ok()) {
        dialogs_.message(written.message());
        return false;
    }
    return true;
}

bool MapScene::rewriteDefinition() {
    if (!writeDefinition()) {
        return false;
    }
    if (const Status size = loadmap(folder_, mapName_, picture_); !size.ok()) {
        dialogs_.message(size.message());
        return false;
    }
    return report(dialogs_, readmapini(folder_, mapName_, definition_, std::nullopt)) &&
           report(dialogs_, setcoords(definition_, picture_, placement_, window_, transform_));
}

std::optional<double> MapScene::askPositive(const std::string& prompt, const std::string& current) {
    for (;;) {
        const auto answer = dialogs_.ask(prompt, current);
        if (!answer || trim(*answer).empty()) {
            return std::nullopt;
        }
        // Text that is no number reads as 0 and is refused like any other value not above 0.
        const double value = readNumber(*answer);
        if (value > 0) {
            return value;
        }
        dialogs_.message("Value must be greater than 0");
    }
}

std::string MapScene::circleDiaText() const {
    return formatMapNumber(definition_.CircleRad * 2);
}

std::string MapScene::dataFontSizeText() const {
    return formatMapNumber(definition_.DataFontsize);
}

void MapScene::CircleDia() {
    const auto diameter =
        askPositive("What circle diameter for the data do you want (km)?", circleDiaText());
    if (!diameter) {
        return;
    }
    definition_.CircleRad = static_cast<float>(*diameter / 2);
    if (rewriteDefinition()) {
        replot();
    }
}

void MapScene::DFontsize() {
    const auto size =
        askPositive("What font size for the data in the circles (pts)?", dataFontSizeText());
    if (!size) {
        return;
    }
    definition_.DataFontsize = static_cast<float>(*size);
    if (rewriteDefinition()) {
        replot();
    }
}

void MapScene::AddData(int parameter) {
    definition_.AddedParameter = static_cast<std::int16_t>(parameter);
    if (rewriteDefinition()) {
        replot();
    }
}

void MapScene::saveDefinition() {
    writeDefinition();
}

void MapScene::setZuluOffset(int hours) {
    if (definition_.MapZuluOffset == hours) {
        return;
    }
    definition_.MapZuluOffset = static_cast<std::int16_t>(hours);
    saveDefinition();
}

Status MapScene::makeGridTable(Progress& progress) {
    return makeRUCbin(folder_, grid_, progress);
}

void MapScene::writeTerrainFiles() {
    const std::optional<int> xFrom = askBlockBound("X from", "2", 1, kGridColumns);
    if (!xFrom) {
        return;
    }
    const std::optional<int> xTo = askBlockBound("X to", "300", *xFrom, kGridColumns);
    if (!xTo) {
        return;
    }
    const std::optional<int> yFrom = askBlockBound("Y from", "2", 1, kGridRows);
    if (!yFrom) {
        return;
    }
    const std::optional<int> yTo = askBlockBound("Y to", "224", *yFrom, kGridRows);
    if (!yTo) {
        return;
    }
    std::vector<std::string> written;
    report(dialogs_, writeElevationFiles(folder_, grid_, {*xFrom, *xTo, *yFrom, *yTo}, written));
}

std::optional<int> MapScene::askBlockBound(const std::string& prompt,
                                           const std::string& defaultAnswer, int low, int high) {
    for (;;) {
        const auto answer = dialogs_.ask(prompt, defaultAnswer);
        if (!answer || trim(*answer).empty()) {
            return std::nullopt;
        }
        const Result<int> bound = readBlockBound(*answer, low, high);
        if (bound.ok()) {
            return *bound;
        }
        dialogs_.message(bound.status().message());
    }
}

Status MapScene::savePrint(const fs::path& folder) {
    return canvas_.saveBmp(folder / "Print.bmp");
}

void MapScene::dragStart(double lon, double lat) {
    dragStart_ = std::make_pair(lon, lat);
}

void MapScene::dragMove(double lon, double lat) {
    if (!dragStart_ || (lon == dragStart_->first && lat == dragStart_->second)) {
        return;
    }
    placement_.left += (lon - dragStart_->first) / transform_.lonPerPixel;
    placement_.top += (lat - dragStart_->second) / transform_.latPerPixel;
}

void MapScene::dragEnd(bool circlesShown) {
    if (!dragStart_) {
        return;
    }
    dragStart_.reset();
    definition_.MapX = static_cast<float>(placement_.left);
    definition_.MapY = static_cast<float>(placement_.top);
    setVisibleWindow(transform_, placement_, window_);
    saveDefinition();
    if (circlesShown) {
        replot();
    }
}

}  // namespace glidara
