#pragma once

#include <filesystem>
#include <string>

namespace glidara {

struct DownloadResult {
    bool ok = false;
    // On failure: the HTTP status of an error reply, else the transfer library's error code.
    int errorNumber = 0;
    // On failure: what went wrong, without the address (which may carry an account).
    std::string errorText;
};

// Fetches a URL into a file: the only network access of the program. On success the file holds
// the whole reply body; on failure no file is written.
class Downloader {
  public:
    virtual ~Downloader() = default;
    virtual DownloadResult download(const std::string& url, const std::filesystem::path& file) = 0;
};

}  // namespace glidara
