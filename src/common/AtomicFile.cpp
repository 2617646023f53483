#include "common/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace glidara {

namespace {

std::string describe(const std::filesystem::path& target, int error) {
    return "Could not write \"" + target.string() + "\": " + std::strerror(error);
}

}  // namespace

Status replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                             FileAccess access) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path temp =
        target.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        return Status::ioError(describe(target, errno));
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return Status::ioError(describe(target, error));
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Status::ioError(describe(target, error));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Status::ioError(describe(target, error));
    }
    return Status::success();
}

}  // namespace glidara
