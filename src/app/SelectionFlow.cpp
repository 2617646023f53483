#include "app/SelectionFlow.h"

#include <algorithm>
#include <utility>

#include "app/MapScene.h"
#include "app/SampleMap.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "forecast/CalendarNames.h"
#include "forecast/Catalogue.h"
#include "forecast/DayNotes.h"
#include "forecast/ForecastTime.h"
#include "maps/MapCheckStates.h"
#include "maps/MapDefinition.h"
#include "retrieval/RunFlags.h"
#include "retrieval/StatusGrid.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

constexpr const char* kToday = "Today";
constexpr const char* kYesterday = "Yesterday";

std::vector<std::string> splitOn(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The number in characters first..last (1-based) of a text; 0 where the text is shorter.
double numberAt(const std::string& text, std::size_t first, std::size_t last) {
    return first <= text.size() ? readNumber(text.substr(first - 1, last - first + 1)) : 0;
}

std::string charsAt(const std::string& text, std::size_t first, std::size_t last) {
    return first <= text.size() ? text.substr(first - 1, last - first + 1) : std::string();
}

ListDate listDateOf(const DateTime& t) {
    return {t.year, t.month, t.day, t.weekday()};
}

}  // namespace

std::string dateEntryOfStore(const std::string& storeName) {
    const auto parts = splitOn(storeName, '_');
    if (parts.size() < 5 || parts[1].size() != 6) {
        return {};
    }
    return parts[2] + "_" + parts[3] + "_" + parts[4] + "_20" + parts[1].substr(0, 2);
}

ListDate dateOfEntry(const std::string& entry) {
    ListDate d;
    d.year = static_cast<int>(numberAt(entry, 14, 15)) + 2000;
    d.month = MonthNumber(charsAt(entry, 5, 7)).value_or(0);
    d.day = static_cast<int>(numberAt(entry, 9, 10));
    d.weekday = DayNumber(charsAt(entry, 1, 3)).value_or(0);
    return d;
}

SelectedDate SelectedDate::ofEntry(const std::string& entry) {
    SelectedDate date;
    if (entry == kToday) {
        date.kind = Kind::Today;
    } else if (entry == kYesterday) {
        date.kind = Kind::Yesterday;
    } else if (!entry.empty()) {
        date.kind = Kind::Stored;
        date.entry = entry;
    }
    // With no date chosen the day is that of an empty entry, as the list gives it.
    date.stored = dateOfEntry(date.entry);
    return date;
}

std::string SelectedDate::label() const {
    switch (kind) {
        case Kind::Today:
            return kToday;
        case Kind::Yesterday:
            return kYesterday;
        default:
            return entry;
    }
}

SelectionFlow::SelectionFlow(fs::path programFolder, Settings& settings, MapScene& scene,
                             StatusGrid& grid, RunFlags& flags, Dialogs& dialogs,
                             const Clock& clock)
    : folder_(std::move(programFolder)),
      settings_(settings),
      scene_(scene),
      grid_(grid),
      flags_(flags),
      dialogs_(dialogs),
      clock_(clock) {}

void SelectionFlow::setWindow(const WindowGeometry& window) {
    window_ = window;
    scene_.setWindow(window);
}

void SelectionFlow::changed() {
    if (changed_) {
        changed_();
    }
}

fs::path SelectionFlow::storeFolder() const {
    return findNoCase(folder_, kStoreFolder);
}

bool SelectionFlow::holds(int parameter, int slot) const {
    return scene_.day().status.at(parameter, slot).held();
}

void SelectionFlow::SetMapCombo() {
    bar_.maps.clear();
    for (const std::string& file : listFiles(folder_, "*.bmp")) {
        const std::string name = file.substr(0, file.size() - 4);
        if (existsNoCase(folder_, name + ".ini")) {
            bar_.maps.push_back(name);
        } else if (existsNoCase(folder_, name + ".mds") && convertMds(name)) {
            bar_.maps.push_back(name);
        }
    }
    changed();
}

