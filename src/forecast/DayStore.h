#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "common/Result.h"
#include "common/Status.h"
#include "forecast/DataGrid.h"
#include "forecast/DownloadStatus.h"
#include "forecast/ForecastDay.h"

namespace glidara {

// A day store is one file per region and date in "Blipmap Data", holding every download record
// and value of the day as little-endian 16-bit words, zlib-compressed:
//
//   offset 0, 10 bytes: the uncompressed length L in decimal, left-aligned, blank-padded
//   offset 10, 6 bytes: "15" "16" "22", the counts of parameters P, time slots T and record
//                       words K (digits 1..9 only, so the earliest layout can be told apart)
//   offset 16: the zlib stream of the L bytes: records [p 1..P][t 1..T][field 0..K-1], then
//              values [p 1..P][t 1..T][x 1..nx][y 1..ny], the last index varying fastest.
//
// The earliest layout has only the length, the stream from offset 10 and P, T, K = 14, 16, 16.
// The grid size is taken from the file name ("..._93C_77R.blp").
inline constexpr std::string_view kStoreFolder = "Blipmap Data";

enum class StoreLayout { Current, Earliest };

// The decoded content of a store file.
struct DayStoreContent {
    StoreLayout layout = StoreLayout::Current;
    int parameters = 0;
    int slots = 0;
    int recordWords = 0;
    int nx = 0;
    int ny = 0;
    DataGrid grid;
    DownloadStatus status;
};

// "NE_040330_Tue_Mar_30_93C_77R.blp": region, yyMMdd, weekday and month names, day, grid size.
std::string storeFileName(std::string_view regionCode, int year, int month, int day, int weekday,
                          int nx, int ny);
// The store name up to the day ("NE_040330_Tue_Mar_30"), shared by every grid size of a date.
std::string storeFilePrefix(std::string_view regionCode, int year, int month, int day, int weekday);
// nx and ny from a store name; nullopt when the name holds no grid size the arrays can take.
std::optional<std::pair<int, int>> gridSizeFromStoreName(std::string_view name);

// zlib's compress and uncompress of a whole buffer in place. compressBuffer fails when zlib
// does (out of memory) or when the stream would be longer than `limit`; uncompressBuffer
// accepts only a stream that expands to exactly `length` bytes. On failure the buffer is
// unchanged.
Status compressBuffer(std::string& buffer, std::size_t limit);
Status uncompressBuffer(std::string& buffer, std::size_t length);

// The whole store file for the day's arrays at grid size nx by ny (current layout). Values
// beyond the arrays' own size are stored as 0. The stream is held to the size the reader
// accepts, so a store is never written that could not be read back; for real content zlib
// stays far inside that bound and only running out of memory makes this fail.
Result<std::string> encodeDayStore(const DataGrid& grid, const DownloadStatus& status, int nx,
                                   int ny);

// Decodes a store file's bytes for a grid of nx by ny. A short, damaged or oversized store is
// Corrupt; one whose counts do not fit the arrays is Refused. The message is the reason alone.
Result<DayStoreContent> decodeDayStore(std::string_view bytes, int nx, int ny);

// Reads and decodes the store file at `path`, taking the grid size from its name. A missing file
// is NotFound, one that cannot be read an IoError; every message is a sentence for the user
// naming the file.
Result<DayStoreContent> readDayStoreFile(const std::filesystem::path& path);

// Writes the day to its store in `storeFolder` when a record changed since the last save, unless
// only a header was asked for outside an import: true when the store was written, false when
// there was nothing to save (nothing changed, or no field has given the day a grid). The file is
// replaced atomically: a failed write leaves the previous store whole, keeps the day marked as
// changed and returns the sentence for the user.
Result<bool> saveDayStore(ForecastDay& day, const std::filesystem::path& storeFolder,
                          std::string_view regionCode, bool importWindowVisible);

// Whether saveDayStore would write the day now: a record changed, more than a header was asked
// for (or the import window is open) and a field has given the day a grid.
bool dayStoreWouldBeWritten(const ForecastDay& day, bool importWindowVisible);

// A store of a day that could not be read, renamed so that a new store of the day replaces
// nothing and no listing of stores finds it again.
struct SetAsideStore {
    std::string name;    // "NE_260704_Sat_Jul_04_81C_67R.blp"
    std::string keptAs;  // "NE_260704_Sat_Jul_04_81C_67R.blp.damaged-260704-150000"
    std::string why;     // the sentence of the failed read, naming the file
};

// Renames every store in `storeFolder` whose name starts with `prefix` (storeFilePrefix) and
// whose content cannot be read — damaged, or written with more parameters, time slots or record
// words than the program keeps — to "<name>.damaged-<yymmdd-hhmmss>" of `now`. A store that
// could not be opened at all is left where it is. A rename that fails is an IoError naming the
// file; the stores renamed before it stay renamed.
Result<std::vector<SetAsideStore>> setAsideUnreadableStores(
    const std::filesystem::path& storeFolder, std::string_view prefix, const DateTime& now);

// Loads the store `name` of `storeFolder` into the day: its arrays, grid size and previous grid
// size. A store that cannot be read leaves the day as it was; the message names the file.
Status readDayStore(ForecastDay& day, const std::filesystem::path& storeFolder,
                    std::string_view name);

// What the rest of the program does around a day load: the wait notice, the status line and
// grid, the parameter and time lists, the map's Zulu offset and the plot. Each does nothing
// until the part of the program that owns it is there.
class DayLoadSteps {
  public:
    virtual ~DayLoadSteps() = default;
    virtual void waitOn() {}
    virtual void waitOff() {}
    virtual void showLastDownload(const std::string& /*storeName*/) {}
    virtual void refreshStatusGrid() {}
    // Selects a parameter and time in the lists; empty texts only rebuild them.
    virtual void showDayLists(const std::string& /*parameterName*/,
                              const std::string& /*timeText*/) {}
    // The local-minus-Zulu hours of the loaded day; the owner of the map's offset adopts it
    // (and rebuilds the lists and writes the map definition) when it differs.
    virtual void learnZuluOffset(int /*hours*/) {}
    virtual void replot() {}
};

// Loads the store of the day's date for the region (index into kRegions), creating the store
// folder of `programFolder` when it is missing. NotFound when there is no store for the date,
// which is no news to the user; any other failure is a refused store, for the caller to show
// once the wait notice is off. Unless the store loaded, the grid size becomes 0 by 0 and the
// arrays keep what they held.
Status readStoredDay(ForecastDay& day, const std::filesystem::path& programFolder, int region,
                     DayLoadSteps& steps);

}  // namespace glidara
