#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include "common/Result.h"

namespace glidara {

// An exclusive hold on the program folder for one retrieval at a time: an advisory lock on the
// file "Retrieval.lock" in the folder, which the kernel releases when the holder ends however
// it ends, so a killed run never leaves the folder locked. Two holders in one process exclude
// each other too.
class FolderLock {
  public:
    static constexpr const char* kFileName = "Retrieval.lock";

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of `folder`, trying again every tenth of a second for up to `wait`, or
    // until `stop` says to give up (Esc). Refused ("busy") when another run held it all that
    // time, Cancelled when stopped, IoError when the lock file cannot be opened.
    static Result<FolderLock> acquire(const std::filesystem::path& folder,
                                      std::chrono::milliseconds wait,
                                      const std::function<bool()>& stop = {});

    bool held() const { return fd_ >= 0; }
    void release();

  private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace glidara
