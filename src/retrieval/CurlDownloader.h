#pragma once

#include <cstdint>
#include <functional>

#include "common/Downloader.h"

namespace glidara {

// Downloads over http and https with libcurl. Every transfer is bounded: a connect time-out, a
// total time-out, a limit on how long it may stall, a cap on the reply size and a few redirects
// at most, so a silent or hostile server can neither hang the window nor fill the disk.
class CurlDownloader : public Downloader {
  public:
    struct Limits {
        long connectTimeoutSeconds = 15;
        long totalTimeoutSeconds = 60;
        // A server that sends nothing for this long is given up on before the total time-out.
        long stallSeconds = 20;
        std::int64_t maxBytes = 16 * 1024 * 1024;
        long maxRedirects = 3;
    };

    CurlDownloader() = default;
    explicit CurlDownloader(Limits limits) : limits_(limits) {}

    // Called often while a transfer runs, so the window can repaint; returning false stops
    // the transfer (the user pressed Esc).
    void setPump(std::function<bool()> pump) { pump_ = std::move(pump); }

    DownloadResult download(const std::string& url, const std::filesystem::path& file) override;

  private:
    Limits limits_;
    std::function<bool()> pump_;
};

}  // namespace glidara
