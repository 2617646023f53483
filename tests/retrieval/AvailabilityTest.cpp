/*
 * Checks the availability rule that marks a grid cell due (yellow) and writes its tooltip and
 * status texts, and checks the reading of the Availability.txt table of ideal times. Each
 * Availability takes an IdealTimes table, a FixedClock, the selected date, an offset and a
 * minutes-before lead, and tests build a new one whenever they move the clock. Verdicts pass
 * through countCell as a grid refresh does, so the RunFlags totals are checked along with them.
 * Table tests write files into a TempFolder or read the delivered data folder, then check the
 * messages or Warnings raised.
 */
#include "retrieval/Availability.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "ScheduleFixture.h"
#include "TempFolder.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"
#include "retrieval/IdealTimes.h"

using namespace glidara;
using namespace glidara::test;

namespace {

// The hour column judged by most tests; in the delivered table, column 7 holds 18Z.
constexpr int kColumn = 7;

// One case of the yellow rule: the clock time, whether the cell's data was never requested, the
// held download, and the expected due flag and tooltip.
struct YellowCase {
    const char* name;
    DateTime now;
    bool nothingRequested;
    DownloadRecord record;
    bool due;
    const char* tip;
};

// The verdict on a cell of kColumn, counted as a grid refresh counts it.
CellVerdict judgeAndCount(const Availability& rule, const DownloadRecord& record, int r,
                          bool visible, RunFlags& flags) {
    // Counting after judging lets a test check the RunFlags totals that a refresh would gather
    // from the same verdict.
    const CellVerdict verdict = rule.cellVerdict(record, kColumn, flags.nothingRequested);
    countCell(flags, r, visible, verdict.due);
    return verdict;
}

}  // namespace

TEST(MinutesTextTest, SignHoursAndMinutes) {
    // Values under an hour in size are written as minutes. From 60 up they are written as hours
    // and minutes with the sign in front, so -130 is -2h 10m.
    const std::pair<int, const char*> cases[] = {
        {45, "45 minutes"}, {-130, "-2h 10m"},    {60, "1h 0m"},
        {0, "0 minutes"},   {-59, "-59 minutes"}, {61, "1h 1m"},
    };
    for (const auto& [minutes, text] : cases) {
        EXPECT_EQ(minutesText(minutes), text) << minutes;
    }
}

