#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/Clock.h"
#include "forecast/Catalogue.h"
#include "forecast/ForecastDay.h"
#include "maps/MapCheckStates.h"
#include "maps/MapDefinition.h"
#include "retrieval/Availability.h"
#include "retrieval/DueGrid.h"
#include "retrieval/IdealTimes.h"
#include "retrieval/RunFlags.h"

namespace glidara {

class Dialogs;

// Background of a grid element. ButtonFace is the system's grey.
enum class CellColour { ButtonFace, Yellow, Green, Red, Orange, Pink };

// Colours as red + 256 x green + 65536 x blue.
constexpr std::uint32_t kYellow = 255 + 256 * 255;
constexpr std::uint32_t kLabelGreen = 256 * 255;
constexpr std::uint32_t kLabelRed = 255;
constexpr std::uint32_t kLabelOrange = 255 + 256 * 128;
constexpr std::uint32_t kLabelPink = 255 + 256 * 128 + 65536 * 255;
constexpr std::uint32_t kLookChosen = 255 + 256 * 255 + 65536 * 255;
constexpr std::uint32_t kLookOther = 128 + 256 * 255 + 65536 * 255;

// What one cell of the grid shows: the time cell (a check box whose background says whether a
// better forecast is due) and the period label (what the last fetch brought).
struct GridCellView {
    bool visible = true;
    CellColour timeColour = CellColour::ButtonFace;
    // The time cell's check state as kept in "<map>.bin": 0 unchecked, 1 checked, 2 greyed.
    std::int16_t mark = 0;
    std::string timeTip;
    std::string caption;
    CellColour labelColour = CellColour::ButtonFace;
    bool bold = false;
    std::string labelTip;
    // Why the last run's request for this cell brought nothing ("no reply", "error status",
    // "cut"); the cell shows what it held before. Empty when it brought something, or until a
    // run asked for it.
    std::string nothingBrought;
};

// The period label's background for what a cell's last fetch brought.
CellColour labelColourOf(LastFetch last);

// Everything the status-grid panel shows, [row 0..15][column 0..16]; row 0 and column 0 are
// never used.
struct StatusGridView {
    std::array<std::array<GridCellView, kTimeSlots + 1>, kParameterCount + 1> cells;
    // A shown row or column has its button reading "Hide"; a hidden one "Show".
    std::array<bool, kParameterCount + 1> rowShown{};
    std::array<bool, kTimeSlots + 1> columnShown{};
    int firstColumn = 1;
    int lastColumn = kTimeSlots;
    int look = 0;
    std::string fieldCountText = "17 Blipmaps";
    bool retrieveDueEnabled = false;
    std::string statusLine;

    StatusGridView();
    bool cellShown(int r, int t) const { return rowShown[r] && columnShown[t]; }
};

// "Hide" for a shown row or column, "Show" for a hidden one.
inline const char* hideShowCaption(bool shown) {
    return shown ? "Hide" : "Show";
}
// Look buttons 0..3.
const char* lookCaption(int look);

// The download-status grid: 15 parameter rows by 16 hours, its shown rows and columns, the
// looks stored in the map definition, the selection marks and the counters. It reads the day's
// download records and the schedule and keeps a view state the panel draws. Operations that
// change a stored look return true when the caller must write the map definition.
class StatusGrid {
  public:
    StatusGrid(const IdealTimes& times, const Clock& clock, RunFlags& flags);

    // The inputs of every pass over the grid. The map and day are borrowed and must outlive
    // their use here; either may be absent.
    void setMap(MapDefinition* map) { map_ = map; }
    void setDay(const ForecastDay* day) { day_ = day; }
    void setSelectedDate(DateTime date) {
        date_ = date;
        shortfall_.clear();
    }
    const DateTime& selectedDate() const { return date_; }
    void setMinutesBefore(int minutes) { minutesBefore_ = minutes; }
    int minutesBefore() const { return minutesBefore_; }
    // While a retrieval run is in progress "Get Yellow Data" stays unavailable.
    void setRunInProgress(bool running) { runInProgress_ = running; }

    const StatusGridView& view() const { return view_; }
    // What is due: the time cells are coloured from it and the retrieval runs walk it.
    const DueGrid& due() const { return due_; }
    // The cell a fetch is filling: its period label shows the request and its outcome.
    GridCellView& cell(int r, int t) { return view_.cells[r][t]; }
    // A fetch of the cell brought `last`: kept, and its period label coloured after it.
    void showFetch(int r, int t, LastFetch last);
    // A fetch of the cell brought a field: it is not due any more until its tips are set again.
    void fetched(int r, int t);
    int look() const { return view_.look; }
    Availability availability() const;

    void refresh();
    void greyAllCells();
    void applyLook(int k);
    void showAllCells();
    void setCellTips(int r, int t);

    // Button clicks. toggleRowShown toggles row r, toggleColumnShown column t; both rebuild the
    // current look.
    bool toggleRowShown(int r);
    bool toggleColumnShown(int t);
    void showing(int k);

    // Selection marks; a mark in row 6 (wind speed) is copied to row 7 (wind direction).
    void toggleMark(int r, int t);
    void markColumn(int t);
    void markRow(int r);
    void markEveryCell();
    MapCheckStates checkStates() const;
    void setCheckStates(const MapCheckStates& states);

    // `showLastDownloadLine`: sets the status line from the day-store file `fileName` in
    // "Blipmap Data" of `programFolder`, or from `attempt` when given.
    void showLastDownloadLine(const std::filesystem::path& programFolder,
                              const std::string& fileName,
                              const std::optional<std::string>& attempt);
    // The `askMinutesBefore` change: asks, and on a new value refreshes the grid; returns true when
    // the caller must save the map definition and the settings.
    bool askMinutesBefore(Dialogs& dialogs);
    // The status line of a date with no store: nothing was asked for yet.
    void showNoDownloadYet();
    // The requests of a run that brought nothing: the cell says why (its label's tip, whatever
    // it held stays), and the status line how many and why ("20 of 75 requests brought nothing:
    // 20 no reply"). A run clears what the last one noted when it starts; `shortfall` empty says
    // the run brought something for every request.
    void noteNothingBrought(int r, int t, const std::string& why);
    void clearNothingBrought();
    void showRunShortfall(const std::string& shortfall);
    // The next ideal time on the status line follows a change of the map's Zulu offset.
    void refreshNextIdealTime();

  private:
    const DownloadRecord& record(int r, int t) const;
    // Marks the cells the pilot sees: row and column shown, inside the column window.
    void syncShown();
    void paintTimeCell(int r, int t);
    void clearCell(int r, int t);
    void refreshCell(int r, int t, const DateTime& now, int& downloaded);
    void toggleRow(int r);
    void toggleColumn(int t);
    void applyColumnWindow(int r);
    void showEverything();
    bool rebuildLook();
    void markAll(const std::vector<std::pair<int, int>>& cells);

    const IdealTimes& times_;
    const Clock& clock_;
    RunFlags& flags_;
    MapDefinition* map_ = nullptr;
    const ForecastDay* day_ = nullptr;
    DateTime date_;
    int minutesBefore_ = 30;
    bool runInProgress_ = false;
    bool saveLooks_ = true;
    StatusGridView view_;
    // The status line's download part as `showLastDownloadLine` last set it; empty when the line
    // tells something else.
    std::string downloadLine_;
    // How many requests of the last run brought nothing and why; empty when none.
    std::string shortfall_;
    DueGrid due_;
};

}  // namespace glidara
