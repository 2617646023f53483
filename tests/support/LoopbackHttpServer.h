#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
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

    explicit LoopbackHttpServer(Reply reply) : reply_(std::move(reply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackHttpServer() {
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

    static std::string response(int status, const std::string& body,
                                const std::string& extraHeaders = {}) {
        return "HTTP/1.1 " + std::to_string(status) +
               " X\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }

  private:
    bool waitReadable(int fd) {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                return true;
            }
        }
        return false;
    }

    void serve() {
        while (waitReadable(listener_)) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos && waitReadable(client)) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(n));
            }
            ++requests_;
            const auto start = request.find(' ');
            const auto end = request.find(' ', start + 1);
            const std::string path =
                start == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
            const std::string answer = reply_(path);
            if (answer.empty()) {
                silent_.push_back(client);  // held open, unanswered, until the server stops
                continue;
            }
            {
                std::size_t sent = 0;
                while (sent < answer.size()) {
                    const ssize_t n =
                        ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) {
                        break;
                    }
                    sent += static_cast<std::size_t>(n);
                }
            }
            ::close(client);
        }
        for (const int client : silent_) {
            ::close(client);
        }
    }

    Reply reply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::vector<int> silent_;
    std::thread thread_;
};

}  // namespace glidara::test
