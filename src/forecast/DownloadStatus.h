#pragma once

#include <array>
#include <cstdint>

#include "forecast/Catalogue.h"
#include "forecast/ForecastTime.h"

namespace glidara {

// Words of one download record: 0 the result code (-1 held, 0 nothing asked, 1..6 the check that
// failed), 1 the parameter index, 2..15 the received header, 16..21 the local time the record
// was written; 22 is never written.
constexpr int kRecordWords = 23;
using DownloadRecord = std::array<std::int16_t, kRecordWords>;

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
