/*
 * Names, saves, lists and restores byte copies of a day store, keyed by the store's file
 * modification time. A snapshot name is built by turning the store's local time into 12-hour text
 * with fileTimeText, then rewriting that text with fileNameOfTime into a 24-hour form that can go
 * in a file name. snapshotLabel turns that form back into display text, and storeNameOfSnapshot
 * leads from a snapshot back to its store. saveSnapshot takes its name from currentSnapshot and
 * writes through copyKeepingTime. restoreSnapshot first decodes the snapshot as a day store and
 * then uses copyKeepingTime the other way. Because a copy keeps its source's time when that time
 * can be set, a restored store names the snapshot it came from again.
 */
#include "forecast/Snapshots.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/FileLookup.h"
#include "common/FileTime.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "forecast/DayStore.h"

namespace glidara {

namespace {

// Separates a stem from the time part of a snapshot name: snapshotLabel searches for its last
// occurrence, and listSnapshots matches on stem plus this word.
constexpr std::string_view kSnapWord = "snap";

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Which half of the day a 12-hour time text ends with; None also covers 24-hour text and any
// unrecognised ending.
enum class HalfDay { None, Morning, Afternoon };

// The half-day marker at the end of a time text and how many characters it takes with the
// blank before it ("_PM" 3, "_p" 2).
std::pair<HalfDay, std::size_t> halfDayMarker(std::string_view text) {
    // Only a trailing "m" or "M" is dropped to look at the letter before it, so "_PM", "_pm", "_P"
    // and "_p" are all found. For "_PM", rest becomes "..._P", the blank sits at size-2, and the
    // length is 1 + 2 = 3.
    std::string_view rest = text;
    if (rest.size() >= 2 && lower(rest.back()) == 'm') {
        rest.remove_suffix(1);
    }
    if (rest.size() < 2 || rest[rest.size() - 2] != '_') {
        return {HalfDay::None, 0};
    }
    // The dropped "m" (0 or 1 characters) plus the letter and the blank.
    const std::size_t length = text.size() - rest.size() + 2;
    switch (lower(rest.back())) {
        case 'a':
            return {HalfDay::Morning, length};
        case 'p':
            return {HalfDay::Afternoon, length};
        // Any other letter after a blank, as in "_Xm", is no marker, and nothing is cut off.
        default:
            return {HalfDay::None, 0};
    }
}

// The copy is written beside the target and renamed over it, then given the source's time, so a
// copy is either whole or not there and its time names the same moment as the source's.
Status copyKeepingTime(const std::filesystem::path& from, const std::filesystem::path& to) {
    const std::optional<std::string> bytes = readWholeFile(from);
    const std::optional<DateTime> time = fileModifiedLocal(from);
    // A source whose bytes or time cannot be read gives one IoError naming it, before the target
    // is touched.
    if (!bytes || !time) {
        return Status::ioError("\"" + from.string() + "\" could not be read.");
    }
    if (const Status written = replaceFileAtomically(to, *bytes); !written.ok()) {
        return written;
    }
    // The copy is whole already; a time that cannot be set only changes the name its next
    // snapshot gets.
    static_cast<void>(setFileModifiedLocal(to, *time));
    return Status::success();
}

}  // namespace

// storeFileName ends with "blp"; dropping its last three characters keeps the "." before them,
// which storeNameOfSnapshot later uses to find where the stem ends.
std::string storeStem(std::string_view regionCode, int year, int month, int day, int weekday,
                      int nx, int ny) {
    std::string name = storeFileName(regionCode, year, month, day, weekday, nx, ny);
    name.resize(name.size() - 3);
    return name;
}

std::string fileTimeText(const DateTime& time) {
    // Hours 0 and 12 both show as 12, so 00:30 reads "12:30:00 AM" and 12:30 reads "12:30:00 PM";
    // hour 13 becomes 1.
    const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
    // Minutes and seconds get two digits here; month, day and hour do not, and fileNameOfTime pads
    // those.
    auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return std::to_string(time.month) + "/" + std::to_string(time.day) + "/" +
           std::to_string(time.year) + " " + std::to_string(hour12) + ":" + two(time.minute) + ":" +
           two(time.second) + (time.hour < 12 ? " AM" : " PM");
}

std::string fileNameOfTime(std::string_view text) {
    std::string out(trim(text));
    // The first two slashes and the first colon are recorded during the rewrite, so the padding
    // steps below find the month, day and hour without searching again.
    std::size_t firstSlash = std::string::npos;
    std::size_t secondSlash = std::string::npos;
    std::size_t colon = std::string::npos;
    for (std::size_t i = 0; i < out.size(); ++i) {
        char& c = out[i];
        if (c == '/') {
            c = '-';
            if (firstSlash == std::string::npos) {
                firstSlash = i;
            } else {
                secondSlash = i;
            }
        } else if (c == ' ') {
            c = '_';
        } else if (c == ':') {
            c = '~';
            if (colon == std::string::npos) {
                colon = i;
            }
        }
    }
    // The marker is looked for after blanks have become "_", because halfDayMarker looks for "_".
    // Its length is taken now; every insert below lies before the end, so the marker's characters
    // stay the last ones.
    const auto [half, markerLength] = halfDayMarker(out);
    // A one-digit hour follows the blank directly: "2004_2~15" gets a "0" and becomes
    // "2004_02~15", and the colon moves one place on.
    if (colon != std::string::npos && colon >= 2 && out[colon - 2] == '_') {
        out.insert(colon - 1, "0");
        ++colon;
    }
    // Trace of "2:15:00 PM": hour 02 with Afternoon gives 14, "12:05:00 AM" gives 00, and a 12 PM
    // hour stays 12. A text with no marker keeps its hour.
    if (colon != std::string::npos && colon >= 2 && isDigit(out[colon - 2]) &&
        isDigit(out[colon - 1])) {
        const int hour = (out[colon - 2] - '0') * 10 + (out[colon - 1] - '0');
        int hour24 = hour;
        if (half == HalfDay::Morning && hour == 12) {
            hour24 = 0;
        } else if (half == HalfDay::Afternoon && hour != 12) {
            hour24 = hour + 12;
        }
        out[colon - 2] = static_cast<char>('0' + hour24 / 10);
        out[colon - 1] = static_cast<char>('0' + hour24 % 10);
    }
    // A one-digit month puts the first slash at index 1; the "0" goes in front and pushes the
    // second slash one place on.
    if (firstSlash == 1) {
        out.insert(0, "0");
        if (secondSlash != std::string::npos) {
            ++secondSlash;
        }
    }
    // A one-digit day sits between the two dashes: "03-5-2004" becomes "03-05-2004".
    if (secondSlash != std::string::npos && secondSlash >= 2 && out[secondSlash - 2] == '-') {
        out.insert(secondSlash - 1, "0");
    }
    // Cuts "_PM" (3 characters) or "_p" (2); with no marker nothing is cut. Full trace: "3/30/2004
    // 2:15:00 PM" becomes "3-30-2004_2~15~00_PM", then "03-30-2004_14~15~00_PM", then
    // "03-30-2004_14~15~00".
    out.resize(out.size() - std::min(markerLength, out.size()));
    return out;
}

std::string snapshotName(std::string_view stem, const DateTime& storeTime) {
    // The time passes through its 12-hour text first, so a name made here equals what
    // fileNameOfTime gives for that text.
    return std::string(stem) + std::string(kSnapWord) + fileNameOfTime(fileTimeText(storeTime));
}

std::string snapshotLabel(std::string_view snapshot) {
    // The last "snap" is taken, so a stem that holds the word earlier still splits at the time
    // part. With no "snap", `when` stays empty and the name is shown as it is.
    const std::size_t word = snapshot.rfind(kSnapWord);
    const std::string_view when = word == std::string_view::npos
                                      ? std::string_view()
                                      : snapshot.substr(word + kSnapWord.size());
    const std::size_t blank = when.find('_');
    // No blank, or nothing on one side of it, is no date and time, and the name is shown
    // unchanged.
    if (blank == std::string_view::npos || blank == 0 || blank + 1 == when.size()) {
        return std::string(snapshot);
    }
    std::string date(when.substr(0, blank));
    // Everything after the first blank is the time, so a second save's "_2" stays on it:
    // "14~15~00_2" shows as "14:15:00_2".
    std::string time(when.substr(blank + 1));
    std::replace(date.begin(), date.end(), '-', '/');
    std::replace(time.begin(), time.end(), '~', ':');
    return time + "  " + date;
}

std::string storeNameOfSnapshot(std::string_view snapshot) {
    // The first "." is taken as the end of the stem: "NE_..._77R.snap03-30-2004_14~15~00" gives
    // "NE_..._77R.blp". A name with no "." gets ".blp" added to the whole name.
    const std::size_t dot = snapshot.find('.');
    return std::string(snapshot.substr(0, dot == std::string_view::npos ? snapshot.size() : dot)) +
           ".blp";
}

Result<std::filesystem::path> currentSnapshot(const std::filesystem::path& storeFolder,
                                              std::string_view stem) {
    const std::string storeName = std::string(stem) + "blp";
    // The store must exist before its time can be read. A missing store is NotFound; a store whose
    // time cannot be read is IoError.
    if (!existsNoCase(storeFolder, storeName)) {
        return Status::notFound("There is no day store \"" + storeName + "\".");
    }
    const std::filesystem::path store = findNoCase(storeFolder, storeName);
    const std::optional<DateTime> time = fileModifiedLocal(store);
    if (!time) {
        return Status::ioError("The day store \"" + store.string() + "\" could not be read.");
    }
    // The name depends only on the stem and the store's time, so one store time always gives the
    // same base name.
    return findNoCase(storeFolder, snapshotName(stem, *time));
}

Result<SnapshotSave> saveSnapshot(const std::filesystem::path& storeFolder, std::string_view stem) {
    const Result<std::filesystem::path> first = currentSnapshot(storeFolder, stem);
    if (!first.ok()) {
        return first.status();
    }
    // currentSnapshot has already shown that the store exists; its bytes are read here both to
    // compare with and to copy.
    const std::filesystem::path store = findNoCase(storeFolder, std::string(stem) + "blp");
    const std::optional<std::string> bytes = readWholeFile(store);
    if (!bytes) {
        return Status::ioError("The day store \"" + store.string() + "\" could not be read.");
    }
    // A store written twice within one second has one time for both: the second state gets a
    // name of its own, and only a snapshot of the same bytes counts as saved already.
    std::filesystem::path snapshot = *first;
    // The candidates are the base name, then base + "_2", "_3" and so on, and the first one that
    // does not exist is taken. A candidate that cannot be read never equals the bytes, so it is
    // passed over. An error from exists counts as not existing.
    for (int again = 2;; ++again) {
        std::error_code error;
        if (!std::filesystem::exists(snapshot, error)) {
            break;
        }
        if (readWholeFile(snapshot) == bytes) {
            return SnapshotSave{snapshot, true};
        }
        snapshot = first->string() + "_" + std::to_string(again);
    }
    // The copy takes the store's time, so a later save of the unchanged store looks under the same
    // base name and finds it.
    if (const Status copied = copyKeepingTime(store, snapshot); !copied.ok()) {
        return Status::ioError("The snapshot \"" + snapshot.string() +
                               "\" was not saved: " + copied.message());
    }
    // alreadySaved is false: a new file was written at `snapshot`.
    return SnapshotSave{snapshot, false};
}

std::vector<std::string> listSnapshots(const std::filesystem::path& storeFolder,
                                       std::string_view stem) {
    // Every file whose name starts with stem + "snap" matches the pattern.
    std::vector<std::string> names =
        listFiles(storeFolder, std::string(stem) + std::string(kSnapWord) + "*");
    // The half-written copy of a save under way, or of one that was killed, is no snapshot.
    std::erase_if(names, [](const std::string& name) { return isTemporaryName(name); });
    return names;
}

Result<std::string> restoreSnapshot(const std::filesystem::path& storeFolder,
                                    std::string_view snapshot) {
    // The store is named by the snapshot's own name and found case-insensitively in the same
    // folder.
    const std::string storeName = storeNameOfSnapshot(snapshot);
    const std::filesystem::path from = findNoCase(storeFolder, snapshot);
    const std::filesystem::path store = findNoCase(storeFolder, storeName);
    const auto notRestored = [&](const std::string& why) {
        return Status::ioError("The snapshot \"" + from.string() +
                               "\" was not made the day store; the store is as it was: " + why);
    };
    // Only a snapshot that reads whole as a store of its day can become that store.
    const std::optional<std::pair<int, int>> grid = gridSizeFromStoreName(storeName);
    // A temporary name is not read at all, so a half-written copy is turned away with the same
    // message as an unreadable file.
    const std::optional<std::string> bytes =
        isTemporaryName(snapshot) ? std::nullopt : readWholeFile(from);
    if (!grid || !bytes) {
        return notRestored("it is no snapshot of a day store.");
    }
    // Decoding with the grid size taken from the store's name checks that the bytes form a whole
    // store for that grid before anything is overwritten.
    if (const auto decoded = decodeDayStore(*bytes, grid->first, grid->second); !decoded.ok()) {
        return notRestored("it cannot be read as a day store: " + decoded.status().message() + ".");
    }
    // Only now is the store touched; copyKeepingTime writes beside it and renames, so a failure
    // leaves the old store in place.
    if (const Status copied = copyKeepingTime(from, store); !copied.ok()) {
        return Status::ioError(
            "The snapshot \"" + from.string() +
            "\" was not made the day store; the store is as it was: " + copied.message());
    }
    // Only the store's file name is returned, as found in the folder.
    return store.filename().string();
}

}  // namespace glidara
