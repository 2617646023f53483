/*
 * Fetches one address into a file with a blocking libcurl transfer. It writes to a temporary file
 * named after the target and the process id, and moves that into place only when the transfer
 * succeeds. Transfer carries the state shared by download and the two callbacks: writeBody counts
 * bytes against the limit and records write failures, and onProgress runs the pump and records a
 * cancel. transferResult then turns these flags, libcurl's code and the HTTP status into the
 * result.
 */
#include "retrieval/CurlDownloader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "retrieval/CurlEasy.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

struct Transfer {
    std::FILE* out = nullptr;
    std::int64_t written = 0;
    std::int64_t maxBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    const std::function<bool()>* pump = nullptr;
    bool cancelled = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than were given makes libcurl stop with a write error; tooLarge and
    // writeFailed tell the two causes apart.
    if (transfer->written + static_cast<std::int64_t>(bytes) > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    if (std::fwrite(data, 1, bytes, transfer->out) != bytes) {
        transfer->writeFailed = true;
        return 0;
    }
    transfer->written += static_cast<std::int64_t>(bytes);
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    // An empty pump never cancels; a nonzero return makes libcurl abort the transfer.
    if (transfer->pump != nullptr && *transfer->pump && !(*transfer->pump)()) {
        transfer->cancelled = true;
        return 1;
    }
    return 0;
}

DownloadResult failure(int number, std::string text) {
    return {false, number, std::move(text)};
}

}  // namespace

DownloadResult CurlDownloader::download(const std::string& url, const fs::path& file) {
    // The process id in the name keeps two running copies of the program from writing the same
    // temporary file.
    const fs::path temp = file.string() + ".part-" + std::to_string(::getpid());
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(temp.c_str(), "wb"),
                                                        &std::fclose);
    if (!out) {
        return failure(errno, "could not create \"" + file.string() + "\"");
    }
    Transfer transfer;
    transfer.out = out.get();
    transfer.maxBytes = limits_.maxBytes;
    transfer.pump = &pump_;

    CurlEasy curl;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    configureTransfer(curl, url, limits_, errorBuffer);
    curl.set(CURLOPT_WRITEFUNCTION, &writeBody);
    curl.set(CURLOPT_WRITEDATA, &transfer);
    curl.set(CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl.set(CURLOPT_XFERINFODATA, &transfer);
    // libcurl calls the transfer-info callback only while progress is turned on.
    curl.set(CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(curl.get());
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // The file is closed here, before the result is judged, so buffered data reaches the disk and
    // a failing close counts as a write failure. release keeps the unique_ptr from closing it a
    // second time.
    const bool closed = std::fclose(out.release()) == 0;

    double seconds = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_TOTAL_TIME, &seconds);
    DownloadResult result = transferResult({code, status, transfer.cancelled, transfer.tooLarge,
                                            transfer.writeFailed || !closed, errorBuffer, seconds},
                                           limits_, file.string());
    std::error_code ignored;
    // Only a complete, closed file takes the target's name. Otherwise the temporary file is
    // removed and any file already under that name is left as it was.
    if (result.ok) {
        fs::rename(temp, file, ignored);
        if (ignored) {
            result = failure(ignored.value(), "could not write \"" + file.string() + "\"");
        }
    }
    if (!result.ok) {
        fs::remove(temp, ignored);
    }
    return result;
}

}  // namespace glidara
