#pragma once

#include <filesystem>
#include <string>

#include "app/SelectedDate.h"

namespace glidara {

class Clock;
class Dialogs;
class MapScene;
class SelectionFlow;
class StatusGrid;
struct RunFlags;
struct SelectionBar;
struct Settings;

// How a change of date treats the retrieval: offered with a question when a better forecast is
// due; not offered (a run has just ended); or not offered and nothing shown (after a run started
// by auto-retrieve).
enum class DateChange { Offer, NoOffer, Quiet };

// The date list and the loading of the day chosen from it: the stored days of the map's region,
// the date a choice names, its store read into the day, the offer to fetch a better forecast
// for today or yesterday, and the way back to the day shown before when a date has nothing.
class DateFlow {
  public:
    DateFlow(SelectionFlow& flow, std::filesystem::path programFolder, SelectionBar& bar,
             Settings& settings, MapScene& scene, StatusGrid& grid, RunFlags& flags,
             Dialogs& dialogs, const Clock& clock);

    const SelectedDate& selectedDate() const { return selected_; }
    const ListDate& date() const { return date_; }
    bool dayNotStored() const { return dayNotStored_; }
    bool showsSampleDay() const;

    // "Today", "Yesterday" and the region's stored days, newest first, "*" marking a day with
    // notes.
    void fillDateList();
    // The date fields of the selected date; today and yesterday become the current date.
    void resolveDate();
    void selectDate(SelectedDate date);
    // Midnight passed since the list was made: the list is made anew and a selection that
    // follows the clock becomes the entry that now names the day shown. True when it did.
    bool followClock();
    // Loads the selected date's day and shows it (or what is shown instead when it has none).
    void showSelectedDate(DateChange change);
    // A change of map: a later date without data goes back to a day of the map before.
    void rememberPreviousMap(const std::string& map) { previousMap_ = map; }

  private:
    // When the list was made on an earlier day, a selection that follows the clock becomes the
    // entry that names the day shown now.
    void relabelForClock();
    bool loadSelectedDay();
    void restorePreviousDate();
    bool offerClockDay(bool found, DateChange change);
    // After the offered run: what a day that brought nothing shows.
    void afterOfferedRun(bool found, const SelectedDate& chosen);
    // A stored date without a store: told, and the day before comes back.
    void noDataForDate(const SelectedDate& chosen, DateChange change);
    // The delivered sample day, when it is the only day the map's region holds: shown in
    // place of an empty today. False when there is no such day.
    bool showSampleDay();
    void noStoredDay(DateChange change);
    void clearSelection();
    std::filesystem::path storeFolder() const;

    SelectionFlow& flow_;
    std::filesystem::path folder_;
    SelectionBar& bar_;
    Settings& settings_;
    MapScene& scene_;
    StatusGrid& grid_;
    RunFlags& flags_;
    Dialogs& dialogs_;
    const Clock& clock_;
    SelectedDate selected_ = SelectedDate::ofEntry({});
    ListDate date_;
    std::string previousMap_;
    SelectedDate previousDate_ = SelectedDate::ofEntry({});
    int previousNx_ = 0;
    int previousNy_ = 0;
    bool dayNotStored_ = false;
    std::string listedOn_;  // the local date (yymmdd) the date list was made on
};

}  // namespace glidara
