/*
 * Encodes, decodes, names and saves a day's forecast values as a zlib-compressed ".blp" store. A
 * store begins with a ten-character decimal length; in the current layout six count digits follow.
 * Then comes a zlib stream holding every download record, then every plane's values as
 * little-endian 16-bit words, with index 0 left out. The grid size is kept only in the file name,
 * so reading takes it from there. saveDayStore and readStoredDay tie this encoding to a
 * ForecastDay and its folder, and setAsideUnreadableStores renames stores that fail to decode.
 */
#include "forecast/DayStore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "common/Zlib.h"
#include "forecast/CalendarNames.h"
#include "forecast/Catalogue.h"
#include "forecast/FieldHeader.h"
#include "forecast/ForecastTime.h"

namespace glidara {

namespace {

// Each record in memory has kRecordWords words, but only kRecordWords-1 of them are written;
// decodeDayStore refuses a store that claims more.
constexpr int kStoredRecordWords = kRecordWords - 1;  // the last word is never stored
// The file opens with the uncompressed content length as decimal text, padded with spaces to this
// width.
constexpr std::size_t kLengthDigits = 10;
// Ten length characters, plus two digits each for the parameter, slot and record-word counts.
constexpr std::size_t kCurrentHeaderSize = 16;

// Pads 0..9 with a leading zero, so 5 becomes "05". Negatives and values of 10 or more are written
// as they are.
std::string twoDigits(int value) {
    return (value >= 0 && value < 10 ? "0" : "") + std::to_string(value);
}

// Gives the uncompressed bytes: each field (parameter × slot) holds one record plus nx·ny values,
// at two bytes a word. For example, 2 parameters, 3 slots, 4 record words and a 5×6 grid give 6 ×
// (4 + 30) × 2 = 408 bytes.
std::size_t contentSize(int parameters, int slots, int recordWords, int nx, int ny) {
    const std::size_t fields = static_cast<std::size_t>(parameters) * slots;
    return 2 * (fields * recordWords + fields * nx * ny);
}

// Writes the low byte first, whatever the machine's byte order.
void putWord(char* out, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    out[0] = static_cast<char>(bits & 0xFF);
    out[1] = static_cast<char>(bits >> 8);
}

// On little-endian builds the branch that calls this is discarded by if constexpr, which is why
// the attribute is there.
[[maybe_unused]] std::int16_t getWord(const char* in) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(in[0]) |
                                     (static_cast<std::uint8_t>(in[1]) << 8));
}

// Copies n words between memory and the store's little-endian order.
void putWords(char* out, const std::int16_t* words, std::size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, words, 2 * n);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            putWord(out + 2 * i, words[i]);
        }
    }
}

// Reads the way putWords writes: one memcpy on little-endian machines, word by word otherwise.
void getWords(std::int16_t* words, const char* in, std::size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(words, in, 2 * n);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            words[i] = getWord(in + 2 * i);
        }
    }
}

// Count characters must be 1..9. A '0' in any of the six count positions makes readStoreLayout
// treat the file as the earliest layout.
bool isCountDigit(char c) {
    return c >= '1' && c <= '9';
}

// The largest compressed stream a store of this content can need, with room for zlib's framing.
std::size_t largestFileSize(std::size_t content) {
    // For example, content of 100000 bytes allows 16 + 100000 + 1000 + 1024 = 102040 bytes.
    return kCurrentHeaderSize + content + content / 100 + 1024;
}

// The layout and counts of a store from its header; returns where its zlib stream starts.
std::size_t readStoreLayout(std::string_view bytes, DayStoreContent& content) {
    // The current layout is recognised only by the six characters after the length being count
    // digits. In an earliest-layout file the zlib stream starts at those characters instead.
    if (bytes.size() >= kCurrentHeaderSize &&
        std::all_of(bytes.begin() + kLengthDigits, bytes.begin() + kCurrentHeaderSize,
                    isCountDigit)) {
        content.layout = StoreLayout::Current;
        // Each count is two decimal characters, so "151615" gives 15 parameters, 16 slots and 15
        // record words.
        content.parameters = (bytes[10] - '0') * 10 + (bytes[11] - '0');
        content.slots = (bytes[12] - '0') * 10 + (bytes[13] - '0');
        content.recordWords = (bytes[14] - '0') * 10 + (bytes[15] - '0');
        return kCurrentHeaderSize;
    }
    // Earliest-layout stores carry no counts, so these fixed counts are assumed, and the stream
    // begins right after the length.
    content.layout = StoreLayout::Earliest;
    content.parameters = 14;
    content.slots = 16;
    content.recordWords = 16;
    return kLengthDigits;
}

