#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "common/Result.h"
#include "common/Status.h"

namespace glidara {

// A snapshot is a copy of a day store kept beside it in "Blipmap Data", named after the time the
// store was last written: the store's name without its final "blp", "snap" and the time stamp
// ("NE_040330_Tue_Mar_30_93C_77R.snap03-30-2004_14~15~00"). It holds the store's bytes as they
// were, so any snapshot can be made the store again.

// The store's name without its final "blp" ("NE_040330_Tue_Mar_30_93C_77R.").
std::string storeStem(std::string_view regionCode, int year, int month, int day, int weekday,
                      int nx, int ny);

// A file time as text, month/day/year and a 12-hour clock with its half-day marker
// ("3/30/2004 2:15:00 PM").
std::string fileTimeText(const DateTime& time);

// Makes a date-time text usable in a file name: "/" becomes "-", blanks "_", ":" "~", the month,
// day and hour get two digits, and a 12-hour time with "AM"/"PM" (or "a"/"p") becomes a 24-hour
// time without its marker, so that a morning and an afternoon time never give one name:
// "3/30/2004 2:15:00 PM" gives "03-30-2004_14~15~00".
std::string fileNameOfTime(std::string_view text);

// The snapshot name for a store of stem `stem` last written at `storeTime`.
std::string snapshotName(std::string_view stem, const DateTime& storeTime);

// How the snapshot list shows a snapshot: the time it keeps first, as it tells the day's
// snapshots apart, then its date ("...snap03-30-2004_14~15~00" gives "14:15:00  03/30/2004").
// A name of another form is shown as it is.
std::string snapshotLabel(std::string_view snapshot);

// The store a snapshot belongs to: its name up to its first ".", and "blp".
std::string storeNameOfSnapshot(std::string_view snapshot);

struct SnapshotSave {
    std::filesystem::path path;  // the snapshot file
    bool alreadySaved = false;   // it existed already: nothing was copied
};

// The snapshot that a save of the store `stem` + "blp" would make now. NotFound when there is no
// such store.
Result<std::filesystem::path> currentSnapshot(const std::filesystem::path& storeFolder,
                                              std::string_view stem);

// Copies the store `stem` + "blp" to its snapshot unless that exists already. The copy keeps the
// store's time, and is written whole or not at all. NotFound when there is no store; a failed
// copy is an IoError naming the file.
Result<SnapshotSave> saveSnapshot(const std::filesystem::path& storeFolder, std::string_view stem);

// The snapshots of the store `stem` + "blp", in name order.
std::vector<std::string> listSnapshots(const std::filesystem::path& storeFolder,
                                       std::string_view stem);

// Makes the snapshot `snapshot` the store again, keeping the snapshot's time. The store is
// replaced only once the copy is whole: when the snapshot cannot be read or the copy fails, the
// store is left as it was and the message says why. Returns the store's name.
Result<std::string> restoreSnapshot(const std::filesystem::path& storeFolder,
                                    std::string_view snapshot);

}  // namespace glidara
