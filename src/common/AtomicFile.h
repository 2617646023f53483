#pragma once

#include <filesystem>
#include <string_view>

#include "common/Status.h"

namespace glidara {

enum class FileAccess {
    Normal,     // readable by everyone the user's umask allows
    OwnerOnly,  // mode 0600, for files that hold a secret
};

enum class FileSync {
    ToDisk,  // on the disk before it replaces the target, so it survives a crash
    Cached,  // left to the system's cache: for scratch files that are read back and deleted
};

// Replaces `target` with `bytes` so that a reader sees either the old file or the new one whole:
// the bytes go to a temporary file in the same folder, which is flushed (unless `sync` is
// Cached) and renamed over the target. On failure the previous file is left as it was and the
// message names the file.
Status replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                             FileAccess access = FileAccess::Normal,
                             FileSync sync = FileSync::ToDisk);

}  // namespace glidara