// The length a store states must be the one its counts and grid give, and the file no larger
// than such a store can be.
Status checkStoreSize(std::string_view bytes, std::size_t expected) {
    // The stated length must equal the size computed from the counts and the name's grid size. A
    // mismatch means the name and the content disagree.
    const double length = readNumber(bytes.substr(0, kLengthDigits));
    if (length != static_cast<double>(expected)) {
        return Status::corrupt("its length does not match its grid size");
    }
    // This bounds the compressed input before anything is decompressed.
    if (bytes.size() > largestFileSize(expected)) {
        return Status::corrupt("it is larger than a day store can be");
    }
    return Status::success();
}

// The records, then the planes, from the uncompressed content.
void unpackStore(const std::string& buffer, DayStoreContent& content) {
    const int nx = content.nx;
    const int ny = content.ny;
    // resize zeroes the whole grid, so any parameter or slot the store does not hold, such as
    // parameter 15 in an earliest-layout store, reads as 0.
    content.grid.resize(nx, ny);
    const char* in = buffer.data();
    for (int p = 1; p <= content.parameters; ++p) {
        for (int t = 1; t <= content.slots; ++t) {
            // Records come first, in parameter-major, slot-minor order, each recordWords long.
            // Words past recordWords in a record are not written here.
            getWords(content.status.at(p, t).words().data(), in, content.recordWords);
            in += 2 * static_cast<std::size_t>(content.recordWords);
        }
    }
    for (int p = 1; p <= content.parameters; ++p) {
        for (int t = 1; t <= content.slots; ++t) {
            std::span<std::int16_t> plane = content.grid.plane(p, t);
            // Each x row skips y = 0: its ny words go to offset x·(ny+1)+1, which matches the
            // layout encodeDayStore writes.
            for (int x = 1; x <= nx; ++x) {
                getWords(plane.data() + static_cast<std::size_t>(x) * (ny + 1) + 1, in,
                         static_cast<std::size_t>(ny));
                in += 2 * static_cast<std::size_t>(ny);
            }
        }
    }
}

}  // namespace

std::string storeFilePrefix(std::string_view regionCode, int year, int month, int day,
                            int weekday) {
    // Takes the year modulo 100 and keeps it non-negative: 2004 gives 04 and -1 gives 99.
    const int yy = ((year % 100) + 100) % 100;
    // For example, ("NE", 2004, 3, 30, 3) gives "NE_040330_Tue_Mar_30". An out-of-range weekday or
    // month leaves that part empty.
    return std::string(regionCode) + "_" + twoDigits(yy) + twoDigits(month) + twoDigits(day) + "_" +
           weekdayName(weekday).value_or("") + "_" + monthAbbreviation(month).value_or("") + "_" +
           twoDigits(day);
}

std::string storeFileName(std::string_view regionCode, int year, int month, int day, int weekday,
                          int nx, int ny) {
    // For example, a 10×20 grid appends "_10C_20R.blp"; gridSizeFromStoreName reads the two
    // numbers back.
    return storeFilePrefix(regionCode, year, month, day, weekday) + "_" + std::to_string(nx) +
           "C_" + std::to_string(ny) + "R.blp";
}

std::optional<std::pair<int, int>> gridSizeFromStoreName(std::string_view name) {
    const std::size_t last = name.rfind('_');
    // A '_' at position 0 is refused, because the search below starts at last - 1, which would
    // wrap around.
    if (last == std::string_view::npos || last == 0) {
        return std::nullopt;
    }
    const std::size_t before = name.rfind('_', last - 1);
    if (before == std::string_view::npos) {
        return std::nullopt;
    }
    // nx lies between the last two underscores and ny after the last one, so nothing earlier in
    // the name affects the parse.
    const double nx = readNumber(name.substr(before + 1, last - before - 1));
    const double ny = readNumber(name.substr(last + 1));
    // Both numbers must be whole and within the model grid; anything else gives no size.
    if (!(nx >= 0 && nx <= kModelColumns && ny >= 0 && ny <= kModelRows) || nx != std::floor(nx) ||
        ny != std::floor(ny)) {
        return std::nullopt;
    }
    return std::pair{static_cast<int>(nx), static_cast<int>(ny)};
}

