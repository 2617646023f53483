#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/Clock.h"
#include "forecast/Catalogue.h"
#include "forecast/ForecastTime.h"

namespace glidara {

// How the last fetch of a field ended. These are the values the day stores hold on disk in word 0
// of every record: never change them.
enum class FetchResult : std::int16_t {
    Held = -1,         // received and accepted
    Nothing = 0,       // never asked for
    Time = 1,          // the reply was for another hour
    Parameter = 2,     // ... for another parameter
    Month = 3,         // ... for another month
    Day = 4,           // ... for another day
    Region = 5,        // ... for another region
    HeaderOrPage = 6,  // the reply was no field, or its header could not be used
};

constexpr int kRecordWords = 23;

// What is known of one parameter at one time slot of the day: the outcome of its last fetch, the
// header of the field received and when the record was written. The record is its 23 signed
// 16-bit words, in the order the day store keeps them:
//   0 result | 1 parameter | 2 validZulu | 3 month | 4 day | 5 year | 6 weekday | 7 validLocal |
//   8 forecastPeriod | 9 region | 10 analysisZulu | 11 always 0 | 12..15 first column, last column,
//   first row, last row | 16..21 written: year, month, day, hour, minute, second | 22 never
//   written.
class DownloadRecord {
  public:
    using Words = std::array<std::int16_t, kRecordWords>;

    FetchResult result() const { return static_cast<FetchResult>(words_[kResult]); }
    void setResult(FetchResult result) { words_[kResult] = static_cast<std::int16_t>(result); }
    // The field is held: the last reply was accepted.
    bool held() const { return result() == FetchResult::Held; }
    // The last reply failed a check. A store may hold codes beyond the known ones; they count.
    bool failed() const { return words_[kResult] > 0; }

    // The parameter index asked for.
    std::int16_t parameter() const { return words_[kParameter]; }
    void setParameter(std::int16_t v) { words_[kParameter] = v; }

    // The header of the field received, each value rounded to a whole number.
    std::int16_t validZulu() const { return words_[kValidZulu]; }  // valid hour, Zulu
    void setValidZulu(std::int16_t v) { words_[kValidZulu] = v; }
    std::int16_t month() const { return words_[kMonth]; }
    void setMonth(std::int16_t v) { words_[kMonth] = v; }
    std::int16_t day() const { return words_[kDay]; }
    void setDay(std::int16_t v) { words_[kDay] = v; }
    std::int16_t year() const { return words_[kYear]; }
    void setYear(std::int16_t v) { words_[kYear] = v; }
    std::int16_t weekday() const { return words_[kWeekday]; }  // Sunday = 1
    void setWeekday(std::int16_t v) { words_[kWeekday] = v; }
    std::int16_t validLocal() const { return words_[kValidLocal]; }  // valid hour, local standard
    void setValidLocal(std::int16_t v) { words_[kValidLocal] = v; }
    // The forecast period, hours.
    std::int16_t forecastPeriod() const { return words_[kForecastPeriod]; }
    void setForecastPeriod(std::int16_t v) { words_[kForecastPeriod] = v; }
    std::int16_t region() const { return words_[kRegion]; }  // index into kRegions
    void setRegion(std::int16_t v) { words_[kRegion] = v; }
    std::int16_t analysisZulu() const { return words_[kAnalysisZulu]; }  // analysis hour, Zulu
    void setAnalysisZulu(std::int16_t v) { words_[kAnalysisZulu] = v; }
    std::int16_t reserved() const { return words_[kReserved]; }  // always written as 0
    void setReserved(std::int16_t v) { words_[kReserved] = v; }
    // Where the region's grid lies in the model grid ("Indexs=").
    std::int16_t firstColumn() const { return words_[kFirstColumn]; }
    void setFirstColumn(std::int16_t v) { words_[kFirstColumn] = v; }
    std::int16_t lastColumn() const { return words_[kLastColumn]; }
    void setLastColumn(std::int16_t v) { words_[kLastColumn] = v; }
    std::int16_t firstRow() const { return words_[kFirstRow]; }
    void setFirstRow(std::int16_t v) { words_[kFirstRow] = v; }
    std::int16_t lastRow() const { return words_[kLastRow]; }
    void setLastRow(std::int16_t v) { words_[kLastRow] = v; }