TEST(AvailabilityTest, YellowRuleBranches) {
    const IdealTimes times = smallSchedule();
    // The 9 hr period is ideally available at 5:30 and due 30 minutes earlier, at 5:00. At 0:00
    // the 12 hr period, ideal at 2:30, is due at 2:00, two hours away. A held 6 hr forecast is
    // final because no shorter period exists.
    const YellowCase cases[] = {
        {"nothing held, 9 hr due",
         localAt(5, 0),
         true,
         {},
         true,
         "The next shortest forecast period is 9hr and it or a shorter forecast period COULD BE "
         "AVAILABLE NOW.  The 9hr ideal availability is 6/14/2008 5:30:00 AM"},
        {"nothing held, nothing due yet",
         localAt(0, 0),
         true,
         {},
         false,
         "The next shortest forecast period of 12hr could be available in 2h 0m.  The 12hr "
         "ideal availability is 6/14/2008 2:30:00 AM"},
        {"nothing held, 6 hr due",
         localAt(8, 0),
         true,
         {},
         true,
         "The next shortest forecast period is 6hr and it COULD BE AVAILABLE NOW.  Its ideal "
         "availability time is 6/14/2008 8:30:00 AM"},
        {"12 hr held, 9 hr due", localAt(5, 0), false, heldRecord(12), true,
         "The next shortest forecast period is 9hr and it or a shorter forecast period COULD BE "
         "AVAILABLE NOW.  The 9hr ideal availability is 6/14/2008 5:30:00 AM"},
        {"12 hr held, 9 hr not yet due", localAt(4, 0), false, heldRecord(12), false,
         "The next shortest forecast period of 9hr could be available in 1h 0m.  The 9hr ideal "
         "availability is 6/14/2008 5:30:00 AM"},
        {"6 hr held", localAt(12, 0), false, heldRecord(6), false,
         "6hr forecasts are the shortest forecast period and this data will not be updated "
         "again.  It was ideally available at 6/14/2008 8:30:00 AM"},
        {"30 hr held counts as longer than any period", localAt(5, 0), false, heldRecord(30), true,
         "The next shortest forecast period is 9hr and it or a shorter forecast period COULD BE "
         "AVAILABLE NOW.  The 9hr ideal availability is 6/14/2008 5:30:00 AM"},
        {"date two days ahead",
         localAt(5, 0, 12),
         true,
         {},
         false,
         "No data available to download for this date."},
    };
    for (const auto& c : cases) {
        FixedClock clock(c.now);
        // Minutes before is 30 in every case. Row 3 is visible, so each judged cell adds one to
        // fieldsInSet, and its due flag sets both anyDue and worthFetching.
        const Availability rule(times, clock, selected(), kOffset, 30);
        RunFlags flags;
        flags.nothingRequested = c.nothingRequested;
        const CellVerdict verdict = judgeAndCount(rule, c.record, 3, true, flags);
        EXPECT_EQ(verdict.due, c.due) << c.name;
        EXPECT_EQ(verdict.tip, c.tip) << c.name;
        EXPECT_EQ(flags.anyDue, c.due) << c.name;
        EXPECT_EQ(flags.worthFetching, c.due) << c.name;
        EXPECT_EQ(flags.fieldsInSet, 1) << c.name;
    }
}

TEST(AvailabilityTest, NegativeMinutesBeforeActsAsPositive) {
    const IdealTimes times = smallSchedule();
    // At every seventh minute of the day, -30 and 30 must give the same verdict for no download, a
    // held 12 hr and a held 9 hr, so the sign of minutes before is ignored.
    for (int minute = 0; minute < 24 * 60; minute += 7) {
        FixedClock clock(DateTime::fromSerialSeconds(localAt(0, 0).serialSeconds() + minute * 60));
        const Availability minus(times, clock, selected(), kOffset, -30);
        const Availability plus(times, clock, selected(), kOffset, 30);
        RunFlags a;
        RunFlags b;
        for (const auto& record : {DownloadRecord{}, heldRecord(12), heldRecord(9)}) {
            a.nothingRequested = b.nothingRequested = record.result() == FetchResult::Nothing;
            const auto x = judgeAndCount(minus, record, 2, true, a);
            const auto y = judgeAndCount(plus, record, 2, true, b);
            ASSERT_EQ(x.due, y.due) << minute;
            ASSERT_EQ(x.tip, y.tip) << minute;
        }
    }
    // With -30, the 9 hr row, ideal at 5:30, turns due at exactly 5:00 and not at 4:59.
    FixedClock clock(localAt(4, 59));
    EXPECT_FALSE(Availability(times, clock, selected(), kOffset, -30).isDue(2, kColumn));
    clock.set(localAt(5, 0));
    EXPECT_TRUE(Availability(times, clock, selected(), kOffset, -30).isDue(2, kColumn));
}