Status compressBuffer(std::string& buffer, std::size_t limit) {
    // A day is saved after every run and every import: the fastest level keeps that quick, and
    // any zlib reader reads its stream.
    Result<std::string> out = Zlib::compress(buffer, limit, Zlib::Effort::Fastest);
    // buffer is replaced only on success; a failed compression leaves it as it was.
    if (!out.ok()) {
        return out.status();
    }
    buffer = std::move(*out);
    return Status::success();
}

Status uncompressBuffer(std::string& buffer, std::size_t length) {
    Result<std::string> out = Zlib::uncompress(buffer, length);
    if (!out.ok()) {
        return out.status();
    }
    // The result must be exactly length bytes, and buffer is replaced only when it is.
    if (out->size() != length) {
        return Status::corrupt("the compressed data are shorter than " + std::to_string(length) +
                               " bytes");
    }
    buffer = std::move(*out);
    return Status::success();
}

Result<std::string> encodeDayStore(const DataGrid& grid, const DownloadStatus& status, int nx,
                                   int ny) {
    // Always encodes the program's full counts, with kStoredRecordWords per record, so saving a
    // day read from an earliest-layout store writes the current layout.
    const std::size_t length = contentSize(kParameterCount, kTimeSlots, kStoredRecordWords, nx, ny);
    std::string buffer(length, '\0');
    char* out = buffer.data();
    for (int p = 1; p <= kParameterCount; ++p) {
        for (int t = 1; t <= kTimeSlots; ++t) {
            putWords(out, status.at(p, t).words().data(), kStoredRecordWords);
            out += 2 * kStoredRecordWords;
        }
    }
    // When the grid already has the requested size, rows are copied straight from each plane.
    // Otherwise each value comes through valueOr0, so a smaller grid is padded with 0 and a larger
    // one is cut off.
    const bool sameSize = grid.nx() == nx && grid.ny() == ny;
    for (int p = 1; p <= kParameterCount; ++p) {
        for (int t = 1; t <= kTimeSlots; ++t) {
            if (sameSize) {
                const std::span<const std::int16_t> plane = grid.plane(p, t);
                for (int x = 1; x <= nx; ++x) {
                    putWords(out, plane.data() + static_cast<std::size_t>(x) * (ny + 1) + 1,
                             static_cast<std::size_t>(ny));
                    out += 2 * static_cast<std::size_t>(ny);
                }
            } else {
                for (int x = 1; x <= nx; ++x) {
                    for (int y = 1; y <= ny; ++y) {
                        putWord(out, grid.valueOr0(p, t, x, y));
                        out += 2;
                    }
                }
            }
        }
    }
    // The limit is the largest allowed file minus the header that is added below.
    if (Status packed = compressBuffer(buffer, largestFileSize(length) - kCurrentHeaderSize);
        !packed.ok()) {
        return packed;
    }

    // For example, a length of 408 is written as "408" followed by seven spaces. readStoreLayout
    // reads the counts after it back as three two-digit numbers.
    std::string file = std::to_string(length);
    file.resize(kLengthDigits, ' ');
    file += std::to_string(kParameterCount) + std::to_string(kTimeSlots) +
            std::to_string(kStoredRecordWords);
    file += buffer;
    return file;
}

Result<DayStoreContent> decodeDayStore(std::string_view bytes, int nx, int ny) {
    // Refused before any parsing, so an oversized name never sizes the grid.
    if (nx < 0 || nx > kModelColumns || ny < 0 || ny > kModelRows) {
        return Status::refused("its grid size is beyond the model grid");
    }
    // A file shorter than the length field cannot hold even an earliest-layout header.
    if (bytes.size() < kLengthDigits) {
        return Status::corrupt("it is too short to be a day store");
    }
    DayStoreContent content;
    content.nx = nx;
    content.ny = ny;
    const std::size_t streamStart = readStoreLayout(bytes, content);
    // Counts above the program's own would index past the status records and the grid arrays, so
    // they are refused rather than read.
    if (content.parameters > kParameterCount || content.slots > kTimeSlots ||
        content.recordWords > kStoredRecordWords) {
        return Status::refused(
            "it holds more parameters, time slots or record words than the program keeps");
    }
    const std::size_t expected =
        contentSize(content.parameters, content.slots, content.recordWords, nx, ny);
    if (const Status sized = checkStoreSize(bytes, expected); !sized.ok()) {
        return sized;
    }
    // Decompression is capped at the expected size, and a result of any other size is treated as
    // damage.
    const Result<std::string> buffer = Zlib::uncompress(bytes.substr(streamStart), expected);
    if (!buffer.ok() || buffer->size() != expected) {
        return Status::corrupt("its data are damaged or incomplete");
    }
    unpackStore(*buffer, content);
    return content;
}