bool SelectionFlow::convertMds(const std::string& name) {
    PictureSize picture;
    if (const Status size = loadmap(folder_, name, picture); !size.ok()) {
        dialogs_.message(size.message());
        return false;
    }
    // The pilot sees the picture the questions below are about, in the maximised window.
    maximiseRequested_ = true;
    if (report(dialogs_, scene_.showPicture(name, picture, window_))) {
        changed();
    }
    // A new map starts from the settings of the map definition "Default Map".
    MapDefinition def;
    report(dialogs_, readmapini(folder_, "Default Map", def, std::nullopt));
    def.mapBRlonXpos = static_cast<float>(picture.width);
    def.mapBRlatYpos = static_cast<float>(picture.height);

    const auto lines = readTextLines(findNoCase(folder_, name + ".mds"));
    const auto items = splitOn(lines && !lines->empty() ? lines->front() : "", ',');
    // An ignored first item, then four numbers each followed by ",".
    if (items.size() < 6 || readNumber(items[1]) > 0) {
        dialogs_.message("Bad mds file");
        return false;
    }
    def.mapTLlon = formatCoordinateText(readNumber(items[1]));
    def.mapTLlat = formatCoordinateText(readNumber(items[2]));
    def.mapBRlon = static_cast<float>(readNumber(items[3]));
    def.mapBRlat = formatCoordinateText(readNumber(items[4]));
    def.SliderLeft = 1;
    def.SliderTop = 30;
    for (;;) {
        const auto answer = dialogs_.ask(
            "What Blipmap region do you want to overlay on this map? "
            "(CANV,NW,SW,GP,OKTX,NC,SC,NE,SE)");
        if (!answer || trim(*answer).empty()) {
            dialogs_.message("Can not cancel now.");
            continue;
        }
        def.GetRegion = toUpper(trim(*answer));
        // A list of nothing but separators names no region and is asked again silently.
        if (report(dialogs_, SetRegions(def.regions, def.GetRegion)) && def.regions.count > 0) {
            break;
        }
    }
    if (const Status written = putmapini(folder_, name, def); !written.ok()) {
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

bool SelectionFlow::takeMaximiseRequest() {
    return std::exchange(maximiseRequested_, false);
}

void SelectionFlow::selectDate(SelectedDate date) {
    selected_ = std::move(date);
    bar_.dateLabel = selected_.label();
    bar_.dayNotice = showsSampleDay() ? kSampleDayNotice : "";
}

bool SelectionFlow::showsSampleDay() const {
    return selected_.kind == SelectedDate::Kind::Stored &&
           selected_.stored.year == kSampleDayYear && selected_.stored.month == kSampleDayMonth &&
           selected_.stored.day == kSampleDayOfMonth;
}

void SelectionFlow::selectParameter(std::optional<int> parameter) {
    parameter_ = parameter;
    bar_.parameterLabel =
        parameter ? std::string(ParmData[static_cast<std::size_t>(*parameter)].name) : "";
}

void SelectionFlow::selectSlot(std::optional<int> slot, std::string label) {
    shownSlot_ = slot;
    bar_.timeLabel = std::move(label);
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
    if (name == bar_.mapLabel) {
        // The label does not change, so nothing is loaded again.
        previousMap_ = settings_.currentMap;
        CombosOff();
        return;
    }
    selectMap(name);
}

void SelectionFlow::selectMap(const std::string& name) {
    previousMap_ = settings_.currentMap;
    settings_.currentMap = name;
    bar_.open = SelectionBar::List::None;
    showMap(name);
}

void SelectionFlow::mapLabelChanged(bool busy) {
    scene_.schemes().oktoclear();
    keepCheckMarks();
    scene_.loadMap(map_, window_);
    if (scene_.mapFilesRead()) {
        scene_.schemes().ensureMapScaleFile();
    }
    // The status grid shows the map's first look and its check marks.
    grid_.setMap(&scene_.editableDefinition());
    grid_.ApplyLook(0);
    grid_.setCheckStates(readmapbin(folder_, map_));
    SetParmTimeCombos({}, {});
    scene_.schemes().clearScheme();
    FillDateList();
    scene_.dataPlot().mask(scene_.transform());
    if (!busy) {
        selectDate(SelectedDate::ofEntry(kToday));
        SeeDate_Change();
    }
    changed();
}

void SelectionFlow::FillDateList() {
    bar_.dates = {kToday, kYesterday};
    const auto code = RegionCode(scene_.definition().regionIndex.value_or(0)).value_or("?");
    std::vector<std::string> stores = listFiles(storeFolder(), code + "_*.blp");
    std::stable_sort(stores.begin(), stores.end(), [&](const std::string& a, const std::string& b) {
        return a.substr(code.size()) < b.substr(code.size());
    });
    for (auto it = stores.rbegin(); it != stores.rend(); ++it) {
        const std::string entry = dateEntryOfStore(*it);
        if (entry.empty()) {
            continue;
        }
        const ListDate d = dateOfEntry(entry);
        const std::string notes = notesFileName(code, d.year, d.month, d.day, d.weekday);
        bar_.dates.push_back(existsNoCase(storeFolder(), notes) ? entry + "*" : entry);
    }
}

void SelectionFlow::DateFromDateCombo() {
    const DateTime now = clock_.local();
    if (selected_.kind == SelectedDate::Kind::Today) {
        settings_.currentDate = now.yymmdd();
        date_ = listDateOf(now);
    } else if (selected_.kind == SelectedDate::Kind::Yesterday) {
        const DateTime yesterday = DateTime::fromSerialSeconds(now.serialSeconds() - 86400);
        settings_.currentDate = yesterday.yymmdd();
        date_ = listDateOf(yesterday);
    } else {
        date_ = selected_.stored;
    }
}

void SelectionFlow::chooseDate(const std::string& entry, DateChange change) {
    // A run owns the day: a date picked meanwhile would receive the run's fields.
    if (bar_.heldByRun) {
        return;
    }
    if (entry == bar_.dateLabel) {
        // The label does not change: the day stays as it is shown, and nothing is offered.
        CombosOff();
        return;
    }
    showDate(entry, change);
}

void SelectionFlow::showDate(const std::string& entry, DateChange change) {
    bar_.open = SelectionBar::List::None;
    selectDate(SelectedDate::ofEntry(entry));
    SeeDate_Change(change);
}

// Works out the selected date and loads its store into the day; false when it has none.
bool SelectionFlow::loadSelectedDay() {
    DateFromDateCombo();
    grid_.setSelectedDate(DateTime{date_.year, date_.month, date_.day});
    grid_.setDay(&scene_.day());
    const bool found = scene_.loadStoredDay(date_.year, date_.month, date_.day, *this);
    dayNotStored_ = !found;
    scene_.day().dayNotStored = dayNotStored_;
    flags_.NothingRequested = dayNotStored_;
    return found;
}

void SelectionFlow::restorePreviousDate() {
    ForecastDay& day = scene_.day();
    selectDate(previousDate_);
    day.nx = previousNx_;
    day.ny = previousNy_;
    // The date fields follow the selection back, so the day is saved under its own date.
    DateFromDateCombo();
    day.year = static_cast<std::int16_t>(date_.year);
    day.month = date_.month;
    day.day = date_.day;
    day.weekday = date_.weekday;
}

// Today or yesterday: the status grid is shown and, when a better forecast is due, a
// retrieval offered. True when the pilot took the offer.
bool SelectionFlow::offerClockDay(bool found, DateChange change) {
    const std::string label = selected_.label();
    // The retrieve button shows when a better forecast is due.
    auto offer = [&](const std::string& question) {
        if (change != DateChange::Offer || !retrieve_ || !grid_.view().getYellowAvailable) {
            return false;
        }
        // The question is about this date: the grid must show its cells while it is asked.
        changed();
        return dialogs_.askYesNo(question, true);
    };
    showOptions();
    if (found) {
        flags_.NothingRequested = false;
        grid_.RefreshGrid();
        return offer("Would you like me to connect and see if I can update " + label +
                     "'s yellow data?");
    }
    grid_.Allgrey();
    flags_.NothingRequested = true;
    grid_.RefreshGrid();
    grid_.ShowNoDownloadYet();
    return offer("Would you like me to connect and see if I can get " + label +
                 "'s yellow data?   (Please have an internet connection established "
                 "before you click 'Yes')");
}

bool SelectionFlow::showSampleDay() {
    // Today and yesterday, then the stored days: the sample day must be the only one.
    if (bar_.dates.size() != 3) {
        return false;
    }
    const SelectedDate before = selected_;
    selectDate(SelectedDate::ofEntry(bar_.dates.back()));
    if (!showsSampleDay()) {
        selectDate(before);
        return false;
    }
    if (loadSelectedDay()) {
        return true;
    }
    // A sample day that cannot be read (the user has been told): the date asked about stays.
    selectDate(before);
    loadSelectedDay();
    return false;
}

// Today or yesterday without a store and without a retrieval: the previous day comes back as
// it was shown, or, when there is none on this map, the sample day or nothing.
void SelectionFlow::noStoredDay(DateChange change) {
    const bool previousOnThisMap = previousDate_.chosen() && previousMap_ == settings_.currentMap;
    if (!previousOnThisMap && showSampleDay()) {
        return;
    }
    if (change != DateChange::Quiet) {
        // The grid shows the date the message is about.
        changed();
        dialogs_.message("There is no data on this computer for this map for " + selected_.label());
    }
    const std::string parameter =
        parameter_ ? std::string(ParmData[static_cast<std::size_t>(*parameter_)].name) : "";
    const std::string time = parameter_ ? std::to_string(settings_.currentTime) : "";
    restorePreviousDate();
    // The day is read again: a run that failed half way may have cleared what was held.
    if (settings_.currentMap == previousMap_ && selected_.chosen() && loadSelectedDay()) {
        SetParmTimeCombos(parameter, time);
        replot();
        return;
    }
    clearSelection();
}

// Nothing selected: no date, and no day shown.
void SelectionFlow::clearSelection() {
    selectDate(SelectedDate::ofEntry({}));
    hideOptions();
    grid_.Allgrey();
    clearShownDay();
}

// No parameter or time: empty labels and lists, and nothing plotted over the picture.
void SelectionFlow::clearShownDay() {
    selectParameter(std::nullopt);
    selectSlot(std::nullopt, {});
    bar_.parameters.clear();
    bar_.times.clear();
    slots_.clear();
    zulus_.clear();
    bar_.fcstVisible = false;
    scene_.clearPlot();
}

void SelectionFlow::SeeDate_Change(DateChange change) {
    const bool found = loadSelectedDay();
    const SelectedDate chosen = selected_;
    if (chosen.followsClock()) {
        if (offerClockDay(found, change)) {
            retrieve_();
            // A run that brought nothing for a day without a store leaves nothing to show: the
            // day shown before comes back, or the date stays for another try with nothing
            // plotted. The run has said why.
            if (!found && selected_.kind == chosen.kind && scene_.day().nx == 0) {
                if (previousDate_.chosen() && previousMap_ == settings_.currentMap) {
                    noStoredDay(DateChange::Quiet);
                } else if (!showSampleDay()) {
                    clearShownDay();
                }
            }
        } else if (!found) {
            noStoredDay(change);
        }
    } else if (!found) {
        if (change != DateChange::Quiet) {
            dialogs_.message(
                chosen.chosen()
                    ? "No data for " + chosen.label() +
                          " on this computer for this map and none is available to download."
                    : "To view previous days data, please select a Date from the first dropdown "
                      "to the right of the map names dropdown at the top os screen");
        }
        if (chosen.chosen()) {
            restorePreviousDate();
        }
        flags_.NothingRequested = false;
    }
    previousDate_ = selected_;
    if (selected_.chosen() && scene_.day().nx != 0) {
        // A later date without data goes back to this day, on this map.
        previousMap_ = settings_.currentMap;
    }
    previousNx_ = scene_.day().nx;
    previousNy_ = scene_.day().ny;
    grid_.RefreshGrid();
    changed();
}

void SelectionFlow::waitOn() {
    loadStarted_ = std::chrono::steady_clock::now();
}

void SelectionFlow::noteLoading() {
    if (loadStarted_ && !bar_.waitVisible &&
        std::chrono::steady_clock::now() - *loadStarted_ >= waitNoticeDelay_) {
        loadWaitShown_ = true;
        showWait(true);
    }
}

void SelectionFlow::waitOff() {
    loadStarted_.reset();
    if (std::exchange(loadWaitShown_, false)) {
        showWait(false);
    }
}

void SelectionFlow::refreshStatusGrid() {
    noteLoading();
    grid_.RefreshGrid();
}

void SelectionFlow::showLastDownload(const std::string& storeName) {
    noteLoading();
    grid_.ShowLastDownload(folder_, storeName, std::nullopt);
}

void SelectionFlow::showOptions() {
    optionsShown_ = true;
    changed();
}

void SelectionFlow::hideOptions() {
    if (!optionsShown_) {
        return;
    }
    optionsShown_ = false;
    if (scene_.mapFilesRead()) {
        keepCheckMarks();
        scene_.saveDefinition();
    }
    changed();
}

void SelectionFlow::keepCheckMarks() {
    if (!scene_.mapFilesRead()) {
        return;
    }
    if (const Status kept = putmapbin(folder_, scene_.mapName(), grid_.checkStates()); !kept.ok()) {
        dialogs_.message(kept.message());
    }
}

// The local hour on each time column of the status grid ("2p").
void SelectionFlow::fillHourLabels(int offset) {
    bar_.hourLabels.fill({});
    for (int t = grid_.view().firstColumn; t <= grid_.view().lastColumn; ++t) {
        const int h = ((t + 11 + offset) % 24 + 24) % 24;
        bar_.hourLabels[static_cast<std::size_t>(t)] =
            h == 12 ? "12p" : (h < 12 ? std::to_string(h) + "a" : std::to_string(h - 12) + "p");
    }
}

// Lists the parameters the day holds; the one to show is the one named (the first held without
// a name), else the one shown before, if the day holds either.
std::optional<int> SelectionFlow::fillParameterList(const std::string& name) {
    std::optional<int> named;
    std::optional<int> previous;
    for (int p = 1; p <= kParameterCount; ++p) {
        bool held = false;
        for (int t = grid_.view().firstColumn; t <= grid_.view().lastColumn && !held; ++t) {
            held = holds(p, t);
        }
        if (!held) {
            continue;
        }
        const std::string display(ParmData[static_cast<std::size_t>(p)].name);
        bar_.parameters.push_back(display);
        if (!named && (name.empty() || display == name)) {
            named = p;
        }
        if (parameter_ == p) {
            previous = p;
        }
    }
    return named ? named : previous;
}

// Lists the local times the day holds the parameter at, with their slots and Zulu hours.
void SelectionFlow::fillTimeList(int parameter, int offset) {
    for (int t = grid_.view().firstColumn; t <= grid_.view().lastColumn; ++t) {
        if (holds(parameter, t)) {
            const DownloadRecord& record = scene_.day().status.at(parameter, t);
            settings_.currentTime = record.validZ();
            bar_.times.push_back(LocalTimeDesc(MakeLocalTime(record.validZ(), offset)));
            slots_.push_back(t);
            zulus_.push_back(record.validZ());
        }
    }
}

void SelectionFlow::SetParmTimeCombos(const std::string& name, const std::string& timeText) {
    const int offset = scene_.definition().MapZuluOffset;
    const std::optional<int> previousSlot = shownSlot_;
    bar_.parameters.clear();
    bar_.times.clear();
    slots_.clear();
    zulus_.clear();
    fillHourLabels(offset);
    const std::optional<int> chosen = fillParameterList(name);
    scene_.schemes().clearScheme();
    if (!chosen) {
        return;
    }
    fillTimeList(*chosen, offset);
    selectParameter(chosen);
    settings_.currentParameter = *chosen;

    auto held = [&](std::optional<int> t) {
        return t && std::find(slots_.begin(), slots_.end(), *t) != slots_.end();
    };
    std::optional<int> slot;
    if (!timeText.empty()) {
        slot = TimeindexFromZuluTime(roundToInt32(readNumber(timeText)));
    }
    if (!held(slot)) {
        // Without a time the first time holding data is chosen.
        slot = timeText.empty() ? std::optional<int>(slots_.front())
                                : (held(previousSlot) ? previousSlot : slots_.back());
    }
    const DownloadRecord& record = scene_.day().status.at(*chosen, *slot);
    settings_.currentTime = record.validZ();
    selectSlot(slot, LocalTimeDesc(MakeLocalTime(record.validZ(), offset)));
    slot_ = *slot;
    bar_.fcst = trim(std::to_string(record.fcst())) + "hr";
    bar_.fcstVisible = true;
    setcellcolorlabels();
}

void SelectionFlow::setcellcolorlabels() {
    scene_.editor().setcellcolorlabels(settings_.currentParameter, bar_.parameterLabel,
                                       scene_.definition().AddedParameter);
}

void SelectionFlow::showColorPanel() {
    if (optionsShown_) {
        hideOptions();
    }
    if (!scene_.editor().view().visible) {
        scene_.editor().show();
    }
}

void SelectionFlow::chooseParameter(const std::string& name) {
    if (bar_.heldByRun) {
        return;
    }
    scene_.schemes().oktoclear();
    scene_.schemes().clearScheme();
    bar_.open = SelectionBar::List::None;
    selectParameter(ParmIndexFromName(name));
    settings_.currentParameter = ParmIndexFromName(name).value_or(settings_.currentParameter);
    setcellcolorlabels();
    showColorPanel();
    SetParmTimeCombos(name, std::to_string(settings_.currentTime));
    replot();
}

void SelectionFlow::showParameterIfHeld(int parameter, int zuluHour) {
    if (parameter < 1 || parameter > kParameterCount ||
        (parameter_ == parameter && settings_.currentTime == zuluHour)) {
        return;
    }
    const std::string name(ParmData[static_cast<std::size_t>(parameter)].name);
    if (std::find(bar_.parameters.begin(), bar_.parameters.end(), name) == bar_.parameters.end()) {
        return;
    }
    SetParmTimeCombos(name, std::to_string(zuluHour));
    replot();
}

void SelectionFlow::chooseTime(const std::string& label) {
    if (bar_.heldByRun) {
        return;
    }
    bar_.open = SelectionBar::List::None;
    const auto& times = bar_.times;
    const auto it = std::find(times.begin(), times.end(), label);
    if (it != times.end()) {
        chooseTimeAt(static_cast<std::size_t>(it - times.begin()));
    }
}

// Shows the parameter at the time-list entry `index`.
void SelectionFlow::chooseTimeAt(std::size_t index) {
    showTimeAt(index, true);
}

void SelectionFlow::showTimeAt(std::size_t index, bool showPanel) {
    bar_.open = SelectionBar::List::None;
    settings_.currentTime = zulus_[index];
    selectSlot(slots_[index], bar_.times[index]);
    slot_ = TimeindexFromZuluTime(settings_.currentTime).value_or(slot_);
    if (showPanel) {
        showColorPanel();
    }
    replot();
}

std::optional<std::size_t> SelectionFlow::shownHourIndex() const {
    const auto it = std::find(slots_.begin(), slots_.end(), shownSlot_.value_or(0));
    if (it == slots_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - slots_.begin());
}

void SelectionFlow::chooseHeldHour(std::size_t index) {
    if (bar_.heldByRun) {
        return;
    }
    if (index < slots_.size() && shownHourIndex() != index) {
        chooseTimeAt(index);
    }
}

void SelectionFlow::stepHour() {
    if (slots_.empty()) {
        return;
    }
    const std::optional<std::size_t> shown = shownHourIndex();
    showTimeAt(shown ? (*shown + 1) % slots_.size() : 0, false);
}

void SelectionFlow::PrevTime() {
    if (bar_.heldByRun) {
        return;
    }
    const auto it = std::find(slots_.begin(), slots_.end(), shownSlot_.value_or(0));
    if (it == slots_.end()) {
        if (!slots_.empty()) {
            chooseTimeAt(slots_.size() - 1);
        }
    } else if (it != slots_.begin()) {
        chooseTimeAt(static_cast<std::size_t>(it - slots_.begin()) - 1);
    }
}

void SelectionFlow::NextTime() {
    if (bar_.heldByRun) {
        return;
    }
    const auto it = std::find(slots_.begin(), slots_.end(), shownSlot_.value_or(0));
    if (it != slots_.end() && it + 1 != slots_.end()) {
        chooseTimeAt(static_cast<std::size_t>(it - slots_.begin()) + 1);
    }
}

void SelectionFlow::replot() {
    noteLoading();
    if (!parameter_) {
        return;
    }
    bar_.fcst = scene_.plot(settings_.currentParameter, slot_);
    changed();
}

void SelectionFlow::learnZuluOffset(int hours) {
    if (scene_.definition().MapZuluOffset == hours) {
        return;
    }
    scene_.setZuluOffset(hours);
    grid_.refreshNextIdealTime();
    // The same parameter and time stay shown; their local hour labels follow the new offset.
    SetParmTimeCombos(parameter_ ? std::string(ParmData[static_cast<std::size_t>(*parameter_)].name)
                                 : std::string(),
                      std::to_string(settings_.currentTime));
}

void SelectionFlow::toggleList(SelectionBar::List list) {
    if (bar_.heldByRun) {
        return;
    }
    bar_.open = bar_.open == list ? SelectionBar::List::None : list;
    changed();
}

void SelectionFlow::labelEntered(SelectionBar::List list) {
    if (bar_.open != SelectionBar::List::None && bar_.open != list) {
        bar_.open = SelectionBar::List::None;
        changed();
    }
}

void SelectionFlow::CombosOff() {
    if (bar_.open != SelectionBar::List::None) {
        bar_.open = SelectionBar::List::None;
        changed();
    }
}

void SelectionFlow::buttonsoff() {
    bar_.enabled = false;
    changed();
}

void SelectionFlow::buttonson() {
    bar_.enabled = !bar_.heldByRun;
    changed();
}

void SelectionFlow::holdForRun(bool held) {
    bar_.heldByRun = held;
    bar_.enabled = !held;
    if (held) {
        bar_.open = SelectionBar::List::None;
    }
    changed();
}

void SelectionFlow::PwaitON() {
    bar_.waitVisible = true;
    buttonsoff();
}

void SelectionFlow::showWait(bool shown) {
    bar_.waitVisible = shown;
    changed();
}

void SelectionFlow::PwaitOFF() {
    bar_.waitVisible = false;
    buttonson();
}

}  // namespace glidara
