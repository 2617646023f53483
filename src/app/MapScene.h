#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/MapOverlays.h"
#include "app/MapTools.h"
#include "app/SceneView.h"
#include "app/TaskForm.h"
#include "common/FileStamp.h"
#include "common/RgbPicture.h"
#include "common/Status.h"
#include "display/DataPlot.h"
#include "display/PointReadout.h"
#include "display/ScaleEditor.h"
#include "display/ScaleSchemes.h"
#include "display/Task.h"
#include "display/Turnpoints.h"
#include "forecast/DayStore.h"
#include "forecast/ForecastDay.h"
#include "maps/GeoTransform.h"
#include "maps/MapCheckStates.h"
#include "maps/MapDefinition.h"
#include "maps/MapViewSettings.h"
#include "maps/ModelGrid.h"

namespace glidara {

class Canvas;
class Dialogs;
class Progress;

// The point a click pinned on the map: its readout and every parameter there at the hour shown.
struct PinnedPoint {
    PointReadout readout;
    std::vector<ParameterValue> values;
};

// The map being looked at and what is drawn on it: the map's definition, picture, transform
// and colour scales, its turnpoints and task, the model grid, the day held for the map's region,
// and the plot. The window and glidara-cli render both draw through it.
class MapScene {
  public:
    MapScene(std::filesystem::path programFolder, Canvas& canvas, Dialogs& dialogs);

    // Loads "RUC20.bin" of the program folder.
    Status loadGrid();
    // Reads the map's definition, picture, colour scales and turnpoints, places the picture in
    // the window (where the definition puts it, unless a place is given) and draws the
    // turnpoints. False when the map cannot be shown with a plot (the user has been told).
    // How the commands that draw without a window load a map: the grid table, then the map in a
    // window exactly the size of its picture, which then shows the whole picture. The failure
    // names what could not be read (for a map that cannot be shown, the user has been told why
    // as well).
    Status loadWholeMap(const std::string& name);
    bool loadMap(const std::string& name, const WindowGeometry& window,
                 std::optional<PicturePlacement> placement = std::nullopt);
    // Shows a picture alone, centred in the window: a new map's picture while it is made into a
    // map. The next map loaded replaces it.
    Status showPicture(const std::string& name, PictureSize picture, const WindowGeometry& window);
    // Shows a picture held in memory alone, centred in the map area, with the transform of
    // `corners`: a captured screen while the new map's questions are asked. The next map loaded
    // replaces it; reloadMap brings back the map shown before.
    Status showPicture(const RgbPicture& picture, const MapDefinition& corners);
    // Shows the current map again from its files, with the last plot.
    void reloadMap();
    // Adopts the local-time offset learned from the data and stores it in the definition.
    void setZuluOffset(int hours);
    const std::string& mapName() const { return mapName_; }
    // Whether another program changed the map's files (picture, definition, check marks, colour
    // scales, view settings) since they were read or written here.
    bool mapChangedOnDisk() const;
    // Called when a write of the map's files found them changed by another program: nothing was
    // written, and the map is to be read again from its files.
    void setChangedOnDisk(std::function<void()> reload) { changedOnDisk_ = std::move(reload); }
    // Writes the status grid's check marks ("<map>.bin") unless another program changed the file
    // since it was read (then the map is read again and false given).
    bool writeCheckMarks(const MapCheckStates& states);
    // The map's definition and picture were read: only then are the map's own files written.
    bool mapFilesRead() const { return mapFilesRead_; }
    // Loads the store of a date for the map's region. False when there is none, or when it
    // cannot be read (the user has been told).
    bool loadStoredDay(int year, int month, int day);
    bool loadStoredDay(int year, int month, int day, DayLoadSteps& steps);
    // Whether another program changed the shown day's store since it was read, or since
    // rememberDayStore (after this program's own run saved it).
    bool dayStoreChangedOnDisk() const { return dayStoreFiles() != dayStoreStamps_; }
    void rememberDayStore() { dayStoreStamps_ = dayStoreFiles(); }
    // Draws a parameter (1..15) at a time slot (1..16) with the turnpoints over it; returns the
    // forecast-period label.
    std::string plot(int parameter, int slot);
    // Draws the last plotted parameter and slot again.
    std::string replot();
    // Nothing plotted: the picture with its mask and turnpoints only, until the next plot.
    void clearPlot();
    // The diagnostic rendering of grid coordinates and raw values ("Dots and LatLons to bmp").
    void plotDots(int localHour);
    // The thermal list of "thermals.txt" over what the map shows ("Leszno").
    void plotThermalList();
    // Terrain heights in place of the data (the tools menu's terrain heights item).
    void setTerrain(bool terrain) { terrain_ = terrain; }
    bool terrain() const { return terrain_; }

