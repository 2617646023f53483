/*
 * Pins the layout of a download record's words: the word each named field reads and writes, word 0
 * holding the fetch result, the written-time words, the Zulu offset derived from two fields, and
 * equality over every word. Member pointers to each setter and getter let one loop check every
 * field against its word.
 */
#include "forecast/DownloadStatus.h"

#include <gtest/gtest.h>

namespace glidara {
namespace {

// The word each field occupies is the day store's format: stores written years ago must still
// read the same.
struct FieldCase {
    const char* name;
    int word;
    void (DownloadRecord::*set)(std::int16_t);
    std::int16_t (DownloadRecord::*get)() const;
};

const FieldCase kFields[] = {
    {"parameter", 1, &DownloadRecord::setParameter, &DownloadRecord::parameter},
    {"validZ", 2, &DownloadRecord::setValidZulu, &DownloadRecord::validZulu},
    {"month", 3, &DownloadRecord::setMonth, &DownloadRecord::month},
    {"day", 4, &DownloadRecord::setDay, &DownloadRecord::day},
    {"year", 5, &DownloadRecord::setYear, &DownloadRecord::year},
    {"weekday", 6, &DownloadRecord::setWeekday, &DownloadRecord::weekday},
    {"validLST", 7, &DownloadRecord::setValidLocal, &DownloadRecord::validLocal},
    {"fcst", 8, &DownloadRecord::setForecastPeriod, &DownloadRecord::forecastPeriod},
    {"region", 9, &DownloadRecord::setRegion, &DownloadRecord::region},
    {"analZ", 10, &DownloadRecord::setAnalysisZulu, &DownloadRecord::analysisZulu},
    {"reserved", 11, &DownloadRecord::setReserved, &DownloadRecord::reserved},
    {"firstColumn", 12, &DownloadRecord::setFirstColumn, &DownloadRecord::firstColumn},
    {"lastColumn", 13, &DownloadRecord::setLastColumn, &DownloadRecord::lastColumn},
    {"firstRow", 14, &DownloadRecord::setFirstRow, &DownloadRecord::firstRow},
    {"lastRow", 15, &DownloadRecord::setLastRow, &DownloadRecord::lastRow},
    {"writtenYear", 16, &DownloadRecord::setWrittenYear, &DownloadRecord::writtenYear},
    {"writtenMonth", 17, &DownloadRecord::setWrittenMonth, &DownloadRecord::writtenMonth},
    {"writtenDay", 18, &DownloadRecord::setWrittenDay, &DownloadRecord::writtenDay},
    {"writtenHour", 19, &DownloadRecord::setWrittenHour, &DownloadRecord::writtenHour},
    {"writtenMinute", 20, &DownloadRecord::setWrittenMinute, &DownloadRecord::writtenMinute},
    {"writtenSecond", 21, &DownloadRecord::setWrittenSecond, &DownloadRecord::writtenSecond},
};

TEST(DownloadRecord, EachFieldIsItsOwnWord) {
    for (const FieldCase& f : kFields) {
        // Each field gets its own negative value, so a write landing in the wrong word shows up.
        DownloadRecord record;
        (record.*f.set)(static_cast<std::int16_t>(-1000 - f.word));
        for (int i = 0; i < kRecordWords; ++i) {
            // Every other word must stay 0, so a setter touches only its own word.
            EXPECT_EQ(record.word(i), i == f.word ? -1000 - f.word : 0) << f.name << " word " << i;
        }
        DownloadRecord stored;
        // Writing the raw word and reading it through the getter checks the other direction.
        stored.words()[static_cast<std::size_t>(f.word)] = 4321;
        EXPECT_EQ((stored.*f.get)(), 4321) << f.name;
    }
}

TEST(DownloadRecord, ResultIsWordZero) {
    // Held is -1 and Nothing is 0; codes from 1 upward are failures, and 7, which names no
    // enumerator, is kept as stored and still counts as failed.
    const struct {
        FetchResult result;
        std::int16_t stored;
        bool held;
        bool failed;
    } cases[] = {
        {FetchResult::Held, -1, true, false},          {FetchResult::Nothing, 0, false, false},
        {FetchResult::Time, 1, false, true},           {FetchResult::Parameter, 2, false, true},
        {FetchResult::Month, 3, false, true},          {FetchResult::Day, 4, false, true},
        {FetchResult::Region, 5, false, true},         {FetchResult::HeaderOrPage, 6, false, true},
        {static_cast<FetchResult>(7), 7, false, true},  // an unknown code from a store
    };
    for (const auto& c : cases) {
        DownloadRecord record;
        record.setResult(c.result);
        // Words{c.stored} sets word 0 and leaves the rest 0, so the result lives in word 0 alone.
        EXPECT_EQ(record.words(), (DownloadRecord::Words{c.stored})) << c.stored;
        EXPECT_EQ(record.result(), c.result) << c.stored;
        EXPECT_EQ(record.held(), c.held) << c.stored;
        EXPECT_EQ(record.failed(), c.failed) << c.stored;
    }
}

TEST(DownloadRecord, WrittenTime) {
    DownloadRecord record;
    // Year, month, day, hour, minute and second land in words 16 to 21.
    record.setWritten(DateTime{2026, 7, 4, 15, 5, 9});
    EXPECT_EQ(record.words(), (DownloadRecord::Words{0, 0, 0, 0, 0,    0, 0, 0,  0, 0, 0, 0,
                                                     0, 0, 0, 0, 2026, 7, 4, 15, 5, 9, 0}));
}

TEST(DownloadRecord, ZuluOffsetIsLocalMinusZuluAcrossMidnight) {
    // The offset is local minus Zulu, moved down by 24 when above 12: 23 - 3 = 20 becomes -4 and
    // 22 - 9 = 13 becomes -11, while 21 - 9 = 12 and 0 - 12 = -12 are kept.
    const struct {
        std::int16_t validLocal;
        std::int16_t validZulu;
        int offset;
    } cases[] = {
        {14, 18, -4}, {23, 3, -4},  {2, 6, -4},  {10, 10, 0},
        {21, 9, 12},  {22, 9, -11}, {20, 17, 3}, {0, 12, -12},
    };
    for (const auto& c : cases) {
        DownloadRecord record;
        record.setValidLocal(c.validLocal);
        record.setValidZulu(c.validZulu);
        EXPECT_EQ(record.zuluOffset(), c.offset) << c.validLocal << " - " << c.validZulu;
    }
}

TEST(DownloadRecord, ComparesByEveryWord) {
    DownloadRecord a;
    DownloadRecord b;
    EXPECT_EQ(a, b);
    // Word 22, which no store keeps, still takes part in equality.
    b.words()[22] = 1;
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace glidara
