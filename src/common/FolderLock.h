#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "common/Result.h"

namespace glidara {

// An exclusive hold on the program folder for one writer at a time (a retrieval, an import, a new
// map, the account, a clean-up of leftovers): an advisory lock on the file "Retrieval.lock" in
// the folder, which the kernel releases when the holder ends however it ends, so a killed
// program never leaves the folder locked. Two holders in one process exclude each other too,
// unless the second joins the first (join).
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

    // A short write of a program that may already hold the folder for longer work (the window
    // learns a map's time offset while its own run holds the folder): joins that hold when this
    // process has one, else takes the lock as acquire does.
    static Result<FolderLock> join(const std::filesystem::path& folder,
                                   std::chrono::milliseconds wait);

    bool held() const { return fd_ >= 0 || joined_; }
    void release();

  private:
    FolderLock(int fd, std::string key) : fd_(fd), key_(std::move(key)) {}
    int fd_ = -1;
    bool joined_ = false;  // a share of another holder's lock: releasing it releases nothing
    std::string key_;      // the folder, as this process's holders are listed by
};

}  // namespace glidara
