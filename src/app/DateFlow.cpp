#include "app/DateFlow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/MapScene.h"
#include "app/SampleMap.h"
#include "app/SelectionFlow.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "forecast/Catalogue.h"
#include "forecast/DayNotes.h"
#include "retrieval/RunFlags.h"
#include "retrieval/StatusGrid.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

ListDate listDateOf(const DateTime& t) {
    return {t.year, t.month, t.day, t.weekday()};
}

}  // namespace

DateFlow::DateFlow(SelectionFlow& flow, fs::path programFolder, SelectionBar& bar,
                   Settings& settings, MapScene& scene, StatusGrid& grid, RunFlags& flags,
                   Dialogs& dialogs, const Clock& clock)
    : flow_(flow),
      folder_(std::move(programFolder)),
      bar_(bar),
      settings_(settings),
      scene_(scene),
      grid_(grid),
      flags_(flags),
      dialogs_(dialogs),
      clock_(clock) {}

fs::path DateFlow::storeFolder() const {
    return findNoCase(folder_, kStoreFolder);
}

void DateFlow::selectDate(SelectedDate date) {
    selected_ = std::move(date);
    bar_.dateLabel = selected_.label();
    bar_.dayNotice = showsSampleDay() ? kSampleDayNotice : "";
}

bool DateFlow::showsSampleDay() const {
    return selected_.kind == SelectedDate::Kind::Stored &&
           selected_.stored.year == kSampleDayYear && selected_.stored.month == kSampleDayMonth &&
           selected_.stored.day == kSampleDayOfMonth;
}

bool DateFlow::followClock() {
    if (listedOn_.empty() || listedOn_ == clock_.local().yymmdd()) {
        return false;
    }
    fillDateList();
    return true;
}

void DateFlow::relabelForClock() {
    const DateTime now = clock_.local();
    if (listedOn_.empty() || listedOn_ == now.yymmdd() || !selected_.followsClock() ||
        date_.year == 0) {
        return;
    }
    const DateTime yesterday = DateTime::fromSerialSeconds(now.serialSeconds() - 86400);
    auto names = [&](const DateTime& t) {
        return t.year == date_.year && t.month == date_.month && t.day == date_.day;
    };
    if (names(now)) {
        selected_ = SelectedDate::ofEntry(kToday);
    } else if (names(yesterday)) {
        selected_ = SelectedDate::ofEntry(kYesterday);
    } else {
        selected_ = SelectedDate::ofEntry(dateEntryOf(date_));
        selected_.stored = date_;
    }
    bar_.dateLabel = selected_.label();
}

void DateFlow::fillDateList() {
    // A list made on another day than the last names other days "Today" and "Yesterday".
    relabelForClock();
    listedOn_ = clock_.local().yymmdd();
    bar_.dates = {kToday, kYesterday};
    const auto code = regionCodeOf(scene_.definition().regionIndex.value_or(0)).value_or("?");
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

void DateFlow::resolveDate() {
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

// Works out the selected date and loads its store into the day; false when it has none.
bool DateFlow::loadSelectedDay() {
    resolveDate();
    grid_.setSelectedDate(DateTime{date_.year, date_.month, date_.day});
    grid_.setDay(&scene_.day());
    const bool found = scene_.loadStoredDay(date_.year, date_.month, date_.day, flow_);
    dayNotStored_ = !found;
    scene_.day().dayNotStored = dayNotStored_;
    flags_.nothingRequested = dayNotStored_;
    return found;
}

void DateFlow::restorePreviousDate() {
    ForecastDay& day = scene_.day();
    selectDate(previousDate_);
    day.nx = previousNx_;
    day.ny = previousNy_;
    // The date fields follow the selection back, so the day is saved under its own date.
    resolveDate();
    day.year = static_cast<std::int16_t>(date_.year);
    day.month = date_.month;
    day.day = date_.day;
    day.weekday = date_.weekday;
}

// Today or yesterday: the status grid is shown and, when a better forecast is due, a
// retrieval offered. True when the pilot took the offer.
bool DateFlow::offerClockDay(bool found, DateChange change) {
    const std::string label = selected_.label();
    // The retrieve button shows when a better forecast is due.
    auto offer = [&](const std::string& question) {
        if (change != DateChange::Offer || !flow_.retrieve_ || !grid_.view().retrieveDueEnabled) {
            return false;
        }
        // The question is about this date: the grid must show its cells while it is asked.
        flow_.changed();
        return dialogs_.askYesNo(question, true);
    };
    flow_.showOptions();
    if (found) {
        flags_.nothingRequested = false;
        grid_.refresh();
        return offer("Would you like me to connect and see if I can update " + label +
                     "'s yellow data?");
    }
    grid_.greyAllCells();
    flags_.nothingRequested = true;
    grid_.refresh();
    grid_.showNoDownloadYet();
    return offer("Would you like me to connect and see if I can get " + label +
                 "'s yellow data?   (Please have an internet connection established "
                 "before you click 'Yes')");
}

bool DateFlow::showSampleDay() {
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
void DateFlow::noStoredDay(DateChange change) {
    const bool previousOnThisMap = previousDate_.chosen() && previousMap_ == settings_.currentMap;
    if (!previousOnThisMap && showSampleDay()) {
        return;
    }
    if (change != DateChange::Quiet) {
        // The grid shows the date the message is about.
        flow_.changed();
        dialogs_.message("There is no data on this computer for this map for " + selected_.label());
    }
    const std::string parameter = flow_.lists_.parameterName();
    const std::string time = flow_.lists_.parameter() ? std::to_string(settings_.currentTime) : "";
    restorePreviousDate();
    // The day is read again: a run that failed half way may have cleared what was held.
    if (settings_.currentMap == previousMap_ && selected_.chosen() && loadSelectedDay()) {
        flow_.fillParameterTimeLists(parameter, time);
        flow_.replot();
        return;
    }
    clearSelection();
}

// Nothing selected: no date, and no day shown.
void DateFlow::clearSelection() {
    selectDate(SelectedDate::ofEntry({}));
    flow_.hideOptions();
    grid_.greyAllCells();
    flow_.clearShownDay();
}

void DateFlow::afterOfferedRun(bool found, const SelectedDate& chosen) {
    // A run that brought nothing for a day without a store leaves nothing to show: the day
    // shown before comes back, or the date stays for another try with nothing plotted. The
    // run has said why.
    if (found || selected_.kind != chosen.kind || scene_.day().nx != 0) {
        return;
    }
    if (previousDate_.chosen() && previousMap_ == settings_.currentMap) {
        noStoredDay(DateChange::Quiet);
    } else if (!showSampleDay()) {
        flow_.clearShownDay();
    }
}

void DateFlow::noDataForDate(const SelectedDate& chosen, DateChange change) {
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
    flags_.nothingRequested = false;
}

void DateFlow::showSelectedDate(DateChange change) {
    const bool found = loadSelectedDay();
    const SelectedDate chosen = selected_;
    if (chosen.followsClock()) {
        if (offerClockDay(found, change)) {
            flow_.retrieve_();
            afterOfferedRun(found, chosen);
        } else if (!found) {
            noStoredDay(change);
        }
    } else if (!found) {
        noDataForDate(chosen, change);
    }
    previousDate_ = selected_;
    if (selected_.chosen() && scene_.day().nx != 0) {
        // A later date without data goes back to this day, on this map.
        previousMap_ = settings_.currentMap;
    }
    previousNx_ = scene_.day().nx;
    previousNy_ = scene_.day().ny;
    grid_.refresh();
    flow_.changed();
}

}  // namespace glidara
