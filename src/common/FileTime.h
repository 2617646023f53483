#pragma once

#include <filesystem>
#include <optional>

#include "common/Clock.h"
#include "common/Status.h"

namespace glidara {

// A file's modification time on the local clock, to the second; nullopt when the file cannot be
// examined.
std::optional<DateTime> fileModifiedLocal(const std::filesystem::path& path);

// Sets a file's modification time to a local time, to the second.
Status setFileModifiedLocal(const std::filesystem::path& path, const DateTime& local);

}  // namespace glidara