TEST(AvailabilityTest, ACellTurnsYellowInTheMinuteItIsDueNeverAfterZeroMinutes) {
    // 12 hr held; the 9 hr forecast is ideally there at 5:30, due 30 minutes before.
    const IdealTimes times = smallSchedule();
    const struct {
        int hour, minute, second;
        bool yellow;
        const char* tipStart;
    } cases[] = {
        {4, 58, 59, false, "The next shortest forecast period of 9hr could be available in 2 "},
        {4, 59, 0, false, "The next shortest forecast period of 9hr could be available in 1 "},
        {4, 59, 59, false, "The next shortest forecast period of 9hr could be available in 1 "},
        {5, 0, 0, true, "The next shortest forecast period is 9hr and it or a shorter"},
        {5, 0, 59, true, "The next shortest forecast period is 9hr and it or a shorter"},
    };
    // Minutes left are rounded up: 61 seconds before 5:00 reads 2, while 60 seconds and 1 second
    // both read 1. At 5:00:00 the cell is due, so a tip never says 0 minutes.
    for (const auto& c : cases) {
        FixedClock clock(DateTime{2008, 6, 14, c.hour, c.minute, c.second});
        RunFlags flags;
        flags.nothingRequested = false;
        const CellVerdict verdict =
            Availability(times, clock, selected(), kOffset, 30)
                .cellVerdict(heldRecord(12), kColumn, flags.nothingRequested);
        EXPECT_EQ(verdict.due, c.yellow) << c.hour << ":" << c.minute << ":" << c.second;
        EXPECT_EQ(verdict.tip.rfind(c.tipStart, 0), 0u) << verdict.tip;
        EXPECT_EQ(verdict.tip.find("available in 0 minutes"), std::string::npos);
    }
}

TEST(AvailabilityTest, AnExtremeMinutesBeforeIsHeldToADay) {
    const IdealTimes times = smallSchedule();
    FixedClock clock(localAt(4, 0));
    // The int extremes and a million in either direction all give the same tip as a 1440-minute
    // lead.
    for (const int extreme :
         {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -1000000, 1000000}) {
        const Availability rule(times, clock, selected(), kOffset, extreme);
        const Availability day(times, clock, selected(), kOffset, 24 * 60);
        EXPECT_EQ(rule.cellVerdict(heldRecord(12), kColumn, false).tip,
                  day.cellVerdict(heldRecord(12), kColumn, false).tip)
            << extreme;
    }
    ScriptedDialogs dialogs;
    // 1e12 is refused with a message naming the 1440 limit, and then 90 is accepted.
    dialogs.answer("1e12");
    dialogs.answer("90");
    EXPECT_EQ(askMinutesBefore(dialogs, 30), 90);
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"Value must be at most 1440"});
}

TEST(AvailabilityTest, AnHourWithNothingPublishedIsNeverDue) {
    IdealTimes times = smallSchedule();
    // Zeroing every period row for this column makes the hour unpublished, so a stored time of 0
    // counts as no forecast.
    for (int k = 0; k <= kPeriodCount; ++k) {
        times.minutes[k][kColumn] = 0;
    }
    FixedClock clock(localAt(23, 0));
    const Availability rule(times, clock, selected(), kOffset, 30);
    for (const auto& record : {DownloadRecord{}, heldRecord(12)}) {
        RunFlags flags;
        flags.nothingRequested = record.result() == FetchResult::Nothing;
        const CellVerdict verdict = judgeAndCount(rule, record, 2, true, flags);
        EXPECT_FALSE(verdict.due);
        EXPECT_EQ(verdict.tip, "No forecast is published for this hour.");
        EXPECT_FALSE(flags.anyDue);
    }
}

TEST(AvailabilityTest, OnlyVisibleCellsOutsideRowElevenAreCounted) {
    const IdealTimes times = smallSchedule();
    FixedClock clock(localAt(5, 0));
    const Availability rule(times, clock, selected(), kOffset, 30);
    RunFlags flags;
    // Row 11 is not counted in fieldsInSet. Row 6 is counted and anyDue is set, yet worthFetching
    // stays false, and the hidden row 2 adds to neither.
    judgeAndCount(rule, {}, 11, true, flags);
    judgeAndCount(rule, {}, 6, true, flags);
    EXPECT_EQ(flags.fieldsInSet, 1);
    EXPECT_TRUE(flags.anyDue);
    EXPECT_FALSE(flags.worthFetching);
    judgeAndCount(rule, {}, 2, false, flags);
    EXPECT_EQ(flags.fieldsInSet, 1);
    EXPECT_FALSE(flags.worthFetching);
}

