#pragma once

#include <filesystem>

#include "common/Status.h"

namespace glidara {

// On the first start the delivered sample map "Sample Mifflin" becomes the user's map
// "Mifflin": its five files are renamed, then any left-over sample files are deleted. Nothing
// happens when "Mifflin.bmp" exists already; failures are ignored (the sample is optional).
void installSampleMap(const std::filesystem::path& programFolder);

// A program folder as the window's first start leaves it before anything reads it: created and
// filled with the files delivered in `dataFolder` when new or empty, and the sample map made
// the user's map. A folder in use only gets the sample map's rename, if still due.
Status prepareAsFirstStart(const std::filesystem::path& programFolder,
                           const std::filesystem::path& dataFolder);

}  // namespace glidara
