#pragma once

#include <cstdint>

#include "forecast/DataGrid.h"
#include "forecast/DownloadStatus.h"

namespace glidara {

// Everything held for the current region and date: the values, the download records, the grid
// size, the date and the flags that decide when the day is written to its store.
struct ForecastDay {
    DataGrid grid;
    DownloadStatus status;

    int nx = 0;
    int ny = 0;
    // The grid size before the last header parse or load, for the fetch to compare against.
    int previousNx = 0;
    int previousNy = 0;

    std::int16_t year = 0;
    int month = 0;
    int day = 0;
    int weekday = 0;  // Sunday = 1
    // Replaces the year when the day is saved (snapshots and imports); 0 when unused.
    int yearOverride = 0;

    bool dataChanged = false;   // a record was written since the last save
    bool headerProbe = false;   // a request only wants a header: nothing is saved
    bool dayNotStored = false;  // the date had no store when it was selected
};

}  // namespace glidara
