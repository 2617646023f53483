#pragma once

#include <chrono>
#include <filesystem>

#include "common/Status.h"

namespace glidara {

// On the first start the delivered sample map "Sample Mifflin" becomes the user's map
// "Mifflin": its five files are renamed, the picture last and none over a file of that name,
// then any left-over sample files are deleted. Nothing happens when "Mifflin.bmp" exists
// already, so an interrupted rename is finished by the next call; failures are ignored (the
// sample is optional).
void installSampleMap(const std::filesystem::path& programFolder);

// The sample day delivered with the sample map: a day store of the sample map's region in
// "Blipmap Data" (made by tools/make_sample_day.sh), for a pilot who holds no forecast yet.
inline constexpr int kSampleDayYear = 2026;
inline constexpr int kSampleDayMonth = 6;
inline constexpr int kSampleDayOfMonth = 20;

// What the window says while it shows the sample day.
inline constexpr const char* kSampleDayNotice =
    "This is the sample day delivered with Glidara. To fetch today's forecast, choose \"Today\" "
    "in the date list.";

// How long a first start waits for another program that is filling the same new folder.
inline constexpr std::chrono::milliseconds kStartLockWait{60000};

// A program folder as the window's first start leaves it before anything reads it: created and
// filled with the files delivered in `dataFolder` when new or empty, and the sample map made
// the user's map. A folder in use only gets the sample map's rename, if still due. In either,
// a change of the account or a new map whose writing was stopped is finished or dropped, and
// the temporary files that killed programs left (in the folder and its day stores) are removed.
// All of it happens holding the folder lock, so nothing another program is writing is touched:
// when another program holds a folder in use, the clearing is left for a later start.
Status prepareAsFirstStart(const std::filesystem::path& programFolder,
                           const std::filesystem::path& dataFolder,
                           std::chrono::milliseconds wait = kStartLockWait);

}  // namespace glidara
