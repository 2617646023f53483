#include "retrieval/CurlMultiDownloader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <new>

#include "retrieval/CurlEasy.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

// How long one wait for the network lasts before the pump is called again.
constexpr int kPollMilliseconds = 20;

// Owns one libcurl multi handle.
class CurlMulti {
  public:
    CurlMulti() {
        CurlEasy warmUp;  // libcurl's global set-up runs with the first easy handle
        handle_ = curl_multi_init();
        if (handle_ == nullptr) {
            throw std::bad_alloc();
        }
    }
    ~CurlMulti() { curl_multi_cleanup(handle_); }
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    CURLM* get() const { return handle_; }

  private:
    CURLM* handle_;
};

// The reply's body as `file`, written whole under a temporary name first.
DownloadResult writeReply(const std::string& body, const fs::path& file) {
    const fs::path temp = file.string() + ".part-" + std::to_string(::getpid());
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (out == nullptr) {
        return {false, errno, "could not create \"" + file.string() + "\""};
    }
    const bool written = std::fwrite(body.data(), 1, body.size(), out) == body.size();
    const bool closed = std::fclose(out) == 0;
    std::error_code ignored;
    if (written && closed) {
        fs::rename(temp, file, ignored);
        if (!ignored) {
            return {true, 0, {}};
        }
    }
    fs::remove(temp, ignored);
    return {false, CURLE_WRITE_ERROR, "could not write \"" + file.string() + "\""};
}

}  // namespace

struct CurlMultiDownloader::Transfer {
    std::string url;
    bool expected = false;        // fetched ahead for a run, rather than asked for there and then
    long long answersBefore = 0;  // replies the server had begun when this transfer started
    bool running = false;
    bool done = false;
    std::unique_ptr<CurlEasy> curl;
    std::string body;
    std::int64_t maxBytes = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    DownloadResult result;

    static size_t keepBody(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (static_cast<std::int64_t>(transfer->body.size() + bytes) > transfer->maxBytes) {
            transfer->tooLarge = true;
            return 0;
        }
        transfer->body.append(data, bytes);
        return bytes;
    }
};

struct CurlMultiDownloader::State {
    CurlMulti multi;
    // Every transfer not yet handed over, in the order its reply will be asked for.
    std::deque<std::unique_ptr<Transfer>> transfers;
    int started = 0;
    // Transfers the server began to answer (any status), so far.
    long long answers = 0;
    // Connections used now: fewer than allowed once the server answered that it is busy.
    int connections = 1;
    // Set when a transfer got no answer at all: the server is silent until the run forgets,
    // for every address but the one left unanswered.
    bool silent = false;
    DownloadResult silence;
    // The address left unanswered: asked for again, it is sent, so that a run can try once more.
    std::string silencedBy;
};

CurlMultiDownloader::CurlMultiDownloader() : CurlMultiDownloader(Options{}) {}

CurlMultiDownloader::CurlMultiDownloader(Options options)
    : options_(options), state_(std::make_unique<State>()) {
    options_.connections = std::max(1, options_.connections);
    options_.ahead = std::max(options_.connections, options_.ahead);
    useConnections(options_.connections);
}

void CurlMultiDownloader::useConnections(int connections) {
    state_->connections = connections;
    curl_multi_setopt(state_->multi.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS,
                      static_cast<long>(connections));
    curl_multi_setopt(state_->multi.get(), CURLMOPT_MAXCONNECTS, static_cast<long>(connections));
}

CurlMultiDownloader::~CurlMultiDownloader() {
    forgetExpected();
    for (auto& transfer : state_->transfers) {
        if (transfer->running) {
            curl_multi_remove_handle(state_->multi.get(), transfer->curl->get());
        }
    }
}

int CurlMultiDownloader::transfersStarted() const {
    return state_->started;
}

int CurlMultiDownloader::runningTransfers() const {
    return static_cast<int>(std::count_if(state_->transfers.begin(), state_->transfers.end(),
                                          [](const auto& transfer) { return transfer->running; }));
}

// A transfer that ends without being run: the server is known to be silent.
void CurlMultiDownloader::endUnrun(Transfer& transfer, const DownloadResult& result) {
    transfer.done = true;
    transfer.result = result;
}

void CurlMultiDownloader::expect(const std::vector<std::string>& urls) {
    for (const std::string& url : urls) {
        auto transfer = std::make_unique<Transfer>();
        transfer->url = url;
        transfer->expected = true;
        state_->transfers.push_back(std::move(transfer));
    }
    // The first requests go out now, while the run is busy with what it holds.
    pumpTransfers();
}

