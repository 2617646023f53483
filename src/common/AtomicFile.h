#pragma once

#include <filesystem>
#include <string_view>

#include "common/Status.h"

namespace glidara {

enum class FileAccess {
    Normal,     // readable by everyone the user's umask allows
    OwnerOnly,  // mode 0600, for files that hold a secret
};

// Replaces `target` with `bytes` so that a reader sees either the old file or the new one whole:
// the bytes go to a temporary file in the same folder, which is flushed and renamed over the
// target. On failure the previous file is left as it was and the message names the file.
Status replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                             FileAccess access = FileAccess::Normal);

// Removes the temporary files of `target` ("<name>.tmp-<pid>-<n>") that processes which no
// longer run left behind, e.g. when killed in the middle of a replace. Those of running
// processes, this one included, are left alone. Returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& target);

}  // namespace glidara
