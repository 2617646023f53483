#pragma once

#include <filesystem>

namespace glidara {

// On the first start the delivered sample map "Sample Mifflin" becomes the user's map
// "Mifflin": its five files are renamed, then any left-over sample files are deleted. Nothing
// happens when "Mifflin.bmp" exists already; failures are ignored (the sample is optional).
void installSampleMap(const std::filesystem::path& programFolder);

}  // namespace glidara