TEST(AvailabilityTest, CellStatusTexts) {
    const IdealTimes times = smallSchedule();
    FixedClock clock(localAt(9, 0));
    const Availability rule(times, clock, selected(), kOffset, 30);
    // With nothingRequested true, any held record reads as not requested yet.
    EXPECT_EQ(rule.cellStatusText(heldRecord(6), kColumn, true), "Data has not been requested yet");
    // A download at 8:40 against the 8:30 ideal is 10 minutes after. A 3:10 download of the 9 hr
    // data is 2h 20m before its 5:30 ideal.
    EXPECT_EQ(rule.cellStatusText(heldRecord(6, localAt(8, 40)), kColumn, false),
              "Successfully downloaded as of 6/14/2008 8:40:00 AM.  This was 10 minutes after this "
              "data was ideally available as of 6/14/2008 8:30:00 AM");
    EXPECT_EQ(rule.cellStatusText(heldRecord(9, localAt(3, 10)), kColumn, false),
              "Successfully downloaded as of 6/14/2008 3:10:00 AM.  This was 2h 20m before this "
              "data was ideally available as of 6/14/2008 5:30:00 AM");
    EXPECT_EQ(rule.cellStatusText(DownloadRecord{}, kColumn, false),
              "Data not asked for.  This data was not supposed to be available at all.");
    // A Region result names the region, here 8 as NE, and says Incorrect Region Data instead of
    // Successfully downloaded.
    DownloadRecord wrongRegion = heldRecord(6, localAt(8, 40));
    wrongRegion.setResult(FetchResult::Region);
    wrongRegion.setRegion(8);
    EXPECT_EQ(
        rule.cellStatusText(wrongRegion, kColumn, false)
            .rfind("Incorrect Region Data from NE received 6/14/2008 8:40:00 AM.  This was", 0),
        0u);
    // One time form throughout, the afternoon with PM.
    EXPECT_EQ(rule.cellStatusText(heldRecord(6, localAt(14, 5)), kColumn, false),
              "Successfully downloaded as of 6/14/2008 2:05:00 PM.  This was 5h 35m after this "
              "data was ideally available as of 6/14/2008 8:30:00 AM");
    // With a written month of 0, the download date is printed as stored, without AM or PM, and the
    // before-or-after sentence is dropped.
    DownloadRecord noMonth = heldRecord(6, localAt(8, 40));
    noMonth.setWrittenMonth(0);
    EXPECT_EQ(rule.cellStatusText(noMonth, kColumn, false),
              "Successfully downloaded as of 0/14/2008 8:40:00.  Ideally available as of "
              "6/14/2008 8:30:00 AM");
    // A 30 hr record has no ideal time in the table, so only the download time is given.
    DownloadRecord beyond = heldRecord(30, localAt(8, 40));
    EXPECT_FALSE(rule.heldIdealTime(beyond, kColumn));
    EXPECT_EQ(
        rule.cellStatusText(beyond, kColumn, false),
        "Successfully downloaded as of 6/14/2008 8:40:00 AM.  This data was not supposed to be "
        "available at all.");
}

TEST(AvailabilityTest, NextIdealTime) {
    IdealTimes times = smallSchedule();
    // Once the 14Z 6 hr entry is removed, the 13Z entry of 960 minutes, shown as 11:00 AM, becomes
    // the next ideal time.
    times.minutes[1][3] = 0;        // 14Z: no 6 hr forecast
    times.minutes[1][2] = 16 * 60;  // 13Z at 11:00 AM local
    FixedClock clock(localAt(9, 0));
    EXPECT_EQ(Availability(times, clock, selected(), kOffset, 30).nextIdealTimeText(),
              "Next ideal time is 11:00 AM");
    // After the last ideal time has passed, the text is in the past tense and carries the date.
    clock.set(localAt(23, 0));
    EXPECT_EQ(Availability(times, clock, selected(), kOffset, 30).nextIdealTimeText(),
              "Next ideal time was Jun 14 at 11:00 AM");
    // A clock on a later date gives an empty text.
    clock.set(localAt(9, 0, 16));
    EXPECT_EQ(Availability(times, clock, selected(), kOffset, 30).nextIdealTimeText(), "");
}

