#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Downloader.h"
#include "retrieval/CurlTransfer.h"

namespace glidara {

// Downloads with libcurl's multi interface: the addresses a run expects are fetched ahead over a
// few connections that are kept and reused, while the run takes the replies one by one, in its
// own order, through download(). Each transfer has the DownloadLimits of a single download.
//
// Replies fetched ahead wait in memory until they are asked for; how many may wait, and how many
// bytes, is bounded. When a transfer ends without the server having answered at all (a stall or
// a time-out) while others wait for their first byte, and the server has answered nothing else
// since that transfer was sent, the server is taken to be silent: the other transfers still waiting
// for a first byte, and any started until the run forgets its expectations, fail at once the same
// way, so a server that never answers costs a run about one stall limit rather than one per
// request. The address left unanswered is still sent when it is asked for again (a run tries a
// time-out once more). A server that went on answering other requests meanwhile loses only the
// unanswered one. A server that answers 503 (busy) is given fewer connections until the run forgets
// its expectations.
class CurlMultiDownloader : public Downloader {
  public:
    struct Options {
        DownloadLimits limits;
        // Connections to the server at once.
        int connections = 6;
        // Replies fetched ahead (running or waiting to be asked for) at most.
        int ahead = 24;
        // Bytes of replies waiting to be asked for, beyond which no further transfer starts.
        std::int64_t heldBytes = 64 * 1024 * 1024;
    };

    CurlMultiDownloader();
    explicit CurlMultiDownloader(Options options);
    ~CurlMultiDownloader() override;
    CurlMultiDownloader(const CurlMultiDownloader&) = delete;
    CurlMultiDownloader& operator=(const CurlMultiDownloader&) = delete;

    // Called at least every 20 ms while download() waits, so the window can repaint; returning
    // false stops the wait at once (the user pressed Esc): the reply is reported as stopped.
    void setPump(std::function<bool()> pump) { pump_ = std::move(pump); }

    DownloadResult download(const std::string& url, const std::filesystem::path& file) override;
    void expect(const std::vector<std::string>& urls) override;
    void forgetExpected() override;
    void wait(std::chrono::milliseconds duration) override;

    // Transfers started since this downloader was made (each attempt counts).
    int transfersStarted() const;

  private:
    struct State;
    struct Transfer;
    static void endUnrun(Transfer& transfer, const DownloadResult& result);
    void useConnections(int connections);
    int runningTransfers() const;
    void start(Transfer& transfer);
    void startMore();
    void finish(Transfer& transfer, int code);
    void pumpTransfers();
    // The transfer of `url`: the one fetched ahead, or a new one first in line.
    Transfer& transferFor(const std::string& url);
    // Runs the transfers until `asked` is done; false when the pump stopped it.
    bool waitFor(Transfer& asked);
    std::unique_ptr<Transfer> take(Transfer& asked);

    Options options_;
    std::function<bool()> pump_;
    std::unique_ptr<State> state_;
};

}  // namespace glidara
