/*
 * Formats dates, times and spans of minutes for the window, and decides for each cell of the
 * forecast grid whether a shorter forecast period should now be on the server. Availability holds
 * the ideal-time table, the clock, the selected date cut to midnight, the map's offset and a
 * bounded lead in minutes. idealLocal turns a table entry into a local time, and isDue compares
 * its check time with now by whole minutes. cellVerdict combines shortestDue, the held record and
 * waitingVerdict into a due flag and a tooltip, while cellStatusText explains the held record in
 * words. askMinutesBefore keeps asking until the answer lies in 0..kLongestMinutesBefore or the
 * user cancels.
 */
#include "retrieval/Availability.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/Dialogs.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "forecast/CalendarNames.h"
#include "forecast/Catalogue.h"

namespace glidara {

namespace {

constexpr const char* kNoDataForDate = "No data available to download for this date.";
constexpr const char* kNotPublished = "No forecast is published for this hour.";

// Rounds toward negative infinity, unlike built-in division: floorDiv(-61, 60) gives -1 - 1 = -2,
// so negative serial seconds still fall into the right minute.
long long floorDiv(long long a, long long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

DateTime addMinutes(const DateTime& at, long long minutes) {
    return DateTime::fromSerialSeconds(at.serialSeconds() + minutes * 60);
}

// Pads 0..9 to two digits; negative values and values from 10 up are left as they are.
std::string twoDigits(int value) {
    return (value < 10 && value >= 0 ? "0" : "") + std::to_string(value);
}

// Hours 0 and 12 both read as 12. Hour 15 with minute 5 gives "3:05 PM", and hour 0 gives "12:..."
// with AM.
std::string clock12(const DateTime& at, bool seconds) {
    const int hour = at.hour % 12 == 0 ? 12 : at.hour % 12;
    std::string text = std::to_string(hour) + ":" + twoDigits(at.minute);
    if (seconds) {
        text += ":" + twoDigits(at.second);
    }
    return text + (at.hour < 12 ? " AM" : " PM");
}

DateTime dateOnly(const DateTime& at) {
    return DateTime{at.year, at.month, at.day, 0, 0, 0};
}

// The period index a held record names; a record without a period (0..2 hours) names the
// longest period published for the column.
int heldPeriod(const DownloadRecord& record, const IdealTimes& times, int t) {
    // A period of h hours maps to index h / 3 - 1, so 6 gives 1 and 12 gives 3. The values 0..2
    // give -1, which picks the longest published period, while 3..5 give 0 and stay 0.
    int k = record.forecastPeriod() / 3 - 1;
    if (k == -1) {
        k = kPeriodCount;
        // Walks down from kPeriodCount to the first published period, stopping at 1 even when that
        // one is unpublished.
        while (k > 1 && !times.published(k, t)) {
            --k;
        }
    }
    return k;
}

}  // namespace

// Works on the magnitude so the remainder is never negative: -130 splits into 2 hours and 10
// minutes, giving "-2h 10m". Under an hour only minutes are written, as in "-45 minutes".
std::string minutesText(int minutes) {
    const int magnitude = std::abs(minutes);
    const int hours = magnitude / 60;
    const int rest = magnitude % 60;
    const std::string sign = minutes < 0 ? "-" : "";
    if (hours == 0) {
        return sign + std::to_string(rest) + " minutes";
    }
    return sign + std::to_string(hours) + "h " + std::to_string(rest) + "m";
}

// Each side is floored to its minute before subtracting, so 10:00:59 to 10:01:00 counts 1, and
// 10:01:00 to 10:01:59 counts 0.
long long wholeMinutes(const DateTime& from, const DateTime& to) {
    return floorDiv(to.serialSeconds(), 60) - floorDiv(from.serialSeconds(), 60);
}

std::string generalDateText(const DateTime& at) {
    return dateText(at) + " " + timeText(at);
}

std::string dateText(const DateTime& at) {
    return std::to_string(at.month) + "/" + std::to_string(at.day) + "/" + std::to_string(at.year);
}

std::string timeText(const DateTime& at) {
    return clock12(at, true);
}

std::string shortTimeText(const DateTime& at) {
    return clock12(at, false);
}

std::string monthDayTimeText(const DateTime& at) {
    return monthAbbreviation(at.month).value_or("") + " " + std::to_string(at.day) + " at " +
           clock12(at, false);
}

std::string longDateText(const DateTime& at) {
    static constexpr std::array<const char*, 8> kDays = {
        "", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // Index 0 of the table is empty, so weekday() values 1..7 name Sunday..Saturday; the day is
    // padded to two digits.
    return std::string(kDays[static_cast<std::size_t>(at.weekday())]) + " " +
           monthAbbreviation(at.month).value_or("") + " " + twoDigits(at.day) + " " +
           std::to_string(at.year);
}

std::string recordTimeText(const DownloadRecord& record) {
    return std::to_string(record.writtenMonth()) + "/" + std::to_string(record.writtenDay()) + "/" +
           std::to_string(record.writtenYear()) + " " + std::to_string(record.writtenHour()) + ":" +
           twoDigits(record.writtenMinute()) + ":" + twoDigits(record.writtenSecond());
}

std::optional<DateTime> recordWritten(const DownloadRecord& record) {
    const DateTime at{record.writtenYear(), record.writtenMonth(),  record.writtenDay(),
                      record.writtenHour(), record.writtenMinute(), record.writtenSecond()};
    // Only ranges are checked, not the month's length, so 2/31 passes; a record never written
    // fails on month 0.
    if (at.month < 1 || at.month > 12 || at.day < 1 || at.day > 31 || at.hour < 0 || at.hour > 23 ||
        at.minute < 0 || at.minute > 59 || at.second < 0 || at.second > 59) {
        return std::nullopt;
    }
    return at;
}

// The lead is kept as a magnitude in 0..kLongestMinutesBefore, so -30 becomes 30 and both 5000 and
// -5000 become 1440. Bounding it from below before std::abs keeps abs away from the most negative
// int.
Availability::Availability(const IdealTimes& times, const Clock& clock, DateTime selectedDate,
                           int mapZuluOffset, int minutesBefore)
    : times_(times),
      clock_(clock),
      date_(dateOnly(selectedDate)),
      offset_(mapZuluOffset),
      minutesBefore_(std::min(std::abs(std::max(minutesBefore, -kLongestMinutesBefore)),
                              kLongestMinutesBefore)) {}

// The table's minutes for period k of column t count from the selected date's midnight and are
// moved by the map's offset in hours: 600 with offset -6 gives 04:00 on that date.
DateTime Availability::idealLocal(int k, int t) const {
    return addMinutes(
        date_,
        times_.minutes[static_cast<std::size_t>(k)][static_cast<std::size_t>(t)] + offset_ * 60LL);
}

bool Availability::isDue(int k, int t) const {
    // Due from the minute of the ideal time less the lead: with a 15-minute lead, an ideal 10:00
    // is due from 9:45 on.
    const DateTime check = addMinutes(idealLocal(k, t), -minutesBefore_);
    return wholeMinutes(check, clock_.local()) >= 0;
}

bool Availability::outOfReach() const {
    // Both sides are midnights, so the difference is in whole days; only yesterday, today and
    // tomorrow stay in reach.
    const long long days =
        (date_.serialSeconds() - dateOnly(clock_.local()).serialSeconds()) / 86400;
    return days > 1 || days < -1;
}

std::optional<std::string> Availability::heldIdealTime(const DownloadRecord& record, int t) const {
    // A record whose written time is all zeros was never written.
    if (recordTimeText(record) == "0/0/0 0:00:00") {
        return std::nullopt;
    }
    const int k = heldPeriod(record, times_, t);
    // A period outside the table (beyond 24 hours, or negative) has no ideal time.
    if (k < 0 || k > kPeriodCount || !times_.published(k, t)) {
        return std::nullopt;
    }
    return idealLocalTime(k, t);
}

std::string Availability::cellStatusText(const DownloadRecord& record, int t,
                                         bool nothingRequested) const {
    if (nothingRequested) {
        return "Data has not been requested yet";
    }
    // Tooltips give times in the program's one form (with AM or PM); a record whose time is no
    // time shows its words as they are.
    const auto writtenAt = recordWritten(record);
    const std::string written = writtenAt ? generalDateText(*writtenAt) : recordTimeText(record);
    const auto ideal = heldIdealTime(record, t);
    std::string suffix;
    if (!ideal) {
        suffix = ".  This data was not supposed to be available at all.";
    } else if (!writtenAt) {
        suffix = ".  Ideally available as of " + *ideal;
    } else {
        const int k = heldPeriod(record, times_, t);
        // Counts minutes from the ideal time to the writing, positive when the data was written
        // after it. A negative text loses its sign and reads "before", so -70 becomes "1h 10m
        // before".
        std::string x = minutesText(static_cast<int>(wholeMinutes(idealLocal(k, t), *writtenAt)));
        std::string when = "after";
        if (!x.empty() && x.front() == '-') {
            when = "before";
            x.erase(0, 1);
        }
        suffix =
            ".  This was " + x + " " + when + " this data was ideally available as of " + *ideal;
    }
    switch (record.result()) {
        case FetchResult::Held:
            return "Successfully downloaded as of " + written + suffix;
        case FetchResult::Nothing:
            return "Data not asked for" + suffix;
        case FetchResult::Time:
            return "Incorrect Zulu time " + std::to_string(record.validZulu()) + "z received " +
                   written + suffix;
        case FetchResult::Parameter:
            return "Incorrect Parameter " + std::to_string(record.parameter()) + " received " +
                   written + suffix;
        case FetchResult::Month:
            return "Incorrect Month " + std::to_string(record.month()) + " received " + written +
                   suffix;
        case FetchResult::Day:
            return "Incorrect Day " + std::to_string(record.day()) + " received " + written +
                   suffix;
        case FetchResult::Region:
            return "Incorrect Region Data from " + regionCodeOf(record.region()).value_or("") +
                   " received " + written + suffix;
        case FetchResult::HeaderOrPage:
            return "Data not available as of " + written + suffix;
        default:
            return written;
    }
}

std::string Availability::orShorterText(int k, int t) const {
    const std::string hours = std::to_string(periodHours(k));
    return "The next shortest forecast period is " + hours +
           "hr and it or a shorter forecast period COULD BE AVAILABLE NOW.  The " + hours +
           "hr ideal availability is " + idealLocalTime(k, t);
}

std::string Availability::yellowText(int k, int t) const {
    // Period 1 is the shortest, so the "or a shorter" clause does not apply to it.
    if (k == 1) {
        return "The next shortest forecast period is " + std::to_string(periodHours(k)) +
               "hr and it COULD BE AVAILABLE NOW.  Its ideal availability time is " +
               idealLocalTime(k, t);
    }
    return orShorterText(k, t);
}

std::pair<int, int> Availability::shortestDue(int t) const {
    // gap takes k - 1 at the first unpublished period met before a due one; the first published
    // period that is due ends the search.
    int gap = 0;
    for (int k = 1; k <= kPeriodCount; ++k) {
        if (times_.published(k, t)) {
            if (isDue(k, t)) {
                return {k, gap};
            }
        } else if (gap == 0) {
            gap = k - 1;
        }
    }
    return {kPeriodCount + 1, gap};
}

bool Availability::publishedAtAll(int t) const {
    for (int k = 1; k <= kPeriodCount; ++k) {
        if (times_.published(k, t)) {
            return true;
        }
    }
    return false;
}

CellVerdict Availability::waitingVerdict(int k, int t) const {
    const DateTime check = addMinutes(idealLocal(k, t), -minutesBefore_);
    // Minutes from now until the check time; once this is negative the check time has passed and
    // the cell is due.
    const long long m = wholeMinutes(clock_.local(), check);
    if (m < 0) {
        return {true, orShorterText(k, t)};
    }
    const std::string hours = std::to_string(periodHours(k));
    return {false, "The next shortest forecast period of " + hours + "hr could be available in " +
                       minutesText(static_cast<int>(m)) + ".  The " + hours +
                       "hr ideal availability is " + idealLocalTime(k, t)};
}

CellVerdict Availability::cellVerdict(const DownloadRecord& record, int t,
                                      bool nothingRequested) const {
    if (outOfReach()) {
        return {false, kNoDataForDate};
    }
    auto [best, gap] = shortestDue(t);
    bool waiting = false;
    if (!nothingRequested && record.held()) {
        // A period outside 6..24 hours compares as longer than every published one, so any
        // due period counts as better and nothing indexes past the table.
        int held = record.forecastPeriod() / 3 - 1;
        if (held < 1 || held > kPeriodCount) {
            held = kPeriodCount + 1;
        }
        // A held 6-hour record cannot be bettered, so the cell is never due.
        if (held == 1) {
            return {false,
                    "6hr forecasts are the shortest forecast period and this data will not be "
                    "updated again.  It was ideally available at " +
                        idealLocalTime(1, t)};
        }
        // Trace for a held 12-hour record: held is 3. If nothing shorter is due, best becomes 3
        // and then 2, and when period 2 is not yet due the cell waits for it with gap 2.
        best = std::min(best, held);
        if (best <= kPeriodCount && best > 1 && best == held) {
            --best;
            if (!isDue(best, t)) {
                gap = best;
                waiting = true;
            }
        }
    }
    // When no period is due and none beats the held one, the cell waits, for the period before the
    // first gap or else for the longest.
    if (best > kPeriodCount) {
        waiting = true;
    }
    // An hour the provider publishes no period of is never due: without this its midnight
    // entries would read as long past.
    if (!publishedAtAll(t)) {
        return {false, kNotPublished};
    }
    // A due period shorter than the held one, or period best - 1 already due, makes the cell due.
    if (!waiting) {
        return {true, yellowText(best, t)};
    }
    return waitingVerdict(gap == 0 ? kPeriodCount : gap, t);
}

void countCell(RunFlags& flags, int r, bool visible, bool due) {
    if (r != Parameter::CumulusCloudbase && visible) {
        ++flags.fieldsInSet;
    }
    if (!due) {
        return;
    }
    if (r != Parameter::WindSpeed && r != Parameter::CumulusCloudbase && visible) {
        flags.worthFetching = true;
    }
    flags.anyDue = true;
}

std::string Availability::nextIdealTimeText() const {
    if (outOfReach()) {
        return {};
    }
    // best starts far in the past and is raised only while it is still negative. The latest past
    // time is therefore kept until a time not in the past is met, which then stays. Columns are
    // taken in order 1..kTimeSlots, and m of 0, the current minute, reads as "was".
    long long best = -10000;
    std::string text;
    for (int t = 1; t <= kTimeSlots; ++t) {
        if (!times_.published(1, t)) {
            continue;
        }
        const DateTime ideal = idealLocal(1, t);
        const long long m = wholeMinutes(clock_.local(), ideal);
        if (best < 0 && m > best) {
            best = m;
            text = m > 0 ? "Next ideal time is " + shortTimeText(ideal)
                         : "Next ideal time was " + monthDayTimeText(ideal);
        }
    }
    return text;
}

std::optional<int> askMinutesBefore(Dialogs& dialogs, int current) {
    for (;;) {
        const auto answer = dialogs.ask(
            "How many minutes before the ideal availability time do you want to check for data "
            "(minutes)?",
            std::to_string(current));
        // A cancel or a blank answer gives no value, so the caller's setting stays. Any other text
        // is read as a number and rounded, and values out of range are refused and asked for
        // again.
        if (!answer || trim(*answer).empty()) {
            return std::nullopt;
        }
        const int value = roundToInt32(readNumber(*answer));
        if (value < 0) {
            dialogs.message("Value must be greater than or equal to 0");
            continue;
        }
        if (value > kLongestMinutesBefore) {
            dialogs.message("Value must be at most " + std::to_string(kLongestMinutesBefore));
            continue;
        }
        return value;
    }
}

}  // namespace glidara
