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

namespace {

// What kind of failure a transfer error was. libcurl gives one code for a stall and for the
// total time limit: a transfer that ended before the total limit stalled.
DownloadFailure transferFailure(const TransferEnd& end, const DownloadLimits& limits) {
    switch (end.code) {
        case CURLE_OPERATION_TIMEDOUT:
            if (end.status == 0) {
                return DownloadFailure::NoReply;
            }
            return end.seconds + 0.5 < static_cast<double>(limits.totalTimeoutSeconds)
                       ? DownloadFailure::Stalled
                       : DownloadFailure::TimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return end.status == 0 ? DownloadFailure::NoReply : DownloadFailure::Other;
        default:
            return DownloadFailure::Other;
    }
}

}  // namespace

DownloadResult transferResult(const TransferEnd& end, const DownloadLimits& limits,
                              const std::string& fileName) {
    auto failure = [](int number, std::string text, DownloadFailure kind) {
        return DownloadResult{false, number, std::move(text), kind};
    };
    if (end.cancelled) {
        return failure(end.code, "the download was stopped", DownloadFailure::Stopped);
    }
    if (end.tooLarge || end.code == CURLE_FILESIZE_EXCEEDED) {
        return failure(CURLE_FILESIZE_EXCEEDED,
                       "the reply is larger than " + std::to_string(limits.maxBytes) + " bytes",
                       DownloadFailure::TooLarge);
    }
    if (end.writeFailed) {
        return failure(CURLE_WRITE_ERROR, "could not write \"" + fileName + "\"",
                       DownloadFailure::Other);
    }
    if (end.code == CURLE_OUT_OF_MEMORY) {
        // How libcurl ends a reply whose header goes on past its limit (our requests are far
        // below its limit on theirs): the server did reply, with something no client reads.
        return failure(end.code, "the server's reply header is too long to be read",
                       DownloadFailure::Other);
    }
    if (end.code != CURLE_OK) {
        DownloadResult result = failure(end.code,
                                        end.errorBuffer != nullptr && end.errorBuffer[0] != '\0'
                                            ? end.errorBuffer
                                            : curl_easy_strerror(end.code),
                                        transferFailure(end, limits));
        // A time-out, or a connection the server closed or reset on us.
        result.transient = end.code == CURLE_OPERATION_TIMEDOUT || end.code == CURLE_GOT_NOTHING ||
                           end.code == CURLE_RECV_ERROR || end.code == CURLE_SEND_ERROR;
        return result;
    }
    if (end.status >= 400) {
        DownloadResult result = failure(static_cast<int>(end.status),
                                        "the server answered HTTP " + std::to_string(end.status),
                                        DownloadFailure::ErrorStatus);
        result.transient = end.status >= 500;
        return result;
    }
    return {true, 0, {}, DownloadFailure::None};
}

}  // namespace glidara