// Repeats the tests saveDayStore uses to decide whether to write, without changing the day.
bool dayStoreWouldBeWritten(const ForecastDay& day, bool importWindowVisible) {
    return day.dataChanged && (!day.headerProbe || importWindowVisible) && day.nx >= 1 &&
           day.ny >= 1;
}

Result<bool> saveDayStore(ForecastDay& day, const std::filesystem::path& storeFolder,
                          std::string_view regionCode, bool importWindowVisible) {
    // The change flag is cleared first. Every failure below restores it through notWritten, while
    // the header-probe and empty-grid cases leave it cleared.
    if (!day.dataChanged) {
        return false;
    }
    day.dataChanged = false;
    if (day.headerProbe && !importWindowVisible) {
        return false;
    }
    // A day no field has sized holds nothing worth a store: a store of it would claim the day
    // was fetched, and every later fetch would take it at its word.
    if (day.nx < 1 || day.ny < 1) {
        return false;
    }
    day.dayNotStored = false;
    // A nonzero yearOverride replaces the day's year before the file is named, so the store is
    // filed under that year.
    if (day.yearOverride != 0) {
        day.year = static_cast<std::int16_t>(day.yearOverride);
    }
    const std::string name =
        storeFileName(regionCode, day.year, day.month, day.day, day.weekday, day.nx, day.ny);
    // If a file already exists whose name differs only in letter case, that file is the one
    // replaced.
    const std::filesystem::path path = findNoCase(storeFolder, name);
    // Until a save succeeds the records are only in memory: the next save must try again.
    const auto notWritten = [&](const Status& why) {
        day.dataChanged = true;
        return why;
    };
    // encodeDayStore's loops rely on this bound.
    if (day.nx < 0 || day.nx > kModelColumns || day.ny < 0 || day.ny > kModelRows) {
        return notWritten(Status::invalid("The day store \"" + path.string() +
                                          "\" was not written: its grid size is beyond the "
                                          "model grid."));
    }
    const Result<std::string> file = encodeDayStore(day.grid, day.status, day.nx, day.ny);
    if (!file.ok()) {
        return notWritten(
            file.status().withMessage("The day store \"" + path.string() +
                                      "\" was not written: " + file.status().message() + "."));
    }
    // A process killed while saving leaves its temporary file behind; the next save clears it.
    removeStaleTemporaries(path);
    // A failed replace keeps the change flag set, so the next save tries again.
    if (const Status written = replaceFileAtomically(path, *file); !written.ok()) {
        return notWritten(written);
    }
    return true;
}

Result<DayStoreContent> readDayStoreFile(const std::filesystem::path& path) {
    // Every failure is reworded to name the file but keeps its status kind, which
    // setAsideUnreadableStores sorts on.
    const auto refuse = [&](const Status& why) {
        return why.withMessage("The day store \"" + path.string() +
                               "\" cannot be read: " + why.message() + ".");
    };
    const std::optional<std::pair<int, int>> size = gridSizeFromStoreName(path.filename().string());
    if (!size) {
        return refuse(Status::refused("its name holds no grid size the program can take"));
    }
    std::error_code error;
    // The size is checked before reading, so an oversized file is never loaded into memory.
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (error) {
        return refuse(error == std::errc::no_such_file_or_directory
                          ? Status::notFound(error.message())
                          : Status::ioError(error.message()));
    }
    // No store of any name can be larger than the largest store of a full model grid.
    if (fileSize > largestFileSize(contentSize(kParameterCount, kTimeSlots, kStoredRecordWords,
                                               kModelColumns, kModelRows))) {
        return refuse(Status::corrupt("it is larger than a day store can be"));
    }
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        return refuse(Status::ioError("the file cannot be opened"));
    }
    // The grid size taken from the name sets both the expected length and the grid's dimensions.
    Result<DayStoreContent> decoded = decodeDayStore(*bytes, size->first, size->second);
    if (!decoded.ok()) {
        return refuse(decoded.status());
    }
    return decoded;
}

