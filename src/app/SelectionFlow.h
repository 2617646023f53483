#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/DateFlow.h"
#include "app/MdsConversion.h"
#include "app/ParameterTimeLists.h"
#include "app/SelectedDate.h"
#include "app/SelectionBar.h"
#include "app/Settings.h"
#include "forecast/DayStore.h"
#include "maps/GeoTransform.h"

namespace glidara {

class Clock;
class Dialogs;
class MapScene;
class StatusGrid;
struct RunFlags;

// The choice of map, date, parameter and time and what each change reloads: the map and its
// picture, the day's store, the lists of what the day holds, and the plot.
class SelectionFlow : public DayLoadSteps {
  public:
    SelectionFlow(std::filesystem::path programFolder, Settings& settings, MapScene& scene,
                  StatusGrid& grid, RunFlags& flags, Dialogs& dialogs, const Clock& clock);

    // Called after a change of what the window shows, to redraw it.
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    // Retrieves the selected day from the provider, when the pilot accepts the offer.
    void setRetrieve(std::function<void()> retrieve) { retrieve_ = std::move(retrieve); }
    // Where the flow says what it read again because another program changed it.
    void setDiskNotice(std::function<void(const std::string&)> notice) {
        diskNotice_ = std::move(notice);
    }
    // The map's files changed on disk (another program made the map anew, changed its scales or
    // definition): the map is read again from them, the day shown stays, and the pilot is told.
    // Nothing of the map held in memory is written.
    void followMapOnDisk();
    // The size of the window's map area, in which the map picture is placed.
    void setWindow(const WindowGeometry& window);

    const SelectionBar& bar() const { return bar_; }
    int slot() const { return lists_.slot(); }
    const ListDate& date() const { return dates_.date(); }
    const SelectedDate& selectedDate() const { return dates_.selectedDate(); }
    bool dayNotStored() const { return dates_.dayNotStored(); }
    // The delivered sample day is the day shown: nothing is ever fetched into it.
    bool showsSampleDay() const { return dates_.showsSampleDay(); }

    // The map list: every "*.bmp" of the program folder with a ".ini" beside it; a new map
    // described by a ".mds" is converted first and becomes the current map.
    void fillMapList();
    // True once after a conversion asked for the window to be maximised while it shows the new
    // map's picture and asks its questions.
    bool takeMaximiseRequest() { return mds_.takeMaximiseRequest(); }
    // Shows a map in the map label, which loads it with today's data.
    void showMap(const std::string& name);
    // A map or date chosen from its list: it is loaded when the label changes; choosing what
    // the label already shows only closes the list.
    void chooseMap(const std::string& name);
    void chooseDate(const std::string& entry, DateChange change = DateChange::Offer);
    // Makes a map the current one and loads it, even when it is the one shown: a map just
    // made under the shown map's name.
    void selectMap(const std::string& name);
    // Loads a date's day, even when it is the one shown: a day whose store was just extended.
    void showDate(const std::string& entry, DateChange change = DateChange::Offer);
    void chooseParameter(const std::string& name);
    // Shows a parameter at a Zulu hour when the day shown holds the parameter (an hour it does
    // not hold falls back as a time list rebuild does); otherwise nothing changes. The start
    // shows what the pilot looked at last.
    void showParameterIfHeld(int parameter, int zuluHour);
    void chooseTime(const std::string& label);
    void previousTime();
    void nextTime();
    // The hours the time list holds, and the index of the one shown, for the hour slider.
    std::size_t heldHourCount() const { return lists_.heldHourCount(); }
    std::optional<std::size_t> shownHourIndex() const { return lists_.shownHourIndex(); }
    // The slider chose the held hour `index`: as if chosen from the time list.
    void chooseHeldHour(std::size_t index);
    // One step of the animation: the next held hour, after the last the first. It only draws:
    // the panels stay as they are and nothing is fetched or written.
    void stepHour();
    // Opens a list (closing the others), or closes it when it is open.
    void toggleList(SelectionBar::List list);
    // The pointer moved over a choice's label: the other lists close.
    void labelEntered(SelectionBar::List list);
    void closeLists();
    void disableControls();
    // Enables the controls again, unless a retrieval run holds them.
    void enableControls();
    // From a retrieval run's start to its end it owns the day: the lists close, the controls
    // stay off, and no choice of the pilot's changes the map, date, parameter or time.
    void holdForRun(bool held);
    void beginWait();
    void endWait();
    // The progress box alone, leaving the controls as they are.
    void showWait(bool shown);

    void fillDateList() { dates_.fillDateList(); }
    void resolveSelectedDate() { dates_.resolveDate(); }
    // The local date moved on since the date list was made (midnight passed): "Today" and
    // "Yesterday" name the new days, and the day shown stays shown under the entry that now names
    // its date. True when anything changed.
    bool followClock();
    void showChosenDate(DateChange change = DateChange::Offer) { dates_.showSelectedDate(change); }
    void fillParameterTimeLists(const std::string& name, const std::string& timeText);
    // Draws the current parameter and time.
    void replot() override;

    // Loading a day's store: the steps around it. The wait notice shows once loading has run
    // longer than a moment, so that a quick load does not flash it.
    void waitOn() override;
    void waitOff() override;
    void setWaitNoticeDelay(std::chrono::milliseconds delay) { waitNoticeDelay_ = delay; }
    void showDayLists(const std::string& name, const std::string& timeText) override {
        noteLoading();
        fillParameterTimeLists(name, timeText);
    }
    void learnZuluOffset(int hours) override;
    void refreshStatusGrid() override;
    void showLastDownload(const std::string& storeName) override;

    // The status-grid panel: shown for today and yesterday, hidden by its button. Hiding it
    // stores the map's check marks and definition.
    bool optionsShown() const { return optionsShown_; }
    void showOptions();
    void hideOptions();

  private:
    // The day's pieces call back into the flow that owns them.
    friend class DateFlow;

    void clearShownDay();
    void chooseTimeAt(std::size_t index);
    void showTimeAt(std::size_t index, bool showPanel);
    void mapLabelChanged(bool busy);
    // While a day's store loads: shows the wait notice once the load has run for the delay.
    void noteLoading();
    // Writes the current map's status-grid check marks to its ".bin".
    void keepCheckMarks();
    void changed();
    // The colour-scale panel's data labels follow the parameter shown.
    void setDataLabels();
    // Choosing a parameter or a time brings the colour-scale panel in place of the status grid.
    void showColorPanel();

    std::filesystem::path folder_;
    Settings& settings_;
    MapScene& scene_;
    StatusGrid& grid_;
    Dialogs& dialogs_;
    SelectionBar bar_;
    WindowGeometry window_;
    std::string map_;  // the selected map
    ParameterTimeLists lists_;
    DateFlow dates_;
    MdsConversion mds_;
    bool optionsShown_ = false;
    std::chrono::milliseconds waitNoticeDelay_{150};
    std::optional<std::chrono::steady_clock::time_point> loadStarted_;
    bool loadWaitShown_ = false;
    std::function<void()> changed_;
    std::function<void()> retrieve_;
    std::function<void(const std::string&)> diskNotice_;
};

}  // namespace glidara