    // The data circle size and font size commands: ask, check, store in the map definition,
    // reload the map and replot. An empty or cancelled answer changes nothing.
    void askCircleDiameter();
    void askDataFontSize();
    // The second value line: 0 for none, else the parameter printed under the first value.
    void setSecondLine(int parameter);

    // The readout of the plotted field at a point of the picture (pixels), as the status bar
    // shows it under the pointer.
    std::optional<PointReadout> readoutAt(double column, double row) const;
    // A click pins the point under it; the pinned values follow the hour shown. A click off the
    // data takes the pin away.
    void pinPoint(double column, double row) { view_.pinPoint(column, row); }
    void unpin() { view_.unpin(); }
    std::optional<PinnedPoint> pinned() const { return view_.pinned(); }

    // The pilot's units of every value text the map shows: the circles, the readout, the
    // colour-scale panel, the task's distance and the ring spacing question. A change redraws
    // the data (unless the circles are hidden).
    void setUnits(const Units& units);
    const Units& units() const { return units_; }

    // The map's turnpoints, drawn after every plot.
    const TurnpointTable& turnpoints() const { return overlays_.turnpoints(); }
    void drawTurnpoints() { overlays_.drawTurnpoints(); }
    // The turnpoint settings command: asks for the four sizes, stores them and redraws.
    void askTurnpointSizes() { overlays_.askTurnpointSizes(); }
    // The data circles off (the picture and the turnpoints only) or on again.
    void toggleCircles();
    bool circlesShown() const { return circlesShown_; }
    // The task command: asks for the task until it is valid, then draws it over the map and
    // shows it in the "Task Settings" window.
    void editTaskCommand() { overlays_.editTask(); }
    // The task to and from a flight computer's task file (".tsk" or ".cup").
    void exportTaskCommand() { overlays_.exportTask(); }
    void importTaskCommand() { overlays_.importTask(); }
    // "Load Turnpoints…": a .dat or .cup file of the pilot's copied beside the map.
    void loadTurnpointsCommand() { overlays_.loadTurnpointFile(); }
    // Draws the map with a task over it: the picture, the frame, the turnpoints, the task as
    // overlay circles and lines, and the data again unless the circles are hidden.
    void showTask(const Task& task) { overlays_.showTask(task); }
    const Task& task() const { return overlays_.task(); }
    const TaskForm& taskForm() const { return overlays_.taskForm(); }
    void closeTaskForm() { overlays_.closeTaskForm(); }
    // The hint shown beside the pointer: a blank, the name of the turnpoint under it and a
    // blank; nothing when no turnpoint is near.
    std::optional<std::string> turnpointHintText(double lon, double lat) const {
        return overlays_.turnpointHintText(lon, lat);
    }
    // The grid table builders and the save command's file (see MapTools).
    std::optional<Status> makeGridTable(Progress& progress) {
        return tools_.makeGridTable(progress);
    }
    void writeTerrainFiles() { tools_.writeTerrainFiles(); }
    std::optional<std::filesystem::path> choosePrintFile() { return tools_.choosePrintFile(); }

    // Panning the picture by dragging it; positions are the pointer's map coordinates.
    void dragStart(double lon, double lat) { view_.dragStart(lon, lat); }
    void dragMove(double lon, double lat) { view_.dragMove(lon, lat); }
    // The end of a drag stores the new place, recomputes the visible part and replots unless
    // the data circles are hidden.
    void dragEnd(bool circlesShown) { view_.dragEnd(circlesShown); }
    PicturePlacement placement() const { return view_.placement(); }