void CurlMultiDownloader::forgetExpected() {
    auto& transfers = state_->transfers;
    for (auto it = transfers.begin(); it != transfers.end();) {
        Transfer& transfer = **it;
        if (!transfer.expected) {
            ++it;
            continue;
        }
        if (transfer.running) {
            curl_multi_remove_handle(state_->multi.get(), transfer.curl->get());
        }
        it = transfers.erase(it);
    }
    state_->silent = false;
    useConnections(options_.connections);
}

void CurlMultiDownloader::start(Transfer& transfer) {
    if (state_->silent && transfer.url != state_->silencedBy) {
        endUnrun(transfer, state_->silence);
        return;
    }
    transfer.curl = std::make_unique<CurlEasy>();
    transfer.maxBytes = options_.limits.maxBytes;
    configureTransfer(*transfer.curl, transfer.url, options_.limits, transfer.errorBuffer);
    transfer.curl->set(CURLOPT_WRITEFUNCTION, &Transfer::keepBody);
    transfer.curl->set(CURLOPT_WRITEDATA, &transfer);
    transfer.curl->set(CURLOPT_PRIVATE, &transfer);
    if (curl_multi_add_handle(state_->multi.get(), transfer.curl->get()) != CURLM_OK) {
        endUnrun(transfer, {false, CURLE_OUT_OF_MEMORY, "the transfer could not be started"});
        return;
    }
    transfer.running = true;
    transfer.answersBefore = state_->answers;
    ++state_->started;
}

// Starts the next expected transfers in order, as far as the connections and the bounds on
// replies held ahead allow.
void CurlMultiDownloader::startMore() {
    int running = 0;
    int ahead = 0;
    std::int64_t held = 0;
    for (const auto& transfer : state_->transfers) {
        running += transfer->running ? 1 : 0;
        ahead += transfer->running || transfer->done ? 1 : 0;
        held += transfer->done ? static_cast<std::int64_t>(transfer->body.size()) : 0;
    }
    for (auto& transfer : state_->transfers) {
        if (running >= state_->connections || ahead >= options_.ahead ||
            held >= options_.heldBytes) {
            return;
        }
        if (!transfer->running && !transfer->done) {
            start(*transfer);
            running += transfer->running ? 1 : 0;
            ++ahead;
        }
    }
}

