/*
 * Holds the open map: its definition, picture size, coordinate transform, grid and loaded day. It
 * draws forecast data over the map through plot_, with schemes_, editor_, view_, overlays_ and
 * tools_ built around it. loadMap reads a map's files, records their file stamps, places the
 * picture and sets the transform; plot and replot then draw a parameter and slot from a
 * PlotRequest made from that state. A definition or check-mark write whose status is isChanged
 * calls changedOnDisk_ and counts as failed. mapFilesRead_ and definitionUnreadable_ keep writes
 * away from a map that was not fully read.
 */
#include "app/MapScene.h"

#include <algorithm>
#include <cmath>

#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "display/Canvas.h"
#include "display/TurnpointDrawing.h"
#include "display/TurnpointSize.h"
#include "forecast/Catalogue.h"
#include "forecast/DayStore.h"
#include "maps/GridBuilder.h"
#include "maps/Viewport.h"

namespace glidara {

namespace fs = std::filesystem;

MapScene::MapScene(fs::path programFolder, Canvas& canvas, Dialogs& dialogs)
    : folder_(std::move(programFolder)),
      canvas_(canvas),
      dialogs_(dialogs),
      schemes_(dialogs),
      plot_(canvas, schemes_),
      editor_(schemes_, dialogs),
      view_(*this),
      overlays_(*this),
      tools_(folder_, grid_, dialogs) {
    // Scheme commands and edits redraw the data; every plot refreshes the panel.
    // A repair of a blank scale row asks for a redraw from inside a plot, which then draws
    // with the repaired scale anyway.
    schemes_.setRedraw([this] {
        if (!plotting_) {
            replot();
        }
    });
    editor_.setRedrawData([this] { replot(); });
    // A moved colour panel has its new place written into the definition.
    editor_.setPositionStored([this](double left, double top) { storeSliderPosition(left, top); });
}

// Without a known panel size there are no bounds, and readMapDefinition gets nullopt.
std::optional<SliderBounds> MapScene::sliderBounds() const {
    if (!sliderPanel_) {
        return std::nullopt;
    }
    const WindowGeometry& window = view_.window();
    return SliderBounds{window.innerWidth, window.innerHeight, sliderPanel_->first,
                        sliderPanel_->second};
}

void MapScene::storeSliderPosition(double left, double top) {
    // A definition the program could not read is never replaced, not even for the panel's place.
    if (!mapFilesRead_ || definitionUnreadable_) {
        return;
    }
    definition_.colorPanelLeft = static_cast<float>(left);
    definition_.colorPanelTop = static_cast<float>(top);
    writeDefinitionFile();
}

bool MapScene::writeDefinitionFile() {
    // The stamp taken at load is passed with the write. An isChanged result goes to changedOnDisk_
    // instead of a message, and the write counts as failed.
    const Status written = writeMapDefinition(folder_, mapName_, definition_, &definitionStamp_);
    if (written.isChanged()) {
        mapChangedElsewhere();
        return false;
    }
    return report(dialogs_, written);
}

void MapScene::mapChangedElsewhere() {
    if (changedOnDisk_) {
        changedOnDisk_();
    }
}

// Compares the stamps of the .ini, .bmp and .bin files with those taken at load, and asks schemes_
// and view_ about their own files. With no map open, or an unread one, nothing counts as changed.
bool MapScene::mapChangedOnDisk() const {
    if (mapName_.empty() || !mapFilesRead_) {
        return false;
    }
    return stampFile(findNoCase(folder_, mapName_ + ".ini")) != definitionStamp_ ||
           stampFile(findNoCase(folder_, mapName_ + ".bmp")) != pictureStamp_ ||
           stampFile(findNoCase(folder_, mapName_ + ".bin")) != checkMarksStamp_ ||
           schemes_.scaleFileChanged() || view_.viewFileChanged();
}

bool MapScene::writeCheckMarks(const MapCheckStates& states) {
    if (!mapFilesRead_) {
        return false;
    }
    const Status written = writeCheckStates(folder_, mapName_, states, &checkMarksStamp_);
    if (written.isChanged()) {
        mapChangedElsewhere();
        return false;
    }
    return report(dialogs_, written);
}

Status MapScene::loadGrid() {
    return loadGridTable(findNoCase(folder_, "RUC20.bin"), grid_);
}

// Loads a map sized to its own picture: the window gets the picture's width and height, and a
// default placement is passed, so placePicture is not used.
Status MapScene::loadWholeMap(const std::string& name) {
    if (Status grid = loadGrid(); !grid.ok()) {
        return grid;
    }
    PictureSize picture;
    if (Status size = readPictureSize(folder_, name, picture); !size.ok()) {
        return size;
    }
    WindowGeometry window;
    window.innerWidth = window.outerWidth = picture.width;
    window.innerHeight = window.outerHeight = picture.height;
    if (!loadMap(name, window, PicturePlacement{})) {
        return Status::invalid("The map \"" + name + "\" could not be shown.");
    }
    return Status::success();
}

bool MapScene::loadMap(const std::string& name, const WindowGeometry& window,
                       std::optional<PicturePlacement> placement) {
    mapName_ = name;
    // Cleared first, so writes are refused while the map is half loaded and after any early return
    // below.
    mapFilesRead_ = false;
    // Stamped before reading: a change made in between shows as a change at the next write.
    definitionStamp_ = stampFile(findNoCase(folder_, name + ".ini"));
    pictureStamp_ = stampFile(findNoCase(folder_, name + ".bmp"));
    checkMarksStamp_ = stampFile(findNoCase(folder_, name + ".bin"));
    view_.unpin();
    marked_.reset();
    view_.setWindow(window);
    const Result<Warnings> read = readMapDefinition(folder_, name, definition_, sliderBounds());
    // Only a read failure other than not-found marks the definition unreadable.
    definitionUnreadable_ = !read.ok() && !read.status().isNotFound();
    if (!read.ok()) {
        // Nothing of the map before belongs to this one, nor may a later write store it here.
        definition_ = MapDefinition();
    }
    const bool defined = report(dialogs_, read);
    // The panel position is set from the definition even when that definition was reset to
    // defaults.
    editor_.setPanelPosition(definition_.colorPanelLeft, definition_.colorPanelTop);
    const Status pictureSize = readPictureSize(folder_, name, picture_);
    if (!pictureSize.ok()) {
        dialogs_.message(pictureSize.message());
        return false;
    }
    // A given placement is used; otherwise placePicture places the picture from the definition and
    // window.
    view_.startMap(placement.value_or(placePicture(definition_, picture_, window)));
    const Status loaded = canvas_.loadPicture(findNoCase(folder_, name + ".bmp"));
    if (!loaded.ok()) {
        dialogs_.message(loaded.message());
        return false;
    }
    // The files count as read only when the definition was; an unread definition still lets the
    // scale table, turnpoints and task follow this map before the false return.
    mapFilesRead_ = defined;
    plot_.clearDrawing();
    schemes_.loadScaleTable(folder_, name);
    overlays_.reloadTurnpoints();
    overlays_.dropTask();
    if (!defined || !report(dialogs_, setCoordinates(definition_, picture_, view_.placement(),
                                                     window, transform_))) {
        return false;
    }
    drawTurnpoints();
    return true;
}

// Shows a stored picture on its own, placed as a default definition would place it, without
// touching transform_ or the map's name.
Status MapScene::showPicture(const std::string& name, PictureSize picture,
                             const WindowGeometry& window) {
    if (Status loaded = canvas_.loadPicture(findNoCase(folder_, name + ".bmp")); !loaded.ok()) {
        return loaded;
    }
    canvas_.clearOverlay();
    view_.showAlone(placePicture(MapDefinition{}, picture, window));
    return Status::success();
}

// Shows an in-memory picture on its own with the zoom reset, and sets transform_ from the given
// corners. The map name and stamps stay, so reloadMap can bring the map back.
Status MapScene::showPicture(const RgbPicture& picture, const MapDefinition& corners) {
    canvas_.showPicture(picture);
    canvas_.clearOverlay();
    picture_ = PictureSize{picture.width, picture.height};
    view_.resetZoom();
    view_.showAlone(placePicture(MapDefinition{}, picture_, view_.window()));
    return setCoordinates(corners, picture_, view_.placement(), view_.window(), transform_);
}

void MapScene::reloadMap() {
    // With no map open this does nothing; after a failed load, which is already reported, nothing
    // is plotted.
    if (!mapName_.empty() && loadMap(mapName_, view_.window())) {
        replot();
    }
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
    rememberDayStore();
    const Status read = readStoredDay(day_, folder_, definition_.regionIndex.value_or(0), steps);
    // A date without a store is no news; a store that cannot be read is.
    if (!read.isNotFound()) {
        report(dialogs_, read);
    }
    return read.ok();
}

// Lists the stored files for the loaded day's region and date, with their stamps. The list is
// empty when the region index has no code or no day is loaded (year 0).
MapScene::StoreStamps MapScene::dayStoreFiles() const {
    StoreStamps stamps;
    const std::optional<std::string> region = regionCodeOf(definition_.regionIndex.value_or(0));
    if (!region || day_.year == 0) {
        return stamps;
    }
    const fs::path storeFolder = findNoCase(folder_, kStoreFolder);
    const std::string prefix =
        storeFilePrefix(*region, day_.year, day_.month, day_.day, day_.weekday);
    for (const std::string& name : listFiles(storeFolder, prefix + "_*.blp")) {
        stamps.emplace_back(name, stampFile(storeFolder / name));
    }
    return stamps;
}

std::string MapScene::replot() {
    // Parameter 0 means nothing is plotted, so only the panel is refreshed.
    if (parameter_ == 0) {
        editor_.refresh();
        return {};
    }
    return plot(parameter_, slot_);
}

void MapScene::clearPlot() {
    parameter_ = 0;
    marked_.reset();
    plot_.clearDrawing();
    plot_.mask(transform_);
    drawTurnpoints();
    editor_.refresh();
}

// Points at the scene's own transform, grid and day, so the request must not outlive this scene.
// Opacity goes from a percentage to 0..1: 75 becomes 0.75.
PlotRequest MapScene::request(int parameter, int slot) const {
    PlotRequest request;
    request.transform = &transform_;
    request.grid = &grid_;
    request.day = &day_;
    request.parameter = parameter;
    request.slot = slot;
    request.parameterShown = parameter != 0;
    request.addedParameter = definition_.secondParameter;
    request.dataFontSize = definition_.dataFontSize;
    request.mapZuluOffset = definition_.zuluOffset;
    request.terrain = terrain_;
    request.opacity = view_.opacity() / 100.0;
    request.units = units_;
    return request;
}

std::string MapScene::plot(int parameter, int slot) {
    // setParameter is not called again when the same parameter is replotted.
    if (parameter != parameter_) {
        schemes_.setParameter(parameter);
    }
    parameter_ = parameter;
    slot_ = slot;
    marked_.reset();
    const PlotRequest drawn = request(parameter, slot);
    // plotting_ brackets the plot so the scheme's redraw callback does not start a nested replot.
    plotting_ = true;
    std::string period = plot_.replot(drawn);
    plotting_ = false;
    // Turnpoints go on top of the data only when a parameter was drawn.
    if (drawn.parameterShown) {
        drawTurnpoints();
    }
    editor_.refresh();
    return period;
}

void MapScene::plotDots(int localHour) {
    PlotRequest dots = request(parameter_, slot_);
    dots.localHour = localHour;
    plot_.plotDots(dots);
    if (dots.parameterShown) {
        drawTurnpoints();
    }
}

std::optional<PointReadout> MapScene::readoutAt(double column, double row) const {
    if (parameter_ == 0) {
        return std::nullopt;
    }
    return readPoint(request(parameter_, slot_), column, row);
}

std::vector<ParameterValue> MapScene::valuesAt(const PointReadout& readout) const {
    return pointParameters(request(parameter_, slot_), readout);
}

void MapScene::plotThermalList() {
    const Status drawn =
        plot_.plotThermals(request(parameter_, slot_), findNoCase(folder_, "thermals.txt"));
    if (!drawn.ok()) {
        dialogs_.message(drawn.message());
        return;
    }
    drawTurnpoints();
}

bool MapScene::writeDefinition() {
    // A map whose files could not be read (the user has been told) gets none written for it.
    if (!mapFilesRead_) {
        return false;
    }
    if (definitionUnreadable_) {
        dialogs_.message("The map definition \"" + mapName_ +
                         ".ini\" could not be read, so it is left as it is and the change is "
                         "not saved.");
        return false;
    }
    if (!writeDefinitionFile()) {
        return false;
    }
    // Turnpoints are read again after each write of the definition.
    overlays_.reloadTurnpoints();
    return true;
}

// After the write, the picture size and definition are read back and the transform is set from
// them, so the map shown matches what was stored.
bool MapScene::rewriteDefinition() {
    if (!writeDefinition()) {
        return false;
    }
    if (const Status size = readPictureSize(folder_, mapName_, picture_); !size.ok()) {
        dialogs_.message(size.message());
        return false;
    }
    if (!report(dialogs_, readMapDefinition(folder_, mapName_, definition_, std::nullopt)) ||
        !report(dialogs_, setCoordinates(definition_, picture_, view_.placement(), view_.window(),
                                         transform_))) {
        return false;
    }
    // The map is shown afresh with the turnpoints; a plot goes over them.
    plot_.clearDrawing();
    drawTurnpoints();
    return true;
}

std::optional<double> MapScene::askPositive(const std::string& prompt, const std::string& current) {
    for (;;) {
        const auto answer = dialogs_.ask(prompt, current);
        // A cancel, or a blank answer, ends the question without a value.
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

// The definition keeps a radius, while the pilot sees a diameter: a radius of 12.5 km shows as 25.
std::string MapScene::circleDiameterText() const {
    return formatMapNumber(definition_.circleRadiusKm * 2);
}

std::string MapScene::dataFontSizeText() const {
    return formatMapNumber(definition_.dataFontSize);
}

void MapScene::askCircleDiameter() {
    const auto diameter =
        askPositive("What circle diameter for the data do you want (km)?", circleDiameterText());
    if (!diameter) {
        return;
    }
    // A 25 km answer stores a radius of 12.5.
    definition_.circleRadiusKm = static_cast<float>(*diameter / 2);
    if (rewriteDefinition()) {
        replot();
    }
}

void MapScene::askDataFontSize() {
    const auto size =
        askPositive("What font size for the data in the circles (pts)?", dataFontSizeText());
    if (!size) {
        return;
    }
    definition_.dataFontSize = static_cast<float>(*size);
    if (rewriteDefinition()) {
        replot();
    }
}

void MapScene::setSecondLine(int parameter) {
    definition_.secondParameter = static_cast<std::int16_t>(parameter);
    // Only the second label changes; the first keeps the editor's current one.
    editor_.setDataLabels(parameter_, editor_.view().dataLabels[0], parameter);
    if (rewriteDefinition()) {
        replot();
    }
}

void MapScene::saveDefinition() {
    writeDefinition();
}

// Both ways clear the drawing and redraw the turnpoints; turning circles on also replots, and the
// flag is set after that replot.
void MapScene::toggleCircles() {
    plot_.clearDrawing();
    drawTurnpoints();
    if (circlesShown_) {
        circlesShown_ = false;
        return;
    }
    replot();
    circlesShown_ = true;
}

void MapScene::setUnits(const Units& units) {
    // The same units change nothing. Otherwise the editor and the task distance follow, and the
    // data is replotted only when circles are shown.
    if (units == units_) {
        return;
    }
    units_ = units;
    editor_.setUnits(units);
    overlays_.unitsChanged();
    if (circlesShown_) {
        replot();
    } else {
        editor_.refresh();
    }
}

void MapScene::setZuluOffset(int hours) {
    // The definition is written only when the offset differs.
    if (definition_.zuluOffset == hours) {
        return;
    }
    definition_.zuluOffset = static_cast<std::int16_t>(hours);
    saveDefinition();
}

void MapScene::markPoint(double lat, double lon) {
    marked_ = std::make_pair(lat, lon);
    const GeoTransform& t = transform_;
    // The ring's radius is 1.8 times the data circle's radius in pixel columns: a radius of 10
    // columns gives 18. It is drawn white and 5 wide, then black and 2 wide on top.
    const double radius = 1.8 * std::abs(t.column(lon + t.circleRadiusUnits) - t.column(lon));
    canvas_.outlineEllipse(t.column(lon), t.row(lat), radius, radius, Rgb{255, 255, 255}, 5);
    canvas_.outlineEllipse(t.column(lon), t.row(lat), radius, radius, Rgb{0, 0, 0}, 2);
}

}  // namespace glidara
