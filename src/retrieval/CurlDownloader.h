#pragma once

#include <functional>

#include "common/Downloader.h"
#include "retrieval/CurlTransfer.h"

namespace glidara {

// Downloads over http and https with libcurl, one transfer at a time, each bounded by the
// DownloadLimits.
class CurlDownloader : public Downloader {
  public:
    using Limits = DownloadLimits;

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