    // The size of the map area the picture is shown in, as the window reports it.
    void setWindow(const WindowGeometry& window) { view_.setWindow(window); }
    // The picture's zoom in the map area (a way of looking only: the definition's reference
    // points and the data stay as they are). A new map starts at 1.
    double zoom() const { return view_.zoom(); }
    // Zooms by `factor` about a point of the map area, within 0.25 to 4.
    void zoomAbout(double x, double y, double factor) { view_.zoomAbout(x, y, factor); }
    // "Fit to Window": the whole picture in the area, centred; "Actual Size": zoom 1 about the
    // middle of the area.
    void fitToWindow() { view_.fitToWindow(); }
    void actualSize() { view_.actualSize(); }
    // "Centre Map": the middle of the picture in the middle of the area. The place is kept in
    // the definition as a drag's is, and the data drawn for the new visible part.
    void centreMap(bool circlesShown) { view_.centreMap(circlesShown); }
    // The data circles' opacity in percent, 20..100, kept in the map's view settings.
    int opacity() const { return view_.opacity(); }
    void setOpacity(int percent) { view_.setOpacity(percent); }
    // The thermal strength the route forecast's flyable hours must reach, when the pilot set
    // one for this map (kept in its view settings); none: the colour scale's.
    std::optional<double> routeThreshold() const { return view_.routeThreshold(); }
    void setRouteThreshold(std::optional<double> threshold) { view_.setRouteThreshold(threshold); }
    // The map field texts: the circle diameter in km and the data font size in points.
    std::string circleDiameterText() const;
    std::string dataFontSizeText() const;

    const MapDefinition& definition() const { return definition_; }
    // The definition for the status grid, which keeps its looks there; saveDefinition writes it.
    MapDefinition& editableDefinition() { return definition_; }
    void saveDefinition();
    const GeoTransform& transform() const { return transform_; }
    PictureSize picture() const { return picture_; }
    const ForecastDay& day() const { return day_; }
    ForecastDay& day() { return day_; }
    ScaleSchemes& schemes() { return schemes_; }
    // The colour-scale panel over the map. Its place is kept in the map definition.
    ScaleEditor& editor() { return editor_; }
    // The window's colour-scale panel size: a stored place that would leave the panel mostly
    // outside the map area is put back at the default. Without it the place is not checked.
    void setSliderPanelSize(double width, double height) {
        sliderPanel_ = std::make_pair(width, height);
    }
    DataPlot& dataPlot() { return plot_; }
    const ModelGrid& grid() const { return grid_; }
    // The parameter last plotted, 0 when none is shown.
    int plottedParameter() const { return parameter_; }
    // Rings a point (radians) on the picture, to find it among the circles; the next plot
    // clears the ring.
    void markPoint(double lat, double lon);
    // The point ringed since the last plot (radians: latitude, longitude), if any.
    std::optional<std::pair<double, double>> markedPoint() const { return marked_; }

  private:
    // The jobs split off the scene work on its map, picture and plot.
    friend class MapOverlays;
    friend class SceneView;

    PlotRequest request(int parameter, int slot) const;
    // Every parameter at a point of the plotted field, at the hour shown.
    std::vector<ParameterValue> valuesAt(const PointReadout& readout) const;
    // Stores the definition, reads the map again and recomputes the transform.
    bool rewriteDefinition();
    std::optional<SliderBounds> sliderBounds() const;
    void storeSliderPosition(double left, double top);
    // Writes the definition unless its file is there but could not be read: a file the program
    // cannot read is the user's, and is never replaced by blank values. False when not written
    // (the user has been told, or the map is read again since another program changed it).
    bool writeDefinition();
    // Writes "<map>.ini" if no other program changed it since it was read here; when one did,
    // the map is read again. False when nothing was written.
    bool writeDefinitionFile();
    // A write found the map's files changed by another program.
    void mapChangedElsewhere();
    std::optional<double> askPositive(const std::string& prompt, const std::string& current);

    std::filesystem::path folder_;
    Canvas& canvas_;
    Dialogs& dialogs_;
    std::string mapName_;
    MapDefinition definition_;
    // The map's files as they were read (or last written) here.
    FileStamp definitionStamp_;
    FileStamp pictureStamp_;
    FileStamp checkMarksStamp_;
    std::function<void()> changedOnDisk_;
    // The store files of the day held (any grid size), each with its stamp.
    using StoreStamps = std::vector<std::pair<std::string, FileStamp>>;
    StoreStamps dayStoreFiles() const;
    StoreStamps dayStoreStamps_;
    // The map's definition file exists but could not be read: it is left exactly as it is.
    bool definitionUnreadable_ = false;
    bool mapFilesRead_ = false;
    PictureSize picture_;
    GeoTransform transform_;
    ModelGrid grid_;
    ForecastDay day_;
    ScaleSchemes schemes_;
    DataPlot plot_;
    ScaleEditor editor_;
    std::optional<std::pair<double, double>> sliderPanel_;
    SceneView view_;
    MapOverlays overlays_;
    MapTools tools_;
    bool circlesShown_ = true;
    int parameter_ = 0;
    int slot_ = 0;
    bool terrain_ = false;
    bool plotting_ = false;
    Units units_;
    std::optional<std::pair<double, double>> marked_;
};

}  // namespace glidara