    // The local time the record was written.
    std::int16_t writtenYear() const { return words_[kWrittenYear]; }
    void setWrittenYear(std::int16_t v) { words_[kWrittenYear] = v; }
    std::int16_t writtenMonth() const { return words_[kWrittenMonth]; }
    void setWrittenMonth(std::int16_t v) { words_[kWrittenMonth] = v; }
    std::int16_t writtenDay() const { return words_[kWrittenDay]; }
    void setWrittenDay(std::int16_t v) { words_[kWrittenDay] = v; }
    std::int16_t writtenHour() const { return words_[kWrittenHour]; }
    void setWrittenHour(std::int16_t v) { words_[kWrittenHour] = v; }
    std::int16_t writtenMinute() const { return words_[kWrittenMinute]; }
    void setWrittenMinute(std::int16_t v) { words_[kWrittenMinute] = v; }
    std::int16_t writtenSecond() const { return words_[kWrittenSecond]; }
    void setWrittenSecond(std::int16_t v) { words_[kWrittenSecond] = v; }
    void setWritten(const DateTime& at) {
        setWrittenYear(static_cast<std::int16_t>(at.year));
        setWrittenMonth(static_cast<std::int16_t>(at.month));
        setWrittenDay(static_cast<std::int16_t>(at.day));
        setWrittenHour(static_cast<std::int16_t>(at.hour));
        setWrittenMinute(static_cast<std::int16_t>(at.minute));
        setWrittenSecond(static_cast<std::int16_t>(at.second));
    }

    // Whole hours from the provider's clock to the map's: the local hour minus the Zulu hour of
    // the field, brought into -11..12 across midnight.
    int zuluOffset() const {
        const int offset = validLocal() - validZulu();
        return offset > 12 ? offset - 24 : offset;
    }

    // The words as stored, for the day store's reader and writer and the store dump.
    std::int16_t word(int i) const { return words_[static_cast<std::size_t>(i)]; }
    const Words& words() const { return words_; }
    Words& words() { return words_; }

    bool operator==(const DownloadRecord&) const = default;

  private:
    enum Word : std::size_t {
        kResult = 0,
        kParameter = 1,
        kValidZulu = 2,
        kMonth = 3,
        kDay = 4,
        kYear = 5,
        kWeekday = 6,
        kValidLocal = 7,
        kForecastPeriod = 8,
        kRegion = 9,
        kAnalysisZulu = 10,
        kReserved = 11,
        kFirstColumn = 12,
        kLastColumn = 13,
        kFirstRow = 14,
        kLastRow = 15,
        kWrittenYear = 16,
        kWrittenMonth = 17,
        kWrittenDay = 18,
        kWrittenHour = 19,
        kWrittenMinute = 20,
        kWrittenSecond = 21,
    };

    Words words_{};
};

// The day store moves records as raw words.
static_assert(std::is_trivially_copyable_v<DownloadRecord>);
static_assert(sizeof(DownloadRecord) == kRecordWords * sizeof(std::int16_t));

// One download record per [parameter 0..15][time slot 0..16].
class DownloadStatus {
  public:
    DownloadRecord& at(int parameter, int slot) { return records_[parameter][slot]; }
    const DownloadRecord& at(int parameter, int slot) const { return records_[parameter][slot]; }
    void clear() { records_ = {}; }

    bool operator==(const DownloadStatus&) const = default;

  private:
    std::array<std::array<DownloadRecord, kTimeSlots + 1>, kParameterCount + 1> records_{};
};

}  // namespace glidara