void CurlMultiDownloader::finish(Transfer& transfer, int result) {
    const auto code = static_cast<CURLcode>(result);
    long status = 0;
    curl_easy_getinfo(transfer.curl->get(), CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(state_->multi.get(), transfer.curl->get());
    transfer.running = false;
    transfer.done = true;
    double seconds = 0;
    curl_easy_getinfo(transfer.curl->get(), CURLINFO_TOTAL_TIME, &seconds);
    transfer.result = transferResult(
        {code, status, false, transfer.tooLarge, false, transfer.errorBuffer, seconds},
        options_.limits, "");
    if (!transfer.result.ok) {
        transfer.body.clear();
    }
    if (status == 503) {
        // The server serves fewer connections than we opened: the run goes on with as many as
        // it still serves, so that asking again has a chance.
        const int others =
            static_cast<int>(std::count_if(state_->transfers.begin(), state_->transfers.end(),
                                           [](const auto& other) { return other->running; }));
        useConnections(std::max(1, std::min(state_->connections, others)));
    }
    if (status != 0) {
        ++state_->answers;
        if (state_->silent && transfer.url == state_->silencedBy) {
            // Asked once more, the request left unanswered was answered: the server is back, and
            // what is sent from now on is waited for again.
            state_->silent = false;
            state_->silencedBy.clear();
        }
    }
    const bool unanswered = code == CURLE_OPERATION_TIMEDOUT && status == 0;
    // Others waiting on the server for a first byte: what the silence would cost.
    const bool othersWaiting =
        std::any_of(state_->transfers.begin(), state_->transfers.end(), [&](const auto& other) {
            long answered = 0;
            if (other.get() != &transfer && other->running) {
                curl_easy_getinfo(other->curl->get(), CURLINFO_RESPONSE_CODE, &answered);
            }
            return other.get() != &transfer && other->running && answered == 0 &&
                   other->body.empty();
        });
    // A server that answered any request since this one was sent is not silent: this one alone
    // went unanswered. Nor is one that left a single request unanswered while no other was
    // waiting (a request asked once more after the others were all answered): that request
    // alone failed.
    if (unanswered && othersWaiting && !state_->silent &&
        state_->answers == transfer.answersBefore) {
        // Everyone else still waiting on this server would wait as long for nothing.
        state_->silent = true;
        state_->silencedBy = transfer.url;
        // The others are given up on because of this one: their failure says so.
        state_->silence = {false, transfer.result.errorNumber,
                           "not waited for: the server left an earlier request unanswered (" +
                               transfer.result.errorText + ")",
                           DownloadFailure::NoReply};
        for (auto& other : state_->transfers) {
            long answered = 0;
            if (other->running) {
                curl_easy_getinfo(other->curl->get(), CURLINFO_RESPONSE_CODE, &answered);
            }
            if (other->running && answered == 0 && other->body.empty()) {
                curl_multi_remove_handle(state_->multi.get(), other->curl->get());
                other->running = false;
                endUnrun(*other, state_->silence);
            }
        }
    }
}

// Lets libcurl move every transfer on, takes those that ended and starts the next ones.
void CurlMultiDownloader::pumpTransfers() {
    startMore();
    int stillRunning = 0;
    curl_multi_perform(state_->multi.get(), &stillRunning);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(state_->multi.get(), &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        const CURLcode code = message->data.result;
        if (transfer != nullptr && transfer->running) {
            finish(*transfer, code);
        }
    }
    startMore();
}

void CurlMultiDownloader::wait(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    for (auto now = std::chrono::steady_clock::now(); now < end;
         now = std::chrono::steady_clock::now()) {
        pumpTransfers();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        curl_multi_poll(state_->multi.get(), nullptr, 0,
                        static_cast<int>(std::min<long long>(left.count() + 1, kPollMilliseconds)),
                        nullptr);
    }
    pumpTransfers();
}

DownloadResult CurlMultiDownloader::download(const std::string& url, const fs::path& file) {
    Transfer& asked = transferFor(url);
    if (!waitFor(asked)) {
        return transferResult({CURLE_ABORTED_BY_CALLBACK, 0, true, false, false, ""},
                              options_.limits, file.string());
    }
    std::unique_ptr<Transfer> taken = take(asked);
    // The freed place goes to the next transfer at once.
    pumpTransfers();
    if (!taken->result.ok) {
        return taken->result;
    }
    return writeReply(taken->body, file);
}

CurlMultiDownloader::Transfer& CurlMultiDownloader::transferFor(const std::string& url) {
    auto& transfers = state_->transfers;
    auto it = std::find_if(transfers.begin(), transfers.end(),
                           [&](const auto& transfer) { return transfer->url == url; });
    if (it != transfers.end() && (*it)->expected) {
        // The run has passed over what it expected before this address: it will not ask for it.
        while (transfers.begin() != it && (*transfers.begin())->expected) {
            if ((*transfers.begin())->running) {
                curl_multi_remove_handle(state_->multi.get(), (*transfers.begin())->curl->get());
            }
            transfers.pop_front();
        }
        it = transfers.begin();
        while ((*it)->url != url) {
            ++it;
        }
    }
    if (it == transfers.end()) {
        auto transfer = std::make_unique<Transfer>();
        transfer->url = url;
        transfers.push_front(std::move(transfer));
        it = transfers.begin();
    }
    return **it;
}

bool CurlMultiDownloader::waitFor(Transfer& asked) {
    auto& transfers = state_->transfers;
    // What is asked for now goes first, whatever the bounds on fetching ahead, but never beyond
    // the connections: a transfer queued inside libcurl for a connection would spend its time
    // limits waiting, and fail for a reason that is not the server's.
    auto startAsked = [&] {
        if (!asked.running && !asked.done && runningTransfers() < state_->connections) {
            start(asked);
        }
    };
    startAsked();
    while (!asked.done) {
        if (pump_ && !pump_()) {
            if (asked.running) {
                curl_multi_remove_handle(state_->multi.get(), asked.curl->get());
            }
            transfers.erase(std::find_if(transfers.begin(), transfers.end(),
                                         [&](const auto& t) { return t.get() == &asked; }));
            return false;
        }
        pumpTransfers();
        startAsked();
        if (!asked.done) {
            curl_multi_poll(state_->multi.get(), nullptr, 0, kPollMilliseconds, nullptr);
        }
    }
    return true;
}

std::unique_ptr<CurlMultiDownloader::Transfer> CurlMultiDownloader::take(Transfer& asked) {
    auto& transfers = state_->transfers;
    std::unique_ptr<Transfer> taken = std::move(*std::find_if(
        transfers.begin(), transfers.end(), [&](const auto& t) { return t.get() == &asked; }));
    transfers.erase(std::find_if(transfers.begin(), transfers.end(),
                                 [](const auto& t) { return t == nullptr; }));
    return taken;
}

}  // namespace glidara
