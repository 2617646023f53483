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
// target. On failure the previous file is left as it was and the message names the file. The
// temporaries that killed replacements of the same target left are removed first.
Status replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                             FileAccess access = FileAccess::Normal);

// Removes the temporary files of `target` ("<name>.tmp-<pid>-<n>") that processes which no
// longer run left behind, e.g. when killed in the middle of a replace. Those of running
// processes, this one included, are left alone. Returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& target);

// Removes every temporary file in `folder` ("<name>.tmp-<pid>-<n>", not below it) that a process
// which no longer runs left behind. Returns how many were removed.
int removeStaleTemporariesIn(const std::filesystem::path& folder);

// Whether a file name is that of a replacement's temporary file ("<name>.tmp-<pid>-<n>").
bool isTemporaryName(std::string_view name);

}  // namespace glidara
