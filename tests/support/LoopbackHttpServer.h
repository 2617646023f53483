/*
 * A one-thread HTTP server on a loopback port chosen by the kernel, for tests. The constructor
 * binds and listens before it starts the thread, so url() is usable as soon as construction ends.
 * serve() takes one connection at a time and reads until the blank line that ends the headers. It
 * passes the path found between the first two spaces to reply_, then sends the answer at once,
 * holds it until due, refuses it with 503, or keeps the connection silent. The wait loops poll in
 * short steps, so the destructor's stop_ is noticed within about 50 ms.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace glidara::test {

// A tiny HTTP server on 127.0.0.1 for tests: each request's path goes to `reply`, whose result
// is sent back as the raw response. An empty reply keeps the connection silent until the
// server stops, which is how tests make a server that never answers.
class LoopbackHttpServer {
  public:
    using Reply = std::function<std::string(const std::string& path)>;

    // A busy server: every reply is held for `holdMilliseconds` before it is sent, and a request
    // that arrives while `serves` replies are held is answered 503 at once.
    struct Busy {
        // Zero turns off the 503 limit.
        int serves = 0;
        // Zero sends each reply as soon as it is made.
        int holdMilliseconds = 0;
    };

    // Busy{0, 0} means no reply is held and none is refused.
    explicit LoopbackHttpServer(Reply reply) : LoopbackHttpServer(std::move(reply), Busy{0, 0}) {}

    LoopbackHttpServer(Reply reply, Busy busy) : reply_(std::move(reply)), busy_(busy) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname then reads back.
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // The thread starts last, once listener_ and port_ are set, because serve() uses them.
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackHttpServer() {
        // stop_ must be set before the join, or the serving loop would never end and the join
        // would wait forever.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return requests_; }
    // Requests answered 503 because `serves` replies were held.
    int busyReplies() const { return busyReplies_; }

    static std::string response(int status, const std::string& body,
                                const std::string& extraHeaders = {}) {
        // Connection: close and a Content-Length taken from the body tell the client where the
        // answer ends. Each header in extraHeaders must end with its own CRLF.
        return "HTTP/1.1 " + std::to_string(status) +
               " X\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }

  private:
    // Returns false only once the server is stopping, so a client that never sends blocks nothing
    // for long.
    bool waitReadable(int fd) {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                return true;
            }
        }
        return false;
    }

    struct Held {
        int client;
        std::string answer;
        std::chrono::steady_clock::time_point due;
    };

    // MSG_NOSIGNAL keeps a client that has already gone from raising SIGPIPE. Sending stops on any
    // error, and the client is closed in every case.
    static void sendAll(int client, const std::string& answer) {
        std::size_t sent = 0;
        while (sent < answer.size()) {
            const ssize_t n =
                ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
        ::close(client);
    }

    // Sends the held replies whose time has come.
    void sendDue() {
        const auto now = std::chrono::steady_clock::now();
        // erase returns the next element, so the iterator is advanced only when nothing was
        // removed.
        for (auto it = held_.begin(); it != held_.end();) {
            if (it->due <= now) {
                sendAll(it->client, it->answer);
                it = held_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Waits for the listener, sending held replies meanwhile.
    bool waitForClient() {
        while (!stop_) {
            sendDue();
            pollfd p{listener_, POLLIN, 0};
            // While replies are held, the 2 ms poll sends each one close to its due time.
            // Otherwise the loop only checks stop_ every 50 ms.
            if (::poll(&p, 1, held_.empty() ? 50 : 2) > 0) {
                return true;
            }
        }
        return false;
    }

    void serve() {
        while (waitForClient()) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            std::string request;
            char buffer[4096];
            // Only the headers are read; any request body is ignored.
            while (request.find("\r\n\r\n") == std::string::npos && waitReadable(client)) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(n));
            }
            ++requests_;
            // For "GET /a HTTP/1.1", start is 3 and end is 6, giving "/a". A request with no space
            // gives an empty path.
            const auto start = request.find(' ');
            const auto end = request.find(' ', start + 1);
            const std::string path =
                start == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
            const std::string answer = reply_(path);
            if (answer.empty()) {
                silent_.push_back(client);  // held open, unanswered, until the server stops
                continue;
            }
            // held_ only grows when holdMilliseconds is above zero. With no holding, no request is
            // ever refused with 503.
            if (busy_.serves > 0 && static_cast<int>(held_.size()) >= busy_.serves) {
                ++busyReplies_;
                sendAll(client, response(503, "busy"));
            } else if (busy_.holdMilliseconds > 0) {
                held_.push_back({client, answer,
                                 std::chrono::steady_clock::now() +
                                     std::chrono::milliseconds(busy_.holdMilliseconds)});
            } else {
                sendAll(client, answer);
            }
        }
        // When the server stops, held replies are closed unsent, and silent connections are closed
        // too.
        for (const Held& waiting : held_) {
            ::close(waiting.client);
        }
        for (const int client : silent_) {
            ::close(client);
        }
    }

    Reply reply_;
    Busy busy_;
    std::vector<Held> held_;
    std::atomic<int> busyReplies_{0};
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::vector<int> silent_;
    std::thread thread_;
};

}  // namespace glidara::test
