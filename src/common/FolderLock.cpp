#include "common/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

namespace glidara {

FolderLock::~FolderLock() {
    release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void FolderLock::release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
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
    FolderLock lock(fd);
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return lock;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return Status::ioError("Could not lock \"" + file.string() +
                                   "\": " + std::strerror(errno));
        }
        if (stop && stop()) {
            return Status::cancelled("The wait for the program folder \"" + folder.string() +
                                     "\" was stopped.");
        }
        if (std::chrono::steady_clock::now() >= until) {
            return Status::refused("Another retrieval is using the program folder \"" +
                                   folder.string() + "\"; try again when it has finished.");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace glidara
