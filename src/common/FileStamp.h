#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "common/AtomicFile.h"
#include "common/Status.h"

namespace glidara {

// What a file was when a program read it: whether it was there, its size, its modification time
// and a hash of its bytes. A program that keeps a file in memory and writes it back takes the
// stamp when it reads the file; an equal stamp later means no other program changed the file
// meanwhile.
struct FileStamp {
    bool present = false;
    std::uintmax_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t hash = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of a file as it is now (not present when it cannot be examined). Files larger than
// a megabyte (map pictures) are stamped by size and time alone.
FileStamp stampFile(const std::filesystem::path& file);

// How long a short write waits for another program's hold on the folder before it goes on with
// the stamp check alone: a retrieval may hold the folder for minutes, and the window must not
// hang that long.
inline constexpr std::chrono::milliseconds kShortWriteWait{3000};

// Replaces `target` with `bytes` (as replaceFileAtomically does) only when the file is still as
// `stamp` found it, holding the folder lock of the target's folder for the check and the
// replacement. Changed, with nothing written, when another program changed (or removed, or
// made) the file since; on success `stamp` becomes the new file's. A file that holds `bytes`
// already is left as it is, so other programs see no change where there is none.
Status replaceFileIfUnchanged(const std::filesystem::path& target, std::string_view bytes,
                              FileStamp& stamp, FileAccess access = FileAccess::Normal);

// replaceFileIfUnchanged when the writer kept the stamp of its reading, else
// replaceFileAtomically (a file written whole by a program that never read it).
Status replaceFileKept(const std::filesystem::path& target, std::string_view bytes,
                       FileStamp* stamp, FileAccess access = FileAccess::Normal);

}  // namespace glidara
