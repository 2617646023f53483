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
#include "forecast/DayStore.h"
#include "maps/GridBuilder.h"
#include "maps/Viewport.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

// Whether `file` is one the program keeps its data in: anything in the program folder or below
// it whose kind the program reads (a map's picture, definition, check marks, scales, turnpoints
// and view, the grid table, settings, day stores and notes, the text files), not a picture the
// save command wrote before.
bool keptByProgram(const fs::path& folder, const fs::path& file) {
    std::error_code error;
    const fs::path base = fs::weakly_canonical(folder, error);
    const fs::path target = fs::weakly_canonical(file, error);
    const auto [end, at] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    if (end != base.end()) {
        return false;  // outside the program folder
    }
    const std::string extension = toLower(target.extension().string());
    if (extension == ".bmp") {
        // A map's picture has its definition beside it.
        return existsNoCase(target.parent_path(), target.stem().string() + ".ini") ||
               existsNoCase(target.parent_path(), target.stem().string() + ".mds");
    }
    for (const char* kept :
         {".ini", ".bin", ".sca", ".dat", ".view", ".mds", ".blp", ".rtf", ".txt", ".lock"}) {
        if (extension == kept) {
            return true;
        }
    }
    return false;
}

}  // namespace

MapScene::MapScene(fs::path programFolder, Canvas& canvas, Dialogs& dialogs)
    : folder_(std::move(programFolder)),
      canvas_(canvas),
      dialogs_(dialogs),
      schemes_(dialogs),
      plot_(canvas, schemes_),
      editor_(schemes_, dialogs) {
    // Scheme commands and edits redraw the data; every plot refreshes the panel.
    // A repair of a blank scale row asks for a redraw from inside a plot, which then draws
    // with the repaired scale anyway.
    schemes_.setRedraw([this] {
        if (!plotting_) {
            replot();
        }
    });
    editor_.setRedrawData([this] { replot(); });
    editor_.setPositionStored([this](double left, double top) { storeSliderPosition(left, top); });
}

std::optional<SliderBounds> MapScene::sliderBounds() const {
    if (!sliderPanel_) {
        return std::nullopt;
    }
    return SliderBounds{window_.innerWidth, window_.innerHeight, sliderPanel_->first,
                        sliderPanel_->second};
}

void MapScene::storeSliderPosition(double left, double top) {
    // A definition the program could not read is never replaced, not even for the panel's place.
    if (!mapFilesRead_ || definitionUnreadable_) {
        return;
    }
    definition_.SliderLeft = static_cast<float>(left);
    definition_.SliderTop = static_cast<float>(top);
    report(dialogs_, putmapini(folder_, mapName_, definition_));
}

Status MapScene::loadGrid() {
    return loadGridTable(findNoCase(folder_, "RUC20.bin"), grid_);
}

