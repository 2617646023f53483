#pragma once

#include <string>

namespace glidara {

// A calendar date and time of day. Weekday numbers run Sunday = 1 .. Saturday = 7.
struct DateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    int weekday() const;
    int secondsSinceMidnight() const { return hour * 3600 + minute * 60 + second; }
    // "yymmdd", the form of dates in settings and store names.
    std::string yymmdd() const;
    // Whole seconds since 1970-01-01 00:00 of the same clock; for differences only.
    long long serialSeconds() const;
    static DateTime fromSerialSeconds(long long seconds);
};

// Whether year, month and day name a day of the calendar, in the years the program's store
// names can hold (1999 to 2100).
bool isCalendarDate(int year, int month, int day);

// The wall clock, local and Zulu. Everything that depends on the time of day reads it, so tests
// can pin it.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual DateTime local() const = 0;
    virtual DateTime utc() const = 0;
};

class SystemClock : public Clock {
  public:
    DateTime local() const override;
    DateTime utc() const override;
};

// The clock's local time less Zulu, in whole minutes.
int utcOffsetMinutes(const Clock& clock);

// A clock that stands still at a set local time, with a fixed offset from Zulu.
class FixedClock : public Clock {
  public:
    explicit FixedClock(DateTime local = {}, int utcOffsetSeconds = 0)
        : local_(local), offset_(utcOffsetSeconds) {}

    void set(DateTime local) { local_ = local; }
    void advanceSeconds(long long seconds);

    DateTime local() const override { return local_; }
    DateTime utc() const override;

  private:
    DateTime local_;
    int offset_;
};

}  // namespace glidara
