#pragma once

#include <filesystem>
#include <string>
#include <vector>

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

    // Hints for a downloader that fetches ahead: these addresses will be asked for next, in this
    // order, after any told before. Only download() hands a reply over, so what is asked for and
    // in which order never depends on the hints; an address asked for again, or never told
    // about, is fetched there and then.
    virtual void expect(const std::vector<std::string>& /*urls*/) {}
    // The addresses told about and not yet asked for will not be: their transfers are stopped
    // and what they brought is dropped unread.
    virtual void forgetExpected() {}
};

}  // namespace glidara
