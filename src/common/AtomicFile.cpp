/*
 * Replaces files atomically and cleans up the temporary files that ended processes left behind.
 * Temporaries are named "<target>.tmp-<pid>-<n>". A name parser recovers the pid, and kill(pid, 0)
 * failing with ESRCH marks the owner as ended. Each replacement first removes the stale
 * temporaries of its own target. It then writes a new temporary, syncs it, closes it and renames
 * it over the target. The temporary is unlinked on every failure.
 */
#include "common/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace glidara {

namespace {

std::string describe(const std::filesystem::path& target, int error) {
    return "Could not write \"" + target.string() + "\": " + std::strerror(error);
}

// The process id of a temporary file's name "<prefix><pid>-<n>", if it is one.
std::optional<pid_t> temporaryOwner(std::string_view name, std::string_view prefix) {
    // The name must begin with the prefix. What follows it must then be "<pid>-<n>".
    if (name.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    // Only digits and one dash are allowed, with the dash neither first nor last and at most 9 pid
    // digits, so the pid cannot overflow. For example, with prefix "a.tmp-", "a.tmp-1234-7" gives
    // 1234, while "a.tmp-12-3-4" and "a.tmp--7" give nothing.
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size() ||
        name.find_first_not_of("0123456789-") != std::string_view::npos ||
        name.find('-', dash + 1) != std::string_view::npos || dash > 9) {
        return std::nullopt;
    }
    pid_t pid = 0;
    for (const char c : name.substr(0, dash)) {
        pid = pid * 10 + (c - '0');
    }
    // A pid of 0, as in "x.tmp-0-1", is not taken as an owner.
    return pid > 0 ? std::optional<pid_t>(pid) : std::nullopt;
}

// The process id of any temporary file's name ("<name>.tmp-<pid>-<n>"), if it is one.
std::optional<pid_t> anyTemporaryOwner(std::string_view name) {
    // The last ".tmp-" is used. A name that starts with ".tmp-" has no base name and is not a
    // temporary.
    const std::size_t at = name.rfind(".tmp-");
    if (at == std::string_view::npos || at == 0) {
        return std::nullopt;
    }
    return temporaryOwner(name.substr(at), ".tmp-");
}

// Whether the process that owns a temporary file has ended: signal 0 only asks whether the
// process exists.
bool ownerEnded(std::optional<pid_t> owner) {
    // This process's own temporaries never count as ended. A failure other than ESRCH, such as
    // EPERM for someone else's process, counts as still running.
    return owner && *owner != ::getpid() && ::kill(*owner, 0) != 0 && errno == ESRCH;
}

// Removes the files of `folder` whose names `ownerOf` reads as temporaries of ended processes.
template <typename OwnerOf>
int removeEndedTemporaries(const std::filesystem::path& folder, OwnerOf ownerOf) {
    std::error_code error;
    int removed = 0;
    // If the folder cannot be opened, the iterator starts at its end and nothing is removed.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (ownerEnded(ownerOf(entry.path().filename().string()))) {
            std::error_code ignored;
            // Removal errors are ignored, and only the files actually removed are counted.
            removed += std::filesystem::remove(entry.path(), ignored) ? 1 : 0;
        }
    }
    return removed;
}

}  // namespace

bool isTemporaryName(std::string_view name) {
    return anyTemporaryOwner(name).has_value();
}

int removeStaleTemporariesIn(const std::filesystem::path& folder) {
    return removeEndedTemporaries(folder, anyTemporaryOwner);
}

int removeStaleTemporaries(const std::filesystem::path& target) {
    // Only names that begin with the target's file name followed by ".tmp-" are candidates, so the
    // temporaries of other files in the folder are left alone.
    const std::string prefix = target.filename().string() + ".tmp-";
    return removeEndedTemporaries(
        target.parent_path(), [&](std::string_view name) { return temporaryOwner(name, prefix); });
}

Status replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                             FileAccess access) {
    // The counter is shared by every call in the process. Two replacements by the same pid
    // therefore get different names, even from different threads.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path temp =
        target.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // What an earlier, killed replacement of this file left goes first.
    removeStaleTemporaries(target);
    // The umask still narrows these modes.
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    // O_EXCL makes the open fail rather than reuse a file that already has this name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        return Status::ioError(describe(target, errno));
    }
    std::size_t written = 0;
    // write may write fewer bytes than asked for, or be interrupted by a signal, so the loop
    // resumes from the last byte written.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // errno is saved before close and unlink can overwrite it.
            const int error = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return Status::ioError(describe(target, error));
        }
        written += static_cast<std::size_t>(n);
    }
    // The data is flushed to disk before the rename, so the target's name never points at
    // unwritten bytes.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Status::ioError(describe(target, error));
    }
    // The rename swaps the target in one step, because the temporary lies in the same folder. On
    // failure the target is left untouched.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Status::ioError(describe(target, error));
    }
    return Status::success();
}

}  // namespace glidara
