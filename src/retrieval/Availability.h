#pragma once

#include <optional>
#include <string>
#include <utility>

#include "common/Clock.h"
#include "forecast/DownloadStatus.h"
#include "retrieval/IdealTimes.h"
#include "retrieval/RunFlags.h"

namespace glidara {

class Dialogs;

// `minutesText`: "45 minutes", "-2h 10m", "1h 0m".
std::string minutesText(int minutes);

// Whole minutes from `from` to `to`, counted as minute boundaries crossed, so a time in the
// same minute as `to` is 0 minutes away.
long long wholeMinutes(const DateTime& from, const DateTime& to);

// Texts of dates and times as the window shows them.
std::string generalDateText(const DateTime& at);   // "6/14/2008 3:00:00 PM"
std::string dateText(const DateTime& at);          // "6/14/2008"
std::string timeText(const DateTime& at);          // "3:00:00 PM"
std::string shortTimeText(const DateTime& at);     // "3:05 PM"
std::string monthDayTimeText(const DateTime& at);  // "Jun 14 at 3:05 PM"
std::string longDateText(const DateTime& at);      // "Saturday Jun 14 2008"

// When a record was written (fields 16..21): "6/14/2008 9:05:07"; a record never written
// gives "0/0/0 0:00:00".
std::string recordTimeText(const DownloadRecord& record);
// When a record was written; no value for a record never written or holding no real time.
std::optional<DateTime> recordWritten(const DownloadRecord& record);

// The time cell's verdict: due when a better forecast should now be on the server, and the
// tooltip that says why.
struct CellVerdict {
    bool due = false;
    std::string tip;
};

// Counts one cell of a grid refresh: every visible cell but cumulus cloudbase is in the set;
// a due one makes anyDue, and outside wind speed and cumulus cloudbase also worthFetching.
void countCell(RunFlags& flags, int r, bool visible, bool due);

// The longest meaningful "minutes before the ideal time": a day. Longer leads say nothing more
// and, unbounded, would overflow the time arithmetic.
inline constexpr int kLongestMinutesBefore = 24 * 60;

// The availability rule for one selected date at one map: turns `IdealTimes`, the download
// records and the clock into due periods, cell colours and tooltips. Now in the provider's
// clock is the local clock minus the map's offset.
class Availability {
  public:
    Availability(const IdealTimes& times, const Clock& clock, DateTime selectedDate,
                 int mapZuluOffset, int minutesBefore);

    // The ideal time of period k in column t at the map, on the selected date.
    DateTime idealLocal(int k, int t) const;
    std::string idealLocalTime(int k, int t) const { return generalDateText(idealLocal(k, t)); }
    // Due once its check time (ideal time less |MinutesBefore|) has been reached.
    bool isDue(int k, int t) const;
    // More than one calendar day away from today: nothing can be fetched for it.
    bool outOfReach() const;

    // `heldIdealTime`: the ideal local time of the period held for the cell; no value when the
    // record was never written or the period is not in the table.
    std::optional<std::string> heldIdealTime(const DownloadRecord& record, int t) const;
    // `cellStatusText`: the period label's tooltip.
    std::string cellStatusText(const DownloadRecord& record, int t, bool nothingRequested) const;
    // `cellVerdict`: the due rule for a cell of column t holding `record`; a record
    // counts only once something of the date was requested.
    CellVerdict cellVerdict(const DownloadRecord& record, int t, bool nothingRequested) const;
    // `nextIdealTimeText`: the next 6 hr ideal time, or the latest past one; empty when the
    // date is out of reach or no 6 hr time is published.
    std::string nextIdealTimeText() const;

  private:
    std::string yellowText(int k, int t) const;
    std::string orShorterText(int k, int t) const;
    // The verdict while period k of column t is awaited: due once its check time is reached.
    CellVerdict waitingVerdict(int k, int t) const;
    // The shortest published period of column t now due (kPeriodCount + 1 when none is), and
    // the period before the first gap in the schedule (0 when there is none).
    std::pair<int, int> shortestDue(int t) const;
    bool publishedAtAll(int t) const;

    const IdealTimes& times_;
    const Clock& clock_;
    DateTime date_;
    int offset_;
    int minutesBefore_;
};

// The `askMinutesBefore` prompt: asks for the minutes before the ideal time at which to look for
// data. No value when the user cancels or answers empty; a negative value is refused and asked
// again.
std::optional<int> askMinutesBefore(Dialogs& dialogs, int current);

}  // namespace glidara
