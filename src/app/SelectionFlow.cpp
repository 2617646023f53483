#include "app/SelectionFlow.h"

#include <algorithm>

#include "app/MapScene.h"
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
    return true;
}

void SelectionFlow::showMap(const std::string& name) {
    bar_.mapLabel = name;
    mapLabelChanged(false);
}

void SelectionFlow::chooseMap(const std::string& name) {
    previousMap_ = settings_.currentMap;
    settings_.currentMap = name;
    bar_.open = SelectionBar::List::None;
    showMap(name);
}

void SelectionFlow::mapLabelChanged(bool busy) {
    scene_.schemes().oktoclear();
    keepCheckMarks();
    scene_.loadMap(bar_.mapLabel, window_);
    // The status grid shows the map's first look and its check marks.
    grid_.setMap(&scene_.editableDefinition());
    grid_.ApplyLook(0);
    grid_.setCheckStates(readmapbin(folder_, bar_.mapLabel));
    SetParmTimeCombos({}, {});
    scene_.schemes().clearScheme();
    FillDateList();
    scene_.dataPlot().mask(scene_.transform());
    if (!busy) {
        bar_.dateLabel = kToday;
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
    if (bar_.dateLabel == kToday) {
        settings_.currentDate = now.yymmdd();
        date_ = listDateOf(now);
    } else if (bar_.dateLabel == kYesterday) {
        const DateTime yesterday = DateTime::fromSerialSeconds(now.serialSeconds() - 86400);
        settings_.currentDate = yesterday.yymmdd();
        date_ = listDateOf(yesterday);
    } else {
        date_ = dateOfEntry(bar_.dateLabel);
    }
}

void SelectionFlow::chooseDate(const std::string& entry, DateChange change) {
    bar_.open = SelectionBar::List::None;
    bar_.dateLabel = entry;
    SeeDate_Change(change);
}

void SelectionFlow::SeeDate_Change(DateChange change) {
    DateFromDateCombo();
    grid_.setSelectedDate(DateTime{date_.year, date_.month, date_.day});
    grid_.setDay(&scene_.day());
    const bool found = scene_.loadStoredDay(date_.year, date_.month, date_.day, *this);
    dayNotStored_ = !found;
    scene_.day().dayNotStored = dayNotStored_;
    flags_.NothingRequested = dayNotStored_;
    const std::string label = bar_.dateLabel;
    ForecastDay& day = scene_.day();
    auto message = [&](const std::string& text) {
        if (change != DateChange::Quiet) {
            dialogs_.message(text);
        }
    };
    // The retrieve button shows when a better forecast is due.
    auto offer = [&](const std::string& question) {
        return change == DateChange::Offer && retrieve_ && grid_.view().getYellowAvailable &&
               dialogs_.askYesNo(question, true);
    };

    auto restorePreviousDate = [&] {
        bar_.dateLabel = previousDate_;
        day.nx = previousNx_;
        day.ny = previousNy_;
        // The date fields follow the label back, so the day is saved under its own date.
        DateFromDateCombo();
        day.year = static_cast<std::int16_t>(date_.year);
        day.month = date_.month;
        day.day = date_.day;
        day.weekday = date_.weekday;
    };

    if (label == kToday || label == kYesterday) {
        showOptions();
        bool retrieve = false;
        if (found) {
            flags_.NothingRequested = false;
            grid_.RefreshGrid();
            retrieve = offer("Would you like me to connect and see if I can update " + label +
                             "'s yellow data?");
        } else {
            grid_.Allgrey();
            flags_.NothingRequested = true;
            grid_.RefreshGrid();
            grid_.ShowNoDownloadYet();
            retrieve = offer("Would you like me to connect and see if I can get " + label +
                             "'s yellow data?   (Please have an internet connection established "
                             "before you click 'Yes')");
        }
        if (retrieve) {
            retrieve_();
        } else if (!found) {
            message("There is no data on this computer for this map for " + label);
            restorePreviousDate();
            if (settings_.currentMap != previousMap_) {
                bar_.dateLabel.clear();
                bar_.parameterLabel.clear();
                bar_.timeLabel.clear();
                bar_.fcstVisible = false;
                hideOptions();
                grid_.Allgrey();
            } else {
                grid_.RefreshGrid();
                SetParmTimeCombos({}, {});
                replot();
            }
        }
    } else if (!found) {
        if (!label.empty()) {
            message("No data for " + label +
                    " on this computer for this map and none is available to download.");
            restorePreviousDate();
        } else {
            message(
                "To view previous days data, please select a Date from the first dropdown to the "
                "right of the map names dropdown at the top os screen");
        }
        flags_.NothingRequested = false;
    }
    previousDate_ = bar_.dateLabel;
    previousNx_ = day.nx;
    previousNy_ = day.ny;
    grid_.RefreshGrid();
    changed();
}

void SelectionFlow::refreshStatusGrid() {
    grid_.RefreshGrid();
}

void SelectionFlow::showLastDownload(const std::string& storeName) {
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
    if (!scene_.mapName().empty()) {
        keepCheckMarks();
        scene_.saveDefinition();
    }
    changed();
}

void SelectionFlow::keepCheckMarks() {
    if (scene_.mapName().empty()) {
        return;
    }
    if (const Status kept = putmapbin(folder_, scene_.mapName(), grid_.checkStates()); !kept.ok()) {
        dialogs_.message(kept.message());
    }
}

void SelectionFlow::SetParmTimeCombos(const std::string& name, const std::string& timeText) {
    const int offset = scene_.definition().MapZuluOffset;
    const std::string previousParameter = bar_.parameterLabel;
    std::optional<int> previousSlot;
    if (!bar_.timeLabel.empty()) {
        previousSlot = TimeindexFromZuluTime(ZuluFromTimeLabel(bar_.timeLabel, offset));
    }
    bar_.parameters.clear();
    bar_.times.clear();

    // The column window of the status grid: every time column for now.
    const int firstColumn = 1;
    const int lastColumn = kTimeSlots;
    for (int t = firstColumn; t <= lastColumn; ++t) {
        const int h = ((t + 11 + offset) % 24 + 24) % 24;
        bar_.hourLabels[static_cast<std::size_t>(t)] =
            h == 12 ? "12p" : (h < 12 ? std::to_string(h) + "a" : std::to_string(h - 12) + "p");
    }
    std::optional<int> named;
    std::optional<int> previous;
    for (int p = 1; p <= kParameterCount; ++p) {
        bool held = false;
        for (int t = firstColumn; t <= lastColumn && !held; ++t) {
            held = holds(p, t);
        }
        if (!held) {
            continue;
        }
        const std::string display(ParmData[static_cast<std::size_t>(p)].name);
        bar_.parameters.push_back(display);
        // Without a name the first parameter holding data is chosen.
        if (!named && (name.empty() || display == name)) {
            named = p;
        }
        if (display == previousParameter) {
            previous = p;
        }
    }
    scene_.schemes().clearScheme();
    const std::optional<int> chosen = named ? named : previous;
    if (!chosen) {
        return;
    }
    std::vector<int> slots;
    for (int t = firstColumn; t <= lastColumn; ++t) {
        if (holds(*chosen, t)) {
            const DownloadRecord& record = scene_.day().status.at(*chosen, t);
            settings_.currentTime = record.validZ();
            bar_.times.push_back(LocalTimeDesc(MakeLocalTime(record.validZ(), offset)));
            slots.push_back(t);
        }
    }
    bar_.parameterLabel = std::string(ParmData[static_cast<std::size_t>(*chosen)].name);
    settings_.currentParameter = *chosen;

    auto held = [&](std::optional<int> t) {
        return t && std::find(slots.begin(), slots.end(), *t) != slots.end();
    };
    std::optional<int> slot;
    if (!timeText.empty()) {
        slot = TimeindexFromZuluTime(roundToInt32(readNumber(timeText)));
    }
    if (!held(slot)) {
        // Without a time the first time holding data is chosen.
        slot = timeText.empty() ? std::optional<int>(slots.front())
                                : (held(previousSlot) ? previousSlot : slots.back());
    }
    const DownloadRecord& record = scene_.day().status.at(*chosen, *slot);
    settings_.currentTime = record.validZ();
    bar_.timeLabel = LocalTimeDesc(MakeLocalTime(record.validZ(), offset));
    slot_ = *slot;
    bar_.fcst = trim(std::to_string(record.fcst())) + "hr";
    bar_.fcstVisible = true;
}

void SelectionFlow::chooseParameter(const std::string& name) {
    scene_.schemes().oktoclear();
    scene_.schemes().clearScheme();
    bar_.open = SelectionBar::List::None;
    bar_.parameterLabel = name;
    settings_.currentParameter = ParmIndexFromName(name).value_or(settings_.currentParameter);
    SetParmTimeCombos(name, std::to_string(settings_.currentTime));
    replot();
}

void SelectionFlow::chooseTime(const std::string& label) {
    bar_.open = SelectionBar::List::None;
    bar_.timeLabel = label;
    settings_.currentTime = ZuluFromTimeLabel(label, scene_.definition().MapZuluOffset);
    slot_ = TimeindexFromZuluTime(settings_.currentTime).value_or(slot_);
    replot();
}

void SelectionFlow::PrevTime() {
    const auto& times = bar_.times;
    const auto it = std::find(times.begin(), times.end(), bar_.timeLabel);
    if (it == times.end()) {
        if (!times.empty()) {
            chooseTime(times.back());
        }
    } else if (it != times.begin()) {
        chooseTime(*(it - 1));
    }
}

void SelectionFlow::NextTime() {
    const auto& times = bar_.times;
    const auto it = std::find(times.begin(), times.end(), bar_.timeLabel);
    if (it != times.end() && it + 1 != times.end()) {
        chooseTime(*(it + 1));
    }
}

void SelectionFlow::replot() {
    if (bar_.parameterLabel.empty()) {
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
    // The same parameter and time stay shown; their local hour labels follow the new offset.
    SetParmTimeCombos(bar_.parameterLabel, std::to_string(settings_.currentTime));
}

void SelectionFlow::toggleList(SelectionBar::List list) {
    bar_.open = bar_.open == list ? SelectionBar::List::None : list;
    changed();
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
    bar_.enabled = true;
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
