/*
 * Implements the folder lock with flock on a lock file, plus a process-wide table guarded by
 * heldMutex that lists the folders this process holds. The table lets join share a hold instead of
 * waiting on itself. acquire retries a non-blocking lock until it succeeds, the deadline passes,
 * stop asks or a real error occurs, and then records the folder under its key. release removes
 * that record before unlocking and closing.
 */
#include "common/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace glidara {

namespace {

// The folders this process holds the lock of, with how many holders own it.
std::mutex heldMutex;
std::map<std::string, int>& heldFolders() {
    static std::map<std::string, int> held;
    return held;
}

std::string folderKey(const std::filesystem::path& folder) {
    std::error_code error;
    // weakly_canonical maps different spellings of one folder, such as "a/../b" and "b", to one
    // key; when it fails the path is used as given.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
    return (error ? folder : canonical).string();
}

}  // namespace

FolderLock::~FolderLock() {
    release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(other.fd_), joined_(other.joined_), key_(std::move(other.key_)) {
    other.fd_ = -1;
    other.joined_ = false;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        joined_ = other.joined_;
        key_ = std::move(other.key_);
        other.fd_ = -1;
        other.joined_ = false;
    }
    return *this;
}

void FolderLock::release() {
    if (fd_ >= 0) {
        {
            const std::lock_guard<std::mutex> guard(heldMutex);
            auto& held = heldFolders();
            // The entry is dropped when its count reaches zero, so a later join takes the lock
            // afresh.
            if (const auto it = held.find(key_); it != held.end() && --it->second <= 0) {
                held.erase(it);
            }
        }
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
    joined_ = false;
}

Result<FolderLock> FolderLock::join(const std::filesystem::path& folder,
                                    std::chrono::milliseconds wait) {
    const std::string key = folderKey(folder);
    {
        const std::lock_guard<std::mutex> guard(heldMutex);
        if (heldFolders().count(key) != 0) {
            // A joined lock has no descriptor, so releasing it leaves both the table and the real
            // lock alone.
            FolderLock shared(-1, key);
            shared.joined_ = true;
            return shared;
        }
    }
    return acquire(folder, wait);
}

Result<FolderLock> FolderLock::acquire(const std::filesystem::path& folder,
                                       std::chrono::milliseconds wait,
                                       const std::function<bool()>& stop) {
    const std::filesystem::path file = folder / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Status::ioError("Could not open the lock file \"" + file.string() +
                               "\": " + std::strerror(errno));
    }
    // The object owns the descriptor from here, so each early return below closes the file through
    // the destructor; the key stays empty until the lock is held.
    FolderLock lock(fd, std::string());
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock.key_ = folderKey(folder);
            const std::lock_guard<std::mutex> guard(heldMutex);
            ++heldFolders()[lock.key_];
            return lock;
        }
        // EWOULDBLOCK means another holder has the lock and EINTR means an interrupted call; both
        // are retried, and any other error ends the wait.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return Status::ioError("Could not lock \"" + file.string() +
                                   "\": " + std::strerror(errno));
        }
        if (stop && stop()) {
            return Status::cancelled("The wait for the program folder \"" + folder.string() +
                                     "\" was stopped.");
        }
        if (std::chrono::steady_clock::now() >= until) {
            return Status::refused("Another program is changing the program folder \"" +
                                   folder.string() + "\"; try again when it has finished.");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace glidara
