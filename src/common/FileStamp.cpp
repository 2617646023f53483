#include "common/FileStamp.h"

#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "common/FolderLock.h"
#include "common/TextFile.h"

namespace glidara {

namespace {

// Files up to this size are hashed; larger ones (map pictures) are told by size and time alone,
// so that the window's look at the disk on every activation never reads a whole picture.
constexpr std::uintmax_t kLargestHashed = std::uintmax_t{1} << 20;

// FNV-1a over the file's bytes: enough to tell a rewrite that kept size and time.
std::uint64_t hashOfFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::uint64_t hash = 1469598103934665603ULL;
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash ^= static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]);
            hash *= 1099511628211ULL;
        }
    }
    return hash;
}

}  // namespace

FileStamp stampFile(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    FileStamp stamp;
    stamp.present = true;
    stamp.size = static_cast<std::uintmax_t>(info.st_size);
    stamp.modifiedNanoseconds =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    if (stamp.size <= kLargestHashed) {
        stamp.hash = hashOfFile(file);
    }
    return stamp;
}

Status replaceFileIfUnchanged(const std::filesystem::path& target, std::string_view bytes,
                              FileStamp& stamp, FileAccess access) {
    // Another program's long hold (a retrieval) does not stop the write: the stamp check below
    // still keeps its files from being overwritten.
    const Result<FolderLock> lock = FolderLock::join(target.parent_path(), kShortWriteWait);
    if (stampFile(target) != stamp) {
        return Status::changed("\"" + target.filename().string() +
                               "\" was changed by another program after Glidara read it.");
    }
    if (stamp.present && stamp.size == bytes.size() && readWholeFile(target) == bytes) {
        return Status::success();
    }
    if (const Status written = replaceFileAtomically(target, bytes, access); !written.ok()) {
        return written;
    }
    stamp = stampFile(target);
    return Status::success();
}

Status replaceFileKept(const std::filesystem::path& target, std::string_view bytes,
                       FileStamp* stamp, FileAccess access) {
    return stamp != nullptr ? replaceFileIfUnchanged(target, bytes, *stamp, access)
                            : replaceFileAtomically(target, bytes, access);
}

}  // namespace glidara