TEST(AvailabilityTest, MinBefPromptsUntilAcceptable) {
    ScriptedDialogs dialogs;
    // -5 is refused with a message, so texts holds the first prompt, the message and the second
    // prompt; 45 is then returned.
    dialogs.answer("-5");
    dialogs.answer("45");
    EXPECT_EQ(askMinutesBefore(dialogs, 30), 45);
    ASSERT_EQ(dialogs.texts().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].defaultAnswer, "30");
    EXPECT_EQ(dialogs.texts()[1], "Value must be greater than or equal to 0");
    // An empty answer or a cancel returns no value rather than the default of 30.
    dialogs.answer("");
    EXPECT_FALSE(askMinutesBefore(dialogs, 30));
    dialogs.answer(std::nullopt);
    EXPECT_FALSE(askMinutesBefore(dialogs, 30));
}

TEST(IdealTimesTest, LoadsTheDeliveredTable) {
    ScriptedDialogs dialogs;
    const IdealTimes times = loadIdealTimes(GLIDARA_DATA_DIR, dialogs);
    // The delivered table loads without messages. Row 1 is the 6 hr period and row 7 the 24 hr
    // one, while row 0, for the heading line, publishes nothing.
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(times.minutes[1][7], 13 * 60 + 30);  // 18Z, 6 hr
    EXPECT_EQ(times.minutes[7][7], 19 * 60 + 30);  // 18Z, 24 hr
    EXPECT_FALSE(times.published(4, 2));           // 13Z has no 15 hr forecast
    EXPECT_FALSE(times.published(0, 7));
}

TEST(IdealTimesTest, MissingFileAndBadFieldsReadAsMidnight) {
    TempFolder dir;
    ScriptedDialogs dialogs;
    // A missing file gives one message naming Availability.txt and leaves the whole table at 0.
    const IdealTimes none = loadIdealTimes(dir.path(), dialogs);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].find("Availability.txt"), std::string::npos);
    EXPECT_EQ(none.minutes, IdealTimes{}.minutes);

    dir.write("availability.TXT",
              "Fcst\t12Z\r\n6 hr\t7:30\tsoon\t\t25:00\t9:05  \r\n9 hr\t4:30\r\n12 hr\r\n");
    dialogs.clear();
    const IdealTimes times = loadIdealTimes(dir.path(), dialogs);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].rfind("Availability.txt line 2 holds \"soon\"", 0), 0u)
        << dialogs.messages()[0];
    EXPECT_EQ(times.minutes[1][1], 7 * 60 + 30);
    EXPECT_EQ(times.minutes[1][2], 0);
    EXPECT_EQ(times.minutes[1][3], 0);
    EXPECT_EQ(times.minutes[1][4], 0);
    EXPECT_EQ(times.minutes[1][5], 9 * 60 + 5);
    // Short lines leave their remaining columns at 0, and a period with no line at all stays at 0.
    EXPECT_EQ(times.minutes[2][1], 4 * 60 + 30);
    EXPECT_EQ(times.minutes[2][2], 0);
    EXPECT_EQ(times.minutes[7][1], 0);
}

