/*
 * Implements DateTime arithmetic on std::chrono civil-date types, together with the system and
 * fixed clocks. serialSeconds counts days since 1970-01-01 times 86400 plus the time of day, with
 * no time zone applied. fromSerialSeconds inverts it, normalising the date. isCalendarDate,
 * FixedClock and utcOffsetMinutes all build on that round trip.
 */
#include "common/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace glidara {

namespace {

using namespace std::chrono;

// tm counts years from 1900 and months from 0.
DateTime fromTm(const std::tm& tm) {
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

int DateTime::weekday() const {
    const sys_days days{year_month_day{std::chrono::year{year},
                                       std::chrono::month{static_cast<unsigned>(month)},
                                       std::chrono::day{static_cast<unsigned>(day)}}};
    // c_encoding gives Sunday as 0 through Saturday as 6. For example, 1970-01-01, a Thursday,
    // gives 4 and so weekday 5.
    return static_cast<int>(std::chrono::weekday{days}.c_encoding()) + 1;
}

std::string DateTime::yymmdd() const {
    char text[16];
    // The two-digit year is kept non-negative, so 2024-03-05 gives "240305" and year -1 gives
    // "99".
    std::snprintf(text, sizeof text, "%02d%02d%02d", ((year % 100) + 100) % 100, month, day);
    return text;
}

long long DateTime::serialSeconds() const {
    const sys_days days{year_month_day{std::chrono::year{year},
                                       std::chrono::month{static_cast<unsigned>(month)},
                                       std::chrono::day{static_cast<unsigned>(day)}}};
    // For example, 1970-01-02 12:00:00 gives 1 * 86400 + 43200 = 129600.
    return static_cast<long long>(days.time_since_epoch().count()) * 86400LL +
           secondsSinceMidnight();
}

DateTime DateTime::fromSerialSeconds(long long seconds) {
    // The division is turned into a floor division for negative input. For example, -1 gives day
    // -1 with rest 86399, which is 1969-12-31 23:59:59.
    long long dayCount = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --dayCount;
    }
    const year_month_day ymd{sys_days{days{dayCount}}};
    return DateTime{static_cast<int>(ymd.year()),          static_cast<int>(unsigned(ymd.month())),
                    static_cast<int>(unsigned(ymd.day())), static_cast<int>(rest / 3600),
                    static_cast<int>(rest % 3600 / 60),    static_cast<int>(rest % 60)};
}

// The _r forms fill a local tm instead of a shared buffer.
DateTime SystemClock::local() const {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return fromTm(tm);
}

DateTime SystemClock::utc() const {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    return fromTm(tm);
}

void FixedClock::advanceSeconds(long long seconds) {
    // Going through serial seconds rolls the time over into the following days, months and years.
    local_ = DateTime::fromSerialSeconds(local_.serialSeconds() + seconds);
}

DateTime FixedClock::utc() const {
    // Zulu is local time less the offset, so 12:00 local with an offset of 3600 gives 11:00.
    return DateTime::fromSerialSeconds(local_.serialSeconds() - offset_);
}

bool isCalendarDate(int year, int month, int day) {
    // The day may be up to 31 whatever the month, because the round trip below rejects the days
    // that do not exist.
    if (year < 1999 || year > 2100 || month < 1 || month > 12 || day < 1 || day > 31) {
        return false;
    }
    // A day past the month's end comes back as a day of the next month.
    const DateTime back = DateTime::fromSerialSeconds(DateTime{year, month, day}.serialSeconds());
    return back.month == month && back.day == day;
}

int utcOffsetMinutes(const Clock& clock) {
    // The difference is rounded to the nearest minute, away from zero. For example, 3599 s gives
    // (3599 + 30) / 60 = 60, and -3601 gives -60.
    const long long seconds = clock.local().serialSeconds() - clock.utc().serialSeconds();
    // The two readings may fall either side of a second.
    return static_cast<int>((seconds + (seconds < 0 ? -30 : 30)) / 60);
}

}  // namespace glidara
