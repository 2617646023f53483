#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace glidara {

// Why a request brought no reply to read, as a run counts its failed requests.
enum class DownloadFailure {
    None,
    NoReply,      // the server never answered: no connection, or silence until a limit
    Stalled,      // the server answered, then sent nothing for the stall limit
    TimedOut,     // the reply was still coming at the total time limit
    ErrorStatus,  // the server answered with an error status
    TooLarge,     // the reply was over the size cap
    Stopped,      // the pilot stopped the run (Esc)
    Other,        // anything else the transfer reported (a write failure, a refused redirect)
};

// The word a run's summary gives a failure: "no reply", "stalled", "timed out", ...
inline const char* failureWord(DownloadFailure failure) {
    switch (failure) {
        case DownloadFailure::None:
            return "none";
        case DownloadFailure::NoReply:
            return "no reply";
        case DownloadFailure::Stalled:
            return "stalled";
        case DownloadFailure::TimedOut:
            return "timed out";
        case DownloadFailure::ErrorStatus:
            return "error status";
        case DownloadFailure::TooLarge:
            return "too large";
        case DownloadFailure::Stopped:
            return "stopped";
        case DownloadFailure::Other:
            break;
    }
    return "failed";
}

struct DownloadResult {
    bool ok = false;
    // On failure: the HTTP status of an error reply, else the transfer library's error code.
    int errorNumber = 0;
    // On failure: what went wrong, without the address (which may carry an account).
    std::string errorText;
    // On failure: which kind of failure it was.
    DownloadFailure failure = DownloadFailure::Other;
    // On failure: the kind of fault that often passes (an error status of 500 or above, a
    // connection reset, a time-out), so asking once more after a pause may bring the reply.
    bool transient = false;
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

    // Lets `duration` pass (a pause before a request is asked again); a downloader that fetches
    // ahead keeps its transfers going meanwhile, so that none of them runs out its time limits
    // unattended.
    virtual void wait(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }
};

}  // namespace glidara