TEST(IdealTimesTest, TheTimesAreReadWhateverTheHeadingAndLabelsAndOnlyBadFieldsAreTold) {
    const std::string good =
        readWholeFile(std::filesystem::path(GLIDARA_DATA_DIR) / "Availability.txt").value();
    const std::vector<std::string> rows = splitLines(good);
    // Builds a copy of the delivered table with one line replaced, joined with CRLF.
    const auto table = [&](std::size_t replaced, const std::string& line) {
        std::vector<std::string> changed = rows;
        changed[replaced] = line;
        return joinCrlf(changed);
    };
    // The delivered 6 hr times from the first tab on, so a relabelled line keeps its times.
    const std::string times6 = rows[1].substr(rows[1].find('\t'));
    std::vector<std::string> twoBad = rows;
    twoBad[3] = "12 hr\tnoon";
    twoBad[5] = "15 hr\tlater";
    const struct {
        const char* what;
        std::string bytes;
        std::optional<StatusKind> kind;  // the one problem told, if any
        const char* said;
        int sixHourAt18Z;  // minutes after midnight
    } cases[] = {
        {"a megabyte of digits", std::string(1 << 20, '7'), StatusKind::Refused,
         "Availability.txt is larger than", 0},
        {"just over the cap", good + std::string(kIdealTimesMaxBytes, '\n'), StatusKind::Refused,
         "Availability.txt is larger than", 0},
        {"another heading", table(0, "Forecast\tanything"), std::nullopt, "", 13 * 60 + 30},
        {"another label", table(1, "six hours" + times6), std::nullopt, "", 13 * 60 + 30},
        {"seventeen fields", table(1, rows[1] + "\t1:00\tlater"), std::nullopt, "", 13 * 60 + 30},
        {"beyond the table", good + "6 hr\t7:30\r\n", std::nullopt, "", 13 * 60 + 30},
        {"digits only", std::string(1000, '7'), std::nullopt, "", 0},
        {"binary", table(5, std::string("15 hr\t\x01\x02", 8)), StatusKind::Invalid,
         "Availability.txt line 6 holds a field that is no text", 13 * 60 + 30},
        {"two bad fields, the first told", joinCrlf(twoBad), StatusKind::Invalid,
         "Availability.txt line 4 holds \"noon\"", 13 * 60 + 30},
        {"a bad time at 18Z", table(1, "6 hr\t7:30\t\t\t\t\t\t13:61"), StatusKind::Invalid,
         "Availability.txt line 2 holds \"13:61\"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write("Availability.txt", c.bytes);
        Warnings problems;
        const IdealTimes times = readIdealTimes(dir.path(), problems);
        // An oversize file is Refused and leaves the whole table at 0, even when a good table sits
        // inside it. A different heading or label, extra fields or extra lines raise no problem. A
        // thousand digits on one line stay under the cap and raise nothing, but give no times. Bad
        // fields are Invalid, and only the first one is told.
        ASSERT_EQ(problems.size(), c.kind ? 1u : 0u);
        if (c.kind) {
            EXPECT_EQ(problems[0].kind(), *c.kind);
            EXPECT_EQ(problems[0].message().rfind(c.said, 0), 0u) << problems[0].message();
        }
        EXPECT_EQ(times.minutes[1][7], c.sixHourAt18Z);
    }
    // A line's fields past the 16th are not read; a bad field is 00:00 and the rest are read.
    TempFolder dir;
    dir.write("Availability.txt", table(3, "x\t1:00\tsoon\t3:00"));
    Warnings problems;
    const IdealTimes times = readIdealTimes(dir.path(), problems);
    EXPECT_EQ(times.minutes[3][1], 60);
    EXPECT_EQ(times.minutes[3][2], 0);
    EXPECT_EQ(times.minutes[3][3], 180);
    EXPECT_EQ(times.minutes[4][7], 4 * 60 + 30);
    dir.write("Availability.txt", table(1, rows[1] + "\t1:00"));
    // The delivered 16th field, 22:30, stays in column 16 even though a 17th field follows.
    EXPECT_EQ(readIdealTimes(dir.path(), problems).minutes[1][16], 22 * 60 + 30);
}
