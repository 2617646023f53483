/*
 * Keeps the selection bar's labels and lists in step with the map scene, the status grid and the
 * day's parameter and time lists. Choices from the pilot arrive through the choose methods, which
 * do nothing while a retrieval run holds the bar and otherwise go to the select and show methods
 * that reload. A new map goes through mapLabelChanged, which loads the scene, resets the grid,
 * empties the day lists and then picks "Today". A date goes to DateFlow, which calls back into the
 * load steps overridden here (waitOn, showDayLists, replot, waitOff). Each visible change ends in
 * changed(), which calls the redraw callback when one is set.
 */
#include "app/SelectionFlow.h"

#include <algorithm>
#include <utility>

#include "app/MapScene.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "forecast/Catalogue.h"
#include "maps/MapCheckStates.h"
#include "maps/MapDefinition.h"
#include "retrieval/StatusGrid.h"

namespace glidara {

namespace fs = std::filesystem;

// Members start in declaration order. bar_ is declared before lists_ and dates_, so it already
// exists when they take it by reference.
SelectionFlow::SelectionFlow(fs::path programFolder, Settings& settings, MapScene& scene,
                             StatusGrid& grid, RunFlags& flags, Dialogs& dialogs,
                             const Clock& clock)
    : folder_(std::move(programFolder)),
      settings_(settings),
      scene_(scene),
      grid_(grid),
      dialogs_(dialogs),
      lists_(bar_, settings, scene, grid),
      dates_(*this, folder_, bar_, settings, scene, grid, flags, dialogs, clock),
      mds_(folder_, settings, scene, dialogs) {
    // The lambda captures `this`, so it calls back into this flow for as long as the scene keeps
    // it.
    scene_.setChangedOnDisk([this] { followMapOnDisk(); });
}

void SelectionFlow::setWindow(const WindowGeometry& window) {
    // A copy is kept here because fillMapList and mapLabelChanged pass window_ on to the
    // conversion and to loadMap.
    window_ = window;
    scene_.setWindow(window);
}

void SelectionFlow::changed() {
    if (changed_) {
        changed_();
    }
}

void SelectionFlow::fillMapList() {
    bar_.maps.clear();
    for (const std::string& file : listFiles(folder_, "*.bmp")) {
        // Drops the last four characters, the extension: "Alps.bmp" gives "Alps".
        const std::string name = file.substr(0, file.size() - 4);
        // The ".ini" is tested first, so a map that already has one is listed without converting
        // its ".mds" again. A map with only an ".mds" is listed only when its conversion succeeds.
        if (existsNoCase(folder_, name + ".ini")) {
            bar_.maps.push_back(name);
        } else if (existsNoCase(folder_, name + ".mds") &&
                   mds_.convert(name, window_, [this] { changed(); })) {
            bar_.maps.push_back(name);
        }
    }
    // The redraw is asked for once, after the whole list is built, rather than once per map.
    changed();
}

void SelectionFlow::showMap(const std::string& name) {
    map_ = name;
    bar_.mapLabel = map_;
    mapLabelChanged(false);
}

void SelectionFlow::chooseMap(const std::string& name) {
    if (bar_.heldByRun) {
        return;
    }
    // Compared with the label shown, not with settings_.currentMap.
    if (name == bar_.mapLabel) {
        // The label does not change, so nothing is loaded again.
        dates_.rememberPreviousMap(settings_.currentMap);
        closeLists();
        return;
    }
    selectMap(name);
}

void SelectionFlow::selectMap(const std::string& name) {
    // The previous map is taken from currentMap before it is overwritten on the next line.
    dates_.rememberPreviousMap(settings_.currentMap);
    settings_.currentMap = name;
    bar_.open = SelectionBar::List::None;
    showMap(name);
}

// Order matters here. The scheme offer and the check marks belong to the old map, so they come
// before loadMap replaces it. The grid is pointed at the definition only after the load. With busy
// set, no date is selected and the day is left to the caller.
void SelectionFlow::mapLabelChanged(bool busy) {
    scene_.schemes().offerToSaveScheme();
    keepCheckMarks();
    scene_.loadMap(map_, window_);
    if (scene_.mapFilesRead()) {
        scene_.schemes().ensureMapScaleFile();
    }
    // The status grid shows the map's first look and its check marks.
    grid_.setMap(&scene_.editableDefinition());
    grid_.applyLook(0);
    grid_.setCheckStates(readCheckStates(folder_, map_));
    fillParameterTimeLists({}, {});
    scene_.schemes().clearScheme();
    fillDateList();
    // Masking uses the transform of the map just loaded.
    scene_.dataPlot().mask(scene_.transform());
    if (!busy) {
        dates_.selectDate(SelectedDate::ofEntry(kToday));
        showChosenDate();
    }
    changed();
}

bool SelectionFlow::followClock() {
    if (!dates_.followClock()) {
        return false;
    }
    changed();
    return true;
}

void SelectionFlow::followMapOnDisk() {
    if (map_.empty()) {
        return;
    }
    // What the window held of the map is the old map's: the files on disk win, nothing is
    // written first, and unsaved colour edits go with the old map.
    scene_.loadMap(map_, window_);
    grid_.setMap(&scene_.editableDefinition());
    grid_.applyLook(0);
    grid_.setCheckStates(readCheckStates(folder_, map_));
    scene_.schemes().clearScheme();
    scene_.dataPlot().mask(scene_.transform());
    // The day is shown again only when one is chosen; with no date, the map is just reloaded.
    if (dates_.selectedDate().chosen()) {
        // The day is shown again as it was, the status grid shown or hidden as the pilot left it.
        const bool optionsShown = optionsShown_;
        showChosenDate(DateChange::NoOffer);
        optionsShown_ = optionsShown;
    }
    // The pilot is told only when a notice callback was set.
    if (diskNotice_) {
        diskNotice_("The map \"" + map_ +
                    "\" was changed by another program and has been read again from its files.");
    }
    changed();
}

void SelectionFlow::chooseDate(const std::string& entry, DateChange change) {
    // A run owns the day: a date picked meanwhile would receive the run's fields.
    if (bar_.heldByRun) {
        return;
    }
    if (entry == bar_.dateLabel) {
        // The label does not change: the day stays as it is shown, and nothing is offered.
        closeLists();
        return;
    }
    showDate(entry, change);
}

void SelectionFlow::showDate(const std::string& entry, DateChange change) {
    bar_.open = SelectionBar::List::None;
    dates_.selectDate(SelectedDate::ofEntry(entry));
    showChosenDate(change);
}

// No parameter or time: empty labels and lists, and nothing plotted over the picture.
void SelectionFlow::clearShownDay() {
    lists_.clear();
    scene_.clearPlot();
}

void SelectionFlow::waitOn() {
    // Only the start time is recorded. The notice itself waits for noteLoading to find the delay
    // passed.
    loadStarted_ = std::chrono::steady_clock::now();
}

void SelectionFlow::noteLoading() {
    // With the 150 ms default, a step at 100 ms shows nothing and one at 200 ms shows the notice.
    // A notice already visible, for example from beginWait, is left alone and not marked as this
    // load's.
    if (loadStarted_ && !bar_.waitVisible &&
        std::chrono::steady_clock::now() - *loadStarted_ >= waitNoticeDelay_) {
        loadWaitShown_ = true;
        showWait(true);
    }
}

void SelectionFlow::waitOff() {
    loadStarted_.reset();
    // Resets the flag and reads its old value in one step. A notice shown by beginWait rather than
    // by the load stays up.
    if (std::exchange(loadWaitShown_, false)) {
        showWait(false);
    }
}

void SelectionFlow::refreshStatusGrid() {
    noteLoading();
    grid_.refresh();
}

void SelectionFlow::showLastDownload(const std::string& storeName) {
    noteLoading();
    grid_.showLastDownloadLine(folder_, storeName, std::nullopt);
}

void SelectionFlow::showOptions() {
    optionsShown_ = true;
    changed();
}

void SelectionFlow::hideOptions() {
    // A second call while hidden writes nothing.
    if (!optionsShown_) {
        return;
    }
    optionsShown_ = false;
    // A map another program changed meanwhile is read again instead of written over.
    if (scene_.mapChangedOnDisk()) {
        followMapOnDisk();
    } else if (scene_.mapFilesRead()) {
        keepCheckMarks();
        scene_.saveDefinition();
    }
    changed();
}

void SelectionFlow::keepCheckMarks() {
    // A map whose files were not read has no check marks to write.
    if (!scene_.mapFilesRead()) {
        return;
    }
    scene_.writeCheckMarks(grid_.checkStates());
}

void SelectionFlow::fillParameterTimeLists(const std::string& name, const std::string& timeText) {
    // The labels are set only when rebuild reports true.
    if (lists_.rebuild(name, timeText)) {
        setDataLabels();
    }
}

void SelectionFlow::setDataLabels() {
    scene_.editor().setDataLabels(settings_.currentParameter, bar_.parameterLabel,
                                  scene_.definition().secondParameter);
}

void SelectionFlow::showColorPanel() {
    if (optionsShown_) {
        hideOptions();
    }
    // show() is used, not toggle(), so a panel already visible stays visible.
    if (!scene_.editor().view().visible) {
        scene_.editor().show();
    }
}

void SelectionFlow::chooseParameter(const std::string& name) {
    if (bar_.heldByRun) {
        return;
    }
    // The old scheme is offered and cleared while the old parameter is still current.
    scene_.schemes().offerToSaveScheme();
    scene_.schemes().clearScheme();
    bar_.open = SelectionBar::List::None;
    lists_.selectParameter(parameterIndexOf(name));
    // An unknown name leaves the stored parameter as it was.
    settings_.currentParameter = parameterIndexOf(name).value_or(settings_.currentParameter);
    setDataLabels();
    showColorPanel();
    // The current hour is passed on, so the rebuilt time list keeps that hour where the new
    // parameter holds it.
    fillParameterTimeLists(name, std::to_string(settings_.currentTime));
    replot();
}

void SelectionFlow::showParameterIfHeld(int parameter, int zuluHour) {
    // Valid parameters run from 1 to kParameterCount and index kParameters directly. A pair of
    // parameter and hour that is already shown is not drawn again.
    if (parameter < 1 || parameter > kParameterCount ||
        (lists_.parameter() == parameter && settings_.currentTime == zuluHour)) {
        return;
    }
    const std::string name(kParameters[static_cast<std::size_t>(parameter)].name);
    // Only parameters in the current day's list can be shown.
    if (std::find(bar_.parameters.begin(), bar_.parameters.end(), name) == bar_.parameters.end()) {
        return;
    }
    fillParameterTimeLists(name, std::to_string(zuluHour));
    replot();
}

void SelectionFlow::chooseTime(const std::string& label) {
    if (bar_.heldByRun) {
        return;
    }
    bar_.open = SelectionBar::List::None;
    if (const auto index = lists_.indexOf(label)) {
        chooseTimeAt(*index);
    }
}

// Shows the parameter at the time-list entry `index`.
void SelectionFlow::chooseTimeAt(std::size_t index) {
    showTimeAt(index, true);
}

void SelectionFlow::showTimeAt(std::size_t index, bool showPanel) {
    bar_.open = SelectionBar::List::None;
    lists_.showTimeAt(index);
    // stepHour passes false, so the animation leaves the panels as they are.
    if (showPanel) {
        showColorPanel();
    }
    replot();
}

void SelectionFlow::chooseHeldHour(std::size_t index) {
    if (bar_.heldByRun) {
        return;
    }
    // An index past the held hours, or the one already shown, is ignored.
    if (index < lists_.heldHourCount() && lists_.shownHourIndex() != index) {
        chooseTimeAt(index);
    }
}

void SelectionFlow::stepHour() {
    const std::size_t count = lists_.heldHourCount();
    if (count == 0) {
        return;
    }
    const std::optional<std::size_t> shown = lists_.shownHourIndex();
    // Wraps round: with 4 hours and index 3 shown, (3+1)%4 gives 0. With none shown, it starts at
    // 0.
    showTimeAt(shown ? (*shown + 1) % count : 0, false);
}

void SelectionFlow::previousTime() {
    if (bar_.heldByRun) {
        return;
    }
    if (const auto index = lists_.previousIndex()) {
        chooseTimeAt(*index);
    }
}

void SelectionFlow::nextTime() {
    if (bar_.heldByRun) {
        return;
    }
    if (const auto index = lists_.nextIndex()) {
        chooseTimeAt(*index);
    }
}

void SelectionFlow::replot() {
    // Called first so that a replot during a slow load can still bring up the wait notice.
    noteLoading();
    // With no parameter, nothing is drawn and no redraw is asked for.
    if (!lists_.parameter()) {
        return;
    }
    bar_.forecastPeriod = scene_.plot(settings_.currentParameter, lists_.slot());
    changed();
}

void SelectionFlow::learnZuluOffset(int hours) {
    // An unchanged offset does nothing.
    if (scene_.definition().zuluOffset == hours) {
        return;
    }
    scene_.setZuluOffset(hours);
    grid_.refreshNextIdealTime();
    // The same parameter and time stay shown; their local hour labels follow the new offset.
    fillParameterTimeLists(lists_.parameterName(), std::to_string(settings_.currentTime));
}

void SelectionFlow::toggleList(SelectionBar::List list) {
    if (bar_.heldByRun) {
        return;
    }
    // Picking the open list closes it; any other list replaces it, so at most one is open.
    bar_.open = bar_.open == list ? SelectionBar::List::None : list;
    changed();
}

void SelectionFlow::labelEntered(SelectionBar::List list) {
    // Entering the label of the list that is already open keeps it open.
    if (bar_.open != SelectionBar::List::None && bar_.open != list) {
        bar_.open = SelectionBar::List::None;
        changed();
    }
}

void SelectionFlow::closeLists() {
    if (bar_.open != SelectionBar::List::None) {
        bar_.open = SelectionBar::List::None;
        changed();
    }
}

void SelectionFlow::disableControls() {
    bar_.enabled = false;
    changed();
}

void SelectionFlow::enableControls() {
    // While a run holds the bar, the controls stay off.
    bar_.enabled = !bar_.heldByRun;
    changed();
}

void SelectionFlow::holdForRun(bool held) {
    bar_.heldByRun = held;
    // Ending a hold enables the controls even if disableControls had turned them off before.
    bar_.enabled = !held;
    if (held) {
        bar_.open = SelectionBar::List::None;
    }
    changed();
}

void SelectionFlow::beginWait() {
    // Unlike noteLoading, this shows the notice at once and turns the controls off; endWait undoes
    // both.
    bar_.waitVisible = true;
    disableControls();
}

void SelectionFlow::showWait(bool shown) {
    bar_.waitVisible = shown;
    changed();
}

void SelectionFlow::endWait() {
    bar_.waitVisible = false;
    enableControls();
}

}  // namespace glidara
