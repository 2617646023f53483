#include "retrieval/CurlTransfer.h"

namespace glidara {

void configureTransfer(CurlEasy& curl, const std::string& url, const DownloadLimits& limits,
                       char* errorBuffer) {
    curl.set(CURLOPT_URL, url.c_str());
    curl.set(CURLOPT_PROTOCOLS_STR, "http,https");
    curl.set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.set(CURLOPT_FOLLOWLOCATION, 1L);
    curl.set(CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl.set(CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    curl.set(CURLOPT_TIMEOUT, limits.totalTimeoutSeconds);
    curl.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.set(CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl.set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl.set(CURLOPT_NOSIGNAL, 1L);
    curl.set(CURLOPT_USERAGENT, "Glidara/0.1");
    curl.set(CURLOPT_ERRORBUFFER, errorBuffer);
}

DownloadResult transferResult(const TransferEnd& end, const DownloadLimits& limits,
                              const std::string& fileName) {
    auto failure = [](int number, std::string text) {
        return DownloadResult{false, number, std::move(text)};
    };
    if (end.cancelled) {
        return failure(end.code, "the download was stopped");
    }
    if (end.tooLarge || end.code == CURLE_FILESIZE_EXCEEDED) {
        return failure(CURLE_FILESIZE_EXCEEDED,
                       "the reply is larger than " + std::to_string(limits.maxBytes) + " bytes");
    }
    if (end.writeFailed) {
        return failure(CURLE_WRITE_ERROR, "could not write \"" + fileName + "\"");
    }
    if (end.code != CURLE_OK) {
        return failure(end.code, end.errorBuffer != nullptr && end.errorBuffer[0] != '\0'
                                     ? end.errorBuffer
                                     : curl_easy_strerror(end.code));
    }
    if (end.status >= 400) {
        return failure(static_cast<int>(end.status),
                       "the server answered HTTP " + std::to_string(end.status));
    }
    return {true, 0, {}};
}

}  // namespace glidara
