/*
 * Checks DateTime's weekday numbering, its yymmdd text and second counts, its round trip through
 * serial seconds, and how FixedClock turns a local time and a UTC offset in seconds into UTC and
 * whole minutes.
 */
#include "common/Clock.h"

#include <gtest/gtest.h>

namespace glidara {
namespace {

TEST(DateTime, WeekdaysRunFromSundayAsOne) {
    EXPECT_EQ((DateTime{2004, 3, 28}).weekday(), 1);  // a Sunday
    EXPECT_EQ((DateTime{2004, 3, 30}).weekday(), 3);
    EXPECT_EQ((DateTime{2010, 3, 15}).weekday(), 2);
    EXPECT_EQ((DateTime{2026, 12, 12}).weekday(), 7);
}

TEST(DateTime, FormatsAndCountsSeconds) {
    const DateTime t{2004, 3, 1, 23, 56, 40};
    EXPECT_EQ(t.yymmdd(), "040301");
    // 23*3600 + 56*60 + 40 = 86200.
    EXPECT_EQ(t.secondsSinceMidnight(), 86200);
    // 2004 is a leap year, so one day of seconds before 1 March lands on 29 February, with the
    // time of day kept.
    const DateTime back = DateTime::fromSerialSeconds(t.serialSeconds() - 86400);
    EXPECT_EQ(back.yymmdd(), "040229");
    EXPECT_EQ(back.hour, 23);
    EXPECT_EQ(back.second, 40);
}

TEST(FixedClock, GivesZuluFromItsOffset) {
    FixedClock clock(DateTime{2026, 12, 31, 20, 30, 0}, -5 * 3600);
    // UTC is local time minus the offset: 20:30 minus -5 hours is 01:30 on 1 January 2027.
    EXPECT_EQ(clock.utc().yymmdd(), "270101");
    EXPECT_EQ(clock.utc().hour, 1);
    clock.advanceSeconds(60);
    EXPECT_EQ(clock.local().minute, 31);
    // Across the change of year, and offsets of half hours either side of Zulu.
    EXPECT_EQ(utcOffsetMinutes(clock), -300);
    EXPECT_EQ(utcOffsetMinutes(FixedClock(DateTime{2026, 1, 1, 3, 0, 0}, 5 * 3600 + 1800)), 330);
    EXPECT_EQ(utcOffsetMinutes(FixedClock(DateTime{2026, 6, 1, 3, 0, 0}, -9 * 3600 - 1800)), -570);
    EXPECT_EQ(utcOffsetMinutes(FixedClock(DateTime{2026, 6, 1, 3, 0, 0}, 0)), 0);
}

}  // namespace
}  // namespace glidara