Status MapScene::loadWholeMap(const std::string& name) {
    if (Status grid = loadGrid(); !grid.ok()) {
        return grid;
    }
    PictureSize picture;
    if (Status size = loadmap(folder_, name, picture); !size.ok()) {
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
    mapFilesRead_ = false;
    pin_.reset();
    marked_.reset();
    window_ = window;
    const Result<Warnings> read = readmapini(folder_, name, definition_, sliderBounds());
    definitionUnreadable_ = !read.ok() && !read.status().isNotFound();
    if (!read.ok()) {
        // Nothing of the map before belongs to this one, nor may a later write store it here.
        definition_ = MapDefinition();
    }
    const bool defined = report(dialogs_, read);
    editor_.setPanelPosition(definition_.SliderLeft, definition_.SliderTop);
    const Status pictureSize = loadmap(folder_, name, picture_);
    if (!pictureSize.ok()) {
        dialogs_.message(pictureSize.message());
        return false;
    }
    zoom_ = 1;
    viewSettings_ = readMapViewSettings(folder_, name);
    // A place stored while the picture was dragged away still shows part of it.
    placement_ = keptInView(placement.value_or(placePicture(definition_, picture_, window)),
                            picture_, zoom_, window);
    const Status loaded = canvas_.loadPicture(findNoCase(folder_, name + ".bmp"));
    if (!loaded.ok()) {
        dialogs_.message(loaded.message());
        return false;
    }
    mapFilesRead_ = defined;
    plot_.clearDrawing();
    schemes_.loadScaleTable(folder_, name);
    reloadTurnpoints();
    // A task drawn over another map's picture does not belong on this one.
    task_ = Task();
    canvas_.clearOverlay();
    if (!defined ||
        !report(dialogs_, setcoords(definition_, picture_, placement_, window, transform_))) {
        return false;
    }
    drawTurnpoints();
    return true;
}

Status MapScene::showPicture(const std::string& name, PictureSize picture,
                             const WindowGeometry& window) {
    if (Status loaded = canvas_.loadPicture(findNoCase(folder_, name + ".bmp")); !loaded.ok()) {
        return loaded;
    }
    canvas_.clearOverlay();
    placement_ = placePicture(MapDefinition{}, picture, window);
    return Status::success();
}

Status MapScene::showPicture(const RgbPicture& picture, const MapDefinition& corners) {
    canvas_.showPicture(picture);
    canvas_.clearOverlay();
    picture_ = PictureSize{picture.width, picture.height};
    zoom_ = 1;
    placement_ = placePicture(MapDefinition{}, picture_, window_);
    return setcoords(corners, picture_, placement_, window_, transform_);
}

void MapScene::reloadMap() {
    if (!mapName_.empty() && loadMap(mapName_, window_)) {
        replot();
    }
}

void MapScene::reloadTurnpoints() {
    if (const Status loaded = loadTurnpoints(folder_, mapName_, turnpoints_); !loaded.ok()) {
        dialogs_.message(loaded.message());
    }
}

void MapScene::drawTurnpoints() {
    glidara::drawTurnpoints(canvas_, transform_, turnpoints_, turnpointLook(definition_));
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
    request.opacity = viewSettings_.opacityPercent / 100.0;
    request.units = units_;
    return request;
}

std::string MapScene::plot(int parameter, int slot) {
    if (parameter != parameter_) {
        schemes_.setParameter(parameter);
    }
    parameter_ = parameter;
    slot_ = slot;
    marked_.reset();
    const PlotRequest drawn = request(parameter, slot);
    plotting_ = true;
    std::string period = plot_.replot(drawn);
    plotting_ = false;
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

void MapScene::pinPoint(double column, double row) {
    if (readoutAt(column, row)) {
        pin_ = std::make_pair(column, row);
    } else {
        pin_.reset();
    }
}

std::optional<PinnedPoint> MapScene::pinned() const {
    if (!pin_) {
        return std::nullopt;
    }
    const auto readout = readoutAt(pin_->first, pin_->second);
    if (!readout) {
        return std::nullopt;
    }
    return PinnedPoint{*readout, pointParameters(request(parameter_, slot_), *readout)};
}

void MapScene::LesznoThermals() {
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
    const Status written = putmapini(folder_, mapName_, definition_);
    if (!written.ok()) {
        dialogs_.message(written.message());
        return false;
    }
    reloadTurnpoints();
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
    if (!report(dialogs_, readmapini(folder_, mapName_, definition_, std::nullopt)) ||
        !report(dialogs_, setcoords(definition_, picture_, placement_, window_, transform_))) {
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
    editor_.setcellcolorlabels(parameter_, editor_.view().dataLabels[0], parameter);
    if (rewriteDefinition()) {
        replot();
    }
}

void MapScene::saveDefinition() {
    writeDefinition();
}

void MapScene::tptSize() {
    if (askTurnpointSize(definition_, dialogs_, units_) && rewriteDefinition()) {
        replot();
    }
}

void MapScene::mnuHideCircles() {
    plot_.clearDrawing();
    drawTurnpoints();
    if (circlesShown_) {
        circlesShown_ = false;
        return;
    }
    replot();
    circlesShown_ = true;
}

void MapScene::mnuEditTask() {
    auto edited = editTask(folder_, turnpoints_, dialogs_);
    if (!edited) {
        return;
    }
    if (!edited->valid) {
        // The task was deleted: the map without it.
        task_ = Task();
        canvas_.clearOverlay();
        taskForm_ = TaskForm();
        return;
    }
    showTask(*edited);
    taskForm_.visible = true;
    taskForm_.taskText = task_.text;
    taskForm_.centerDistance = centerDistanceText(task_.centerDistance);
    taskForm_.distanceInUnits = taskDistanceInUnits(task_, units_);
}

void MapScene::setUnits(const Units& units) {
    if (units == units_) {
        return;
    }
    units_ = units;
    editor_.setUnits(units);
    if (taskForm_.visible) {
        taskForm_.distanceInUnits = taskDistanceInUnits(task_, units_);
    }
    if (circlesShown_) {
        replot();
    } else {
        editor_.refresh();
    }
}

void MapScene::showTask(const Task& task) {
    task_ = task;
    plot_.clearDrawing();
    plot_.mask(transform_);
    drawTurnpoints();
    drawTaskOverlay(canvas_, transform_, task_);
    if (circlesShown_) {
        replot();
    }
}

std::optional<std::string> MapScene::turnpointHintText(double lon, double lat) const {
    const auto hit = turnpointHint(lat, lon, turnpoints_, definition_.TPdiam);
    if (!hit) {
        return std::nullopt;
    }
    return " " + turnpoints_.points[*hit].name + " ";
}

void MapScene::setZuluOffset(int hours) {
    if (definition_.MapZuluOffset == hours) {
        return;
    }
    definition_.MapZuluOffset = static_cast<std::int16_t>(hours);
    saveDefinition();
}

std::optional<Status> MapScene::makeGridTable(Progress& progress) {
    std::string inputs;
    for (const std::string& input : gridBuilderInputs()) {
        inputs += "\n    " + input;
    }
    const std::string needs =
        "Make RUC Binary builds the model grid table \"RUC20.bin\" from "
        "these files, which must be in the program folder \"" +
        folder_.string() + "\":" + inputs;
    const std::vector<std::string> missing = missingGridBuilderInputs(folder_);
    if (!missing.empty()) {
        std::string names;
        for (const std::string& input : missing) {
            names += "\n    " + input;
        }
        dialogs_.message(needs + "\n\nThese are not there, so nothing was built:" + names);
        return std::nullopt;
    }
    if (!dialogs_.askYesNo(needs + "\n\nBuilding takes a while and replaces \"RUC20.bin\". "
                                   "Build it now?",
                           true)) {
        return std::nullopt;
    }
    return makeRUCbin(folder_, grid_, progress);
}

void MapScene::writeTerrainFiles() {
    const std::string columns = " (1 to " + std::to_string(kGridColumns) + ")";
    const std::string rows = " (1 to " + std::to_string(kGridRows) + ")";
    const std::optional<int> xFrom =
        askBlockBound("First model column (X) of the block" + columns, "2", 1, kGridColumns);
    if (!xFrom) {
        return;
    }
    const std::optional<int> xTo =
        askBlockBound("Last model column (X) of the block" + columns, "300", *xFrom, kGridColumns);
    if (!xTo) {
        return;
    }
    const std::optional<int> yFrom =
        askBlockBound("First model row (Y) of the block" + rows, "2", 1, kGridRows);
    if (!yFrom) {
        return;
    }
    const std::optional<int> yTo =
        askBlockBound("Last model row (Y) of the block" + rows, "224", *yFrom, kGridRows);
    if (!yTo) {
        return;
    }
    std::vector<std::string> written;
    report(dialogs_, writeElevationFiles(folder_, grid_, {*xFrom, *xTo, *yFrom, *yTo}, written));
}

std::optional<int> MapScene::askBlockBound(const std::string& prompt,
                                           const std::string& defaultAnswer, int low, int high) {
    for (;;) {
        const auto answer = dialogs_.ask(prompt, defaultAnswer, "Tarvels Elev");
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

std::optional<fs::path> MapScene::choosePrintFile() {
    const auto chosen =
        dialogs_.askSaveFile("Save Current display to a BMP file", (folder_ / "Print.bmp").string(),
                             "Bitmaps (*.bmp);;PNG pictures (*.png)");
    if (!chosen || trim(*chosen).empty()) {
        return std::nullopt;
    }
    fs::path file(*chosen);
    // A bare name goes into the program folder, like every file of the program.
    if (file.is_relative()) {
        file = folder_ / file;
    }
    if (keptByProgram(folder_, file)) {
        dialogs_.message("\"" + file.filename().string() +
                         "\" holds the program's own data and is not replaced by a saved "
                         "picture.  Please choose another name, such as Print.bmp.");
        return std::nullopt;
    }
    return file;
}

void MapScene::dragStart(double lon, double lat) {
    dragStart_ = std::make_pair(lon, lat);
}

void MapScene::dragMove(double lon, double lat) {
    if (!dragStart_ || (lon == dragStart_->first && lat == dragStart_->second)) {
        return;
    }
    // The pointer moved by so many picture pixels, which the zoom makes larger on screen.
    placement_.left += (lon - dragStart_->first) / transform_.lonPerPixel * zoom_;
    placement_.top += (lat - dragStart_->second) / transform_.latPerPixel * zoom_;
    placement_ = keptInView(placement_, picture_, zoom_, window_);
}

void MapScene::dragEnd(bool circlesShown) {
    if (!dragStart_) {
        return;
    }
    dragStart_.reset();
    keepPlacement(circlesShown);
}

void MapScene::keepPlacement(bool circlesShown) {
    definition_.MapX = static_cast<float>(placement_.left);
    definition_.MapY = static_cast<float>(placement_.top);
    updateVisibleWindow();
    saveDefinition();
    if (circlesShown) {
        replot();
    }
}

void MapScene::markPoint(double lat, double lon) {
    marked_ = std::make_pair(lat, lon);
    const GeoTransform& t = transform_;
    const double radius = 1.8 * std::abs(t.column(lon + t.circleRadiusUnits) - t.column(lon));
    canvas_.outlineEllipse(t.column(lon), t.row(lat), radius, radius, Rgb{255, 255, 255}, 5);
    canvas_.outlineEllipse(t.column(lon), t.row(lat), radius, radius, Rgb{0, 0, 0}, 2);
}

void MapScene::updateVisibleWindow() {
    WindowGeometry seen = window_;
    seen.innerWidth /= zoom_;
    seen.innerHeight /= zoom_;
    seen.outerWidth /= zoom_;
    seen.outerHeight /= zoom_;
    setVisibleWindow(transform_, {placement_.left / zoom_, placement_.top / zoom_}, seen);
}

void MapScene::zoomAbout(double x, double y, double factor) {
    const double zoom = clampZoom(zoom_ * factor);
    placement_ =
        keptInView(zoomedPlacement(placement_, zoom_, zoom, x, y), picture_, zoom, window_);
    zoom_ = zoom;
    updateVisibleWindow();
}

void MapScene::fitToWindow() {
    zoom_ = fitZoom(picture_, window_);
    placement_ = centredPlacement(picture_, zoom_, window_);
    updateVisibleWindow();
}

void MapScene::actualSize() {
    zoomAbout(window_.innerWidth / 2, window_.innerHeight / 2, 1 / zoom_);
}

void MapScene::centreMap(bool circlesShown) {
    if (!mapFilesRead_) {
        return;
    }
    placement_ = centredPlacement(picture_, zoom_, window_);
    keepPlacement(circlesShown);
}

void MapScene::setOpacity(int percent) {
    viewSettings_.opacityPercent =
        std::clamp(percent, MapViewSettings::kMinOpacity, MapViewSettings::kMaxOpacity);
    if (!mapFilesRead_) {
        return;
    }
    report(dialogs_, writeMapViewSettings(folder_, mapName_, viewSettings_));
    if (circlesShown_) {
        replot();
    }
}

void MapScene::setRouteThreshold(std::optional<double> threshold) {
    if (threshold) {
        threshold = std::clamp(*threshold, -MapViewSettings::kMaxRouteThreshold,
                               MapViewSettings::kMaxRouteThreshold);
    }
    viewSettings_.routeThreshold = threshold;
    if (mapFilesRead_) {
        report(dialogs_, writeMapViewSettings(folder_, mapName_, viewSettings_));
    }
}

}  // namespace glidara
