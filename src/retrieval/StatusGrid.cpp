/*
 * Builds and updates the status grid: one row per parameter and one column per time slot, each
 * cell with a fetch label and a yellow or plain time cell. refresh() drives it: it resets the
 * shared RunFlags counters, marks which cells are shown, then for each cell in the map's column
 * window either clears it or reads its DownloadRecord, asks Availability for a tip and due
 * verdict, paints it, and tallies it into the flags. Row and column toggles are stored per look in
 * the map as strings of '0' and '1', and applyLook replays them. The status line is built from
 * downloadLine_, the run shortfall and the next ideal time.
 */
#include "retrieval/StatusGrid.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "forecast/Catalogue.h"

namespace glidara {

namespace {

constexpr int kLooks = 3;  // looks 0..2 are stored; look 3 shows everything

// Has static lifetime because record() returns a reference to it whenever no day is loaded.
const DownloadRecord kEmptyRecord{};

constexpr const char* kCloudbaseNotFetched =
    "Cumulus Cloudbase is not fetched by retrieval runs.  It can come in by importing a "
    "provider file.";

// The columns a map's region can have data for: a region whose last forecast is 21Z has
// nothing before 15Z, one whose last is 18Z nothing after 00Z.
std::pair<int, int> columnWindow(const MapDefinition* map) {
    // A null map, a map without a region index, or any other last hour gets the full range
    // 1..kTimeSlots.
    if (map != nullptr && map->regionIndex) {
        const int hour = regionLastForecastHour(*map->regionIndex);
        if (hour == 21) {
            return {4, kTimeSlots};
        }
        if (hour == 18) {
            return {1, 13};
        }
    }
    return {1, kTimeSlots};
}

// Gives the file's modification time in local time, or nullopt if it cannot be read, so the caller
// leaves the time out.
std::optional<DateTime> fileLocalTime(const std::filesystem::path& path) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    // The file clock's epoch differs from the system clock's, so the time is converted before
    // to_time_t, which keeps whole seconds.
    const auto system = std::chrono::file_clock::to_sys(written);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    // tm counts years from 1900 and months from 0, so both are shifted to calendar values.
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// What the last fetch of a record brought and the label's caption for it.
std::pair<LastFetch, std::string> fetchShown(const DownloadRecord& rec) {
    // A held record with forecastPeriod 6 shows "6hr". Refusals show one letter, or the region
    // code (empty if unknown). Any other result gives None, which refreshCell treats as leaving
    // the old caption.
    switch (rec.result()) {
        case FetchResult::Held:
            return {LastFetch::Held, std::to_string(rec.forecastPeriod()) + "hr"};
        case FetchResult::Time:
            return {LastFetch::Refused, "T"};
        case FetchResult::Parameter:
            return {LastFetch::Refused, "P"};
        case FetchResult::Month:
            return {LastFetch::Refused, "M"};
        case FetchResult::Day:
            return {LastFetch::Refused, "D"};
        case FetchResult::Region:
            return {LastFetch::Refused, regionCodeOf(rec.region()).value_or("")};
        case FetchResult::HeaderOrPage:
            return {LastFetch::NotAPage, "na"};
        default:
            return {LastFetch::None, {}};
    }
}

}  // namespace

CellColour labelColourOf(LastFetch last) {
    switch (last) {
        case LastFetch::Held:
            return CellColour::Green;
        case LastFetch::Refused:
            return CellColour::Red;
        case LastFetch::NotAPage:
            return CellColour::Orange;
        default:
            return CellColour::ButtonFace;
    }
}

// Every row and column starts shown.
StatusGridView::StatusGridView() {
    rowShown.fill(true);
    columnShown.fill(true);
}

const char* lookCaption(int look) {
    static constexpr std::array<const char*, 4> kCaptions = {"1st Look", "2nd Look", "3rd Look",
                                                             "Show All"};
    // Out-of-range looks are clamped: -1 gives "1st Look", 7 gives "Show All".
    return kCaptions[static_cast<std::size_t>(look < 0 ? 0 : look > 3 ? 3 : look)];
}

StatusGrid::StatusGrid(const IdealTimes& times, const Clock& clock, RunFlags& flags)
    : times_(times), clock_(clock), flags_(flags), date_(clock.local()) {}

// Built anew on each call, so a changed map, its zulu offset (0 without a map) or minutesBefore_
// counts at once.
Availability StatusGrid::availability() const {
    return Availability(times_, clock_, date_, map_ != nullptr ? map_->zuluOffset : 0,
                        minutesBefore_);
}

const DownloadRecord& StatusGrid::record(int r, int t) const {
    return day_ != nullptr ? day_->status.at(r, t) : kEmptyRecord;
}

// Keeps the stored last fetch and the label colour in step.
void StatusGrid::showFetch(int r, int t, LastFetch last) {
    due_.at(r, t).last = last;
    view_.cells[r][t].labelColour = labelColourOf(last);
}

// Clears only the due flag, so the time cell loses its yellow without the verdict being asked
// again; the next refresh may set it again.
void StatusGrid::fetched(int r, int t) {
    due_.at(r, t).due = false;
    paintTimeCell(r, t);
}

void StatusGrid::paintTimeCell(int r, int t) {
    const DueCell& due = due_.at(r, t);
    GridCellView& cell = view_.cells[r][t];
    cell.timeColour = due.due ? CellColour::Yellow : CellColour::ButtonFace;
    cell.timeTip = due.why;
}

// The label tip comes from Availability plus any nothing-brought note. The verdict then decides
// whether the time cell turns yellow, and its tip becomes the time cell's tip.
void StatusGrid::setCellTips(int r, int t) {
    const Availability rule = availability();
    GridCellView& cell = view_.cells[r][t];
    cell.labelTip = rule.cellStatusText(record(r, t), t, flags_.nothingRequested);
    if (!cell.nothingBrought.empty()) {
        cell.labelTip += "  The last request brought nothing (" + cell.nothingBrought +
                         "); what the cell held stays.";
    }
    CellVerdict verdict = rule.cellVerdict(record(r, t), t, flags_.nothingRequested);
    // No run asks for the cloudbase field, so promising it would be a broken promise.
    if (r == Parameter::CumulusCloudbase) {
        verdict = {false, kCloudbaseNotFetched};
    }
    DueCell& due = due_.at(r, t);
    due.due = verdict.due;
    due.why = std::move(verdict.tip);
    paintTimeCell(r, t);
}

// Covers every cell, so cells outside the column window are always recorded as not shown.
void StatusGrid::syncShown() {
    for (int r = 1; r <= kParameterCount; ++r) {
        for (int t = 1; t <= kTimeSlots; ++t) {
            due_.at(r, t).shown =
                view_.cellShown(r, t) && t >= view_.firstColumn && t <= view_.lastColumn;
        }
    }
}

// Nothing held for the date yet: no label has anything to say.
void StatusGrid::clearCell(int r, int t) {
    GridCellView& cell = view_.cells[r][t];
    cell.caption.clear();
    showFetch(r, t, LastFetch::None);
    cell.bold = false;
    setCellTips(r, t);
}

// A held record is bold when written less than 15 minutes from now either way: written 10:50 with
// now 11:00 is bold, written 10:40 is not. Only held records of shown cells add to downloaded.
void StatusGrid::refreshCell(int r, int t, const DateTime& now, int& downloaded) {
    GridCellView& cell = view_.cells[r][t];
    cell.visible = true;
    const DownloadRecord& rec = record(r, t);
    auto [last, caption] = fetchShown(rec);
    // A record of no fetch leaves the caption the label had.
    if (last != LastFetch::None) {
        cell.caption = std::move(caption);
    }
    showFetch(r, t, last);
    if (rec.held()) {
        const auto written = recordWritten(rec);
        cell.bold = written && std::llabs(wholeMinutes(*written, now)) < 15;
        ++downloaded;
    } else {
        cell.bold = false;
    }
    setCellTips(r, t);
}

// The counters and the retrieve button are reset first, so an early return leaves them zero and
// disabled while the cells keep their old paint.
void StatusGrid::refresh() {
    flags_.fieldsInSet = 0;
    flags_.worthFetching = false;
    flags_.anyDue = false;
    int downloaded = 0;
    view_.retrieveDueEnabled = false;
    syncShown();
    const bool requested = !flags_.nothingRequested;
    if (requested && (day_ == nullptr || day_->nx == 0)) {
        return;
    }
    const DateTime now = clock_.local();
    for (int r = 1; r <= kParameterCount; ++r) {
        for (int t = view_.firstColumn; t <= view_.lastColumn; ++t) {
            // With nothing requested every cell in the window is cleared, hidden or not. Otherwise
            // hidden cells are skipped and not counted.
            if (!requested) {
                clearCell(r, t);
            } else if (view_.cellShown(r, t)) {
                refreshCell(r, t, now, downloaded);
            } else {
                continue;
            }
            countCell(flags_, r, view_.cells[r][t].visible, due_.at(r, t).due);
        }
    }
    // Retrieval of due cells is offered only when a shown cell is worth fetching and no run is in
    // progress.
    view_.retrieveDueEnabled = flags_.worthFetching && !runInProgress_;
    view_.fieldCountText = std::to_string(flags_.fieldsInSet) + " Blipmaps in set and " +
                           std::to_string(downloaded) + " downloaded";
}

// Only cells inside the column window are greyed. Tips and marks are left as they are.
void StatusGrid::greyAllCells() {
    for (int r = 1; r <= kParameterCount; ++r) {
        for (int t = view_.firstColumn; t <= view_.lastColumn; ++t) {
            GridCellView& cell = view_.cells[r][t];
            due_.at(r, t).due = false;
            cell.timeColour = CellColour::ButtonFace;
            showFetch(r, t, LastFetch::None);
            cell.caption.clear();
            cell.bold = false;
        }
    }
}

// Hides row r's cells outside the window but never shows cells inside it. The first and last
// column it sets hold for the whole view.
void StatusGrid::applyColumnWindow(int r) {
    const auto [first, last] = columnWindow(map_);
    for (int t = 1; t <= kTimeSlots; ++t) {
        if (t < first || t > last) {
            view_.cells[r][t].visible = false;
        }
    }
    view_.firstColumn = first;
    view_.lastColumn = last;
}

// Showing a row restores only cells whose column is shown. The window is reapplied so that cells
// outside it stay hidden.
void StatusGrid::toggleRow(int r) {
    const bool show = !view_.rowShown[r];
    view_.rowShown[r] = show;
    for (int t = 1; t <= kTimeSlots; ++t) {
        if (!show) {
            view_.cells[r][t].visible = false;
        } else if (view_.columnShown[t]) {
            view_.cells[r][t].visible = true;
        }
    }
    applyColumnWindow(r);
}

void StatusGrid::toggleColumn(int t) {
    const bool show = !view_.columnShown[t];
    view_.columnShown[t] = show;
    for (int r = 1; r <= kParameterCount; ++r) {
        if (!show) {
            view_.cells[r][t].visible = false;
        } else if (view_.rowShown[r]) {
            view_.cells[r][t].visible = true;
        }
    }
}

// Rows give one character per parameter. Columns give one per column in the window, so with a
// window of 4..kTimeSlots column 4 is the first character. The result is saveLooks_, which tells
// the caller whether the looks should be written.
bool StatusGrid::rebuildLook() {
    if (map_ == nullptr) {
        return false;
    }
    std::string rows;
    for (int r = 1; r <= kParameterCount; ++r) {
        rows += view_.rowShown[r] ? '1' : '0';
    }
    std::string columns;
    for (int t = view_.firstColumn; t <= view_.lastColumn; ++t) {
        columns += view_.columnShown[t] ? '1' : '0';
    }
    const auto slot = static_cast<std::size_t>(view_.look);
    map_->shownParameterRows[slot] = rows;
    map_->shownTimeColumns[slot] = columns;
    return saveLooks_;
}

// A row out of range changes nothing and reports nothing to write.
bool StatusGrid::toggleRowShown(int r) {
    if (r < 1 || r > kParameterCount) {
        return false;
    }
    toggleRow(r);
    const bool write = rebuildLook();
    refresh();
    return write;
}

bool StatusGrid::toggleColumnShown(int t) {
    if (t < 1 || t > kTimeSlots) {
        return false;
    }
    toggleColumn(t);
    const bool write = rebuildLook();
    refresh();
    return write;
}

// Everything is flagged shown and made visible, then each row's cells outside the map's window are
// hidden again.
void StatusGrid::showEverything() {
    view_.rowShown.fill(true);
    view_.columnShown.fill(true);
    for (int r = 1; r <= kParameterCount; ++r) {
        for (int t = 1; t <= kTimeSlots; ++t) {
            view_.cells[r][t].visible = true;
        }
        applyColumnWindow(r);
    }
}

// k is clamped to 0..3 and replay starts from everything shown. A row or column flips only where
// its stored character is the opposite '0' or '1'. Positions past the end of a string, or holding
// other characters, stay shown. Look 3 replays nothing.
void StatusGrid::applyLook(int k) {
    showEverything();
    view_.look = k < 0 ? 0 : k > kLooks ? kLooks : k;
    saveLooks_ = false;
    if (map_ != nullptr && view_.look < kLooks) {
        const auto slot = static_cast<std::size_t>(view_.look);
        const std::string rows = map_->shownParameterRows[slot];
        const std::string columns = map_->shownTimeColumns[slot];
        for (int r = 1; r <= kParameterCount && static_cast<std::size_t>(r) <= rows.size(); ++r) {
            const char c = rows[static_cast<std::size_t>(r - 1)];
            if ((c == '0' && view_.rowShown[r]) || (c == '1' && !view_.rowShown[r])) {
                toggleRow(r);
            }
        }
        for (int t = view_.firstColumn; t <= view_.lastColumn; ++t) {
            const auto index = static_cast<std::size_t>(t - view_.firstColumn);
            if (index >= columns.size()) {
                break;
            }
            const char c = columns[index];
            if ((c == '0' && view_.columnShown[t]) || (c == '1' && !view_.columnShown[t])) {
                toggleColumn(t);
            }
        }
    }
    // Set again so that later toggles report that the looks should be saved.
    saveLooks_ = true;
    refresh();
}

// Unlike showEverything, hidden rows stay hidden. Columns are flagged shown, but only cells of
// shown rows within the window become visible.
void StatusGrid::showAllCells() {
    for (int t = 1; t <= kTimeSlots; ++t) {
        view_.columnShown[t] = true;
    }
    for (int r = 1; r <= kParameterCount; ++r) {
        if (!view_.rowShown[r]) {
            continue;
        }
        for (int t = view_.firstColumn; t <= view_.lastColumn; ++t) {
            view_.cells[r][t].visible = true;
        }
    }
}

// Looks from 3 up show all cells without touching the stored looks. Negative looks are clamped to
// 0 by applyLook.
void StatusGrid::showing(int k) {
    if (k >= kLooks) {
        view_.look = kLooks;
        showAllCells();
        refresh();
        return;
    }
    applyLook(k);
}

// Any mark other than 1 becomes 1. A wind speed mark is copied to wind direction in the same
// column, so the two are always marked together.
void StatusGrid::toggleMark(int r, int t) {
    if (r < 1 || r > kParameterCount || t < 1 || t > kTimeSlots) {
        return;
    }
    std::int16_t& mark = view_.cells[r][t].mark;
    mark = mark == 1 ? 0 : 1;
    if (r == Parameter::WindSpeed) {
        view_.cells[Parameter::WindDirection][t].mark = mark;
    }
}

// Marks all when any cell is unmarked, else unmarks all: marks 1,0,1 become 1,1,1, and 1,1,1
// become 0,0,0. An empty list changes nothing.
void StatusGrid::markAll(const std::vector<std::pair<int, int>>& cells) {
    bool anyUnmarked = false;
    for (const auto& [r, t] : cells) {
        anyUnmarked = anyUnmarked || view_.cells[r][t].mark != 1;
    }
    for (const auto& [r, t] : cells) {
        view_.cells[r][t].mark = anyUnmarked ? 1 : 0;
    }
}

// A column out of range yields no cells, so nothing changes. Only visible cells are toggled, here
// and in markRow and markEveryCell.
void StatusGrid::markColumn(int t) {
    std::vector<std::pair<int, int>> cells;
    for (int r = 1; r <= kParameterCount; ++r) {
        if (t >= 1 && t <= kTimeSlots && view_.cells[r][t].visible) {
            cells.emplace_back(r, t);
        }
    }
    markAll(cells);
}

void StatusGrid::markRow(int r) {
    std::vector<std::pair<int, int>> cells;
    for (int t = 1; t <= kTimeSlots; ++t) {
        if (r >= 1 && r <= kParameterCount && view_.cells[r][t].visible) {
            cells.emplace_back(r, t);
        }
    }
    markAll(cells);
}

void StatusGrid::markEveryCell() {
    std::vector<std::pair<int, int>> cells;
    for (int r = 1; r <= kParameterCount; ++r) {
        for (int t = 1; t <= kTimeSlots; ++t) {
            if (view_.cells[r][t].visible) {
                cells.emplace_back(r, t);
            }
        }
    }
    markAll(cells);
}

// Copies the marks out unchanged. setCheckStates copies them back in.
MapCheckStates StatusGrid::checkStates() const {
    MapCheckStates states;
    for (int r = 1; r <= kParameterCount; ++r) {
        for (int t = 1; t <= kTimeSlots; ++t) {
            states.state[r][t] = view_.cells[r][t].mark;
        }
    }
    return states;
}

void StatusGrid::setCheckStates(const MapCheckStates& states) {
    for (int r = 1; r <= kParameterCount; ++r) {
        for (int t = 1; t <= kTimeSlots; ++t) {
            view_.cells[r][t].mark = states.state[r][t];
        }
    }
}

// A given attempt text is shown as is. Otherwise the data file's modification time is shown, as
// "downloaded" when the run received files and as "attempt" when it did not. Without either, the
// line holds only the date.
void StatusGrid::showLastDownloadLine(const std::filesystem::path& programFolder,
                                      const std::string& fileName,
                                      const std::optional<std::string>& attempt) {
    std::string line = longDateText(date_);
    if (attempt) {
        line += " Last download attempt " + *attempt;
    } else if (const auto written = fileLocalTime(programFolder / "Blipmap Data" / fileName)) {
        line += (flags_.filesReceived != 0 ? " Last data downloaded " : " Last download attempt ") +
                generalDateText(*written);
    }
    downloadLine_ = line;
    refreshNextIdealTime();
}

// The tips are rebuilt so the note shows at once.
void StatusGrid::noteNothingBrought(int r, int t, const std::string& why) {
    view_.cells[r][t].nothingBrought = why;
    setCellTips(r, t);
}

// Tips keep the old notes until each cell's tips are set again.
void StatusGrid::clearNothingBrought() {
    for (auto& row : view_.cells) {
        for (GridCellView& cell : row) {
            cell.nothingBrought.clear();
        }
    }
    shortfall_.clear();
}

void StatusGrid::showRunShortfall(const std::string& shortfall) {
    shortfall_ = shortfall;
    refreshNextIdealTime();
}

// Emptying downloadLine_ stops refreshNextIdealTime from overwriting this line.
void StatusGrid::showNoDownloadYet() {
    downloadLine_.clear();
    view_.statusLine = longDateText(date_) + " No download attempt yet";
}

// Gives, for example, "<date> Last data downloaded <time>, <shortfall>.  <next ideal time>".
// Nothing changes while downloadLine_ is empty.
void StatusGrid::refreshNextIdealTime() {
    if (!downloadLine_.empty()) {
        view_.statusLine = downloadLine_ + (shortfall_.empty() ? "" : ", " + shortfall_) + ".  " +
                           availability().nextIdealTimeText();
    }
}

// A dialog with no value leaves everything unchanged and returns false. A new value changes the
// availability rule, so the grid is refreshed.
bool StatusGrid::askMinutesBefore(Dialogs& dialogs) {
    const auto value = glidara::askMinutesBefore(dialogs, minutesBefore_);
    if (!value) {
        return false;
    }
    minutesBefore_ = *value;
    refresh();
    return true;
}

}  // namespace glidara