Result<std::vector<SetAsideStore>> setAsideUnreadableStores(
    const std::filesystem::path& storeFolder, std::string_view prefix, const DateTime& now) {
    // For example, at 14:05:02 the time part of the stamp is "140502".
    const std::string stamp =
        now.yymmdd() + "-" + twoDigits(now.hour) + twoDigits(now.minute) + twoDigits(now.second);
    std::vector<SetAsideStore> setAside;
    for (const std::string& name : listFiles(storeFolder, std::string(prefix) + "*.blp")) {
        const Result<DayStoreContent> read = readDayStoreFile(storeFolder / name);
        // Only Corrupt or Refused stores are renamed. A file that could not be opened, or that has
        // vanished, is left in place for a later try.
        if (read.ok() || (read.status().kind() != StatusKind::Corrupt &&
                          read.status().kind() != StatusKind::Refused)) {
            continue;
        }
        // Two runs within one second never put one damaged store over another.
        std::string keptAs = name + ".damaged-" + stamp;
        // The counter starts at 2 and rises until a name that matches no existing file in any
        // letter case is found.
        for (int n = 2; existsNoCase(storeFolder, keptAs); ++n) {
            keptAs = name + ".damaged-" + stamp + "-" + std::to_string(n);
        }
        std::error_code error;
        std::filesystem::rename(storeFolder / name, storeFolder / keptAs, error);
        // The first failed rename ends the call, and stores already renamed in this call go
        // unreported.
        if (error) {
            return Status::ioError("The day store \"" + (storeFolder / name).string() +
                                   "\" cannot be read and could not be kept aside as \"" + keptAs +
                                   "\": " + error.message() + ".");
        }
        setAside.push_back({name, keptAs, read.status().message()});
    }
    return setAside;
}

Status readDayStore(ForecastDay& day, const std::filesystem::path& storeFolder,
                    std::string_view name) {
    // On failure the day is left untouched. On success both the current and previous sizes are set
    // from the store, so a later size change can be detected.
    Result<DayStoreContent> decoded = readDayStoreFile(findNoCase(storeFolder, name));
    if (!decoded.ok()) {
        return decoded.status();
    }
    day.grid = std::move(decoded->grid);
    day.status = decoded->status;
    day.nx = day.previousNx = decoded->nx;
    day.ny = day.previousNy = decoded->ny;
    return Status::success();
}

Status readStoredDay(ForecastDay& day, const std::filesystem::path& programFolder, int region,
                     DayLoadSteps& steps) {
    // waitOn and waitOff bracket the whole load; with no early return, every path reaches waitOff.
    steps.waitOn();
    const std::filesystem::path storeFolder = findNoCase(programFolder, kStoreFolder);
    std::error_code ignored;
    std::filesystem::create_directories(storeFolder, ignored);

    // An unknown region gives an empty code, so the listed prefix starts with "_".
    const bool known = region >= 1 && region <= kRegionCount;
    const std::string code(known ? kRegions[region].code : "");
    const std::vector<std::string> stores = listFiles(
        storeFolder, storeFilePrefix(code, day.year, day.month, day.day, day.weekday) + "*.blp");
    Status read =
        Status::notFound("There is no day store for " +
                         storeFilePrefix(code, day.year, day.month, day.day, day.weekday) +
                         " in \"" + storeFolder.string() + "\".");
    // Only the first name listed is read.
    if (!stores.empty()) {
        steps.showLastDownload(stores.front());
        read = readDayStore(day, storeFolder, stores.front());
        if (read.isNotFound()) {
            // Listed but gone when read (a dangling link): the user is told, as of any store
            // that cannot be read.
            read = Status::ioError(read.message());
        }
        if (read.ok()) {
            steps.refreshStatusGrid();
            // Thermal strength at the region's last forecast hour is shown first; its hours tell
            // the map's offset from Zulu.
            const std::optional<int> last = slotOfZuluHour(regionLastForecastHour(region));
            const DownloadRecord* lead =
                known && last ? &day.status.at(Parameter::ThermalStrength, *last) : nullptr;
            if (lead != nullptr && lead->held()) {
                steps.showDayLists(std::string(kParameters[Parameter::ThermalStrength].name),
                                   std::string(kRegions[region].lastForecast));
                steps.learnZuluOffset(lead->zuluOffset());
            } else {
                steps.showDayLists({}, {});
            }
            steps.replot();
        }
    }
    if (!read.ok()) {
        // On any failure, including no store at all, the current size becomes the previous one,
        // and the day is marked as holding no grid.
        day.previousNx = day.nx;
        day.previousNy = day.ny;
        day.nx = 0;
        day.ny = 0;
    }
    steps.waitOff();
    return read;
}

}  // namespace glidara
