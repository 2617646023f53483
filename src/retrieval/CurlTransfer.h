#pragma once

#include <cstdint>
#include <string>

#include "common/Downloader.h"
#include "retrieval/CurlEasy.h"

namespace glidara {

// The bounds of every transfer: a connect time-out, a total time-out, a limit on how long it
// may stall, a cap on the reply size and a few redirects at most, so a silent or hostile server
// can neither hang the window nor fill the disk or the memory.
struct DownloadLimits {
    long connectTimeoutSeconds = 15;
    long totalTimeoutSeconds = 60;
    // A server that sends nothing for this long is given up on before the total time-out.
    long stallSeconds = 20;
    std::int64_t maxBytes = 16 * 1024 * 1024;
    long maxRedirects = 3;
};

// Sets up a handle for one GET of `url` within `limits` (http and https only, redirects
// followed within the limit); `errorBuffer` (CURL_ERROR_SIZE bytes) receives libcurl's words.
void configureTransfer(CurlEasy& curl, const std::string& url, const DownloadLimits& limits,
                       char* errorBuffer);

// How a finished transfer ended, in the same words whichever downloader ran it.
struct TransferEnd {
    CURLcode code = CURLE_OK;
    long status = 0;  // the HTTP status, 0 when no answer came
    bool cancelled = false;
    bool tooLarge = false;
    bool writeFailed = false;
    const char* errorBuffer = "";
    double seconds = 0;  // how long the transfer ran
};
DownloadResult transferResult(const TransferEnd& end, const DownloadLimits& limits,
                              const std::string& fileName);

}  // namespace glidara
