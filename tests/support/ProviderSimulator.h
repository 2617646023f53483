/*
 * Runs the Python provider simulator from the source tree as a child process and reaches it over
 * loopback HTTP. loopbackRequest makes one HTTP/1.0 exchange and reads until the server closes the
 * connection. The constructor makes a temporary folder and spawns python3 with port 0 and a port
 * file. It then checks every 20 ms, for up to 20 s, whether the child has exited, whether the port
 * file holds a port, and whether GET /_control answers 200. stop() sends SIGTERM, waits up to 5 s
 * before SIGKILL, and removes the folder. It runs from the destructor and from each failed start
 * after the spawn.
 */
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef GLIDARA_SOURCE_DIR
#error "ProviderSimulator.h needs GLIDARA_SOURCE_DIR: call glidara_uses_simulator(<target>)"
#endif

// environ is handed to posix_spawnp so the child gets this process's environment, including the
// PATH used to find python3.
extern char** environ;

namespace glidara::test {

struct LoopbackReply {
    int status = 0;
    std::string body;
};

// One blocking HTTP/1.0 exchange with 127.0.0.1:<port>. Every send and receive gives up after
// 60 s, so a test can never hang on it. Throws when the server cannot be reached or the
// answer is not HTTP.
inline LoopbackReply loopbackRequest(int port, const std::string& method, const std::string& path,
                                     const std::string& body = {}) {
    // SOCK_CLOEXEC keeps this socket from being inherited by children spawned meanwhile.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
    }
    // The receive and send timeouts bound every blocking call on this socket to 60 s.
    const timeval limit{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port) + ": " +
                                 why);
    }
    // HTTP/1.0 makes the server close after its answer, which is what ends the read loop below.
    const std::string request =
        method + " " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" +
        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    bool sentAll = true;
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            sentAll = false;
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char buffer[16384];
    ssize_t n = 0;
    // recv returning 0 is the normal end. A negative n means an error or a timeout and is rejected
    // below.
    while (sentAll && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const auto headerEnd = answer.find("\r\n\r\n");
    // An answer is accepted only if it starts with "HTTP/" and contains the blank line that ends
    // the headers.
    if (!sentAll || n < 0 || answer.rfind("HTTP/", 0) != 0 || headerEnd == std::string::npos) {
        throw std::runtime_error(method + " " + path + " on 127.0.0.1:" + std::to_string(port) +
                                 ": no complete HTTP answer");
    }
    // In "HTTP/1.0 200 OK", atoi reads from just after the first space and stops at the next one,
    // giving 200. The body is whatever follows the blank line.
    return {std::atoi(answer.c_str() + answer.find(' ') + 1), answer.substr(headerEnd + 4)};
}

// Our provider simulator (tools/provider-sim) run as a child process on a free port of
// 127.0.0.1 for the length of a test. The constructor returns once it answers its control
// interface; the destructor stops it.
class ProviderSimulator {
  public:
    struct Options {
        std::string now;                // pins the clock ("2026-07-04T16:00:00Z"); empty: real
        std::vector<std::string> args;  // further command-line options, e.g. {"--fault", "empty"}
    };

    ProviderSimulator() : ProviderSimulator(Options{}) {}

    explicit ProviderSimulator(const Options& options) {
        // mkdtemp replaces the trailing XXXXXX inside pattern in place, so pattern holds the
        // folder's real name afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "glidara-sim-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("provider simulator: cannot make a temporary folder");
        }
        folder_ = pattern;
        // The simulator writes the port it was given into this file, since port 0 lets it choose.
        const std::string portFile = (folder_ / "port").string();

        std::vector<std::string> argv = {
            "python3",     GLIDARA_SOURCE_DIR "/tools/provider-sim/provider_sim.py",
            "--port",      "0",
            "--port-file", portFile,
            "--quiet",     "--idle-timeout",
            "120"};
        if (!options.now.empty()) {
            argv.insert(argv.end(), {"--now", options.now});
        }
        argv.insert(argv.end(), options.args.begin(), options.args.end());
        // The pointers point into argv's strings, so argv must stay unchanged until posix_spawnp
        // has returned.
        std::vector<char*> pointers;
        for (std::string& a : argv) {
            pointers.push_back(a.data());
        }
        pointers.push_back(nullptr);

        // The "listening on" line goes nowhere; problems on stderr stay visible in the test log.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned =
            ::posix_spawnp(&pid_, "python3", &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            // The child never started, so pid_ is cleared to keep stop() from signalling or
            // waiting for it.
            pid_ = -1;
            removeFolder();
            throw std::runtime_error("provider simulator: cannot start python3: " +
                                     std::string(std::strerror(spawned)));
        }

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG makes this a check rather than a wait. A match means the child has exited
            // and has been reaped.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                removeFolder();
                throw std::runtime_error("provider simulator exited before it was ready (" +
                                         (WIFEXITED(status)
                                              ? "exit status " + std::to_string(WEXITSTATUS(status))
                                              : "signal " + std::to_string(WTERMSIG(status))) +
                                         "); is python3 with its standard library installed?");
            }
            // The port file may still be empty or half written, so only a positive number is
            // taken, and reading is retried on the next pass.
            if (port_ == 0) {
                std::ifstream in(portFile);
                int port = 0;
                if (in >> port && port > 0) {
                    port_ = port;
                }
            }
            if (port_ != 0) {
                try {
                    // A 200 on /_control is the sign that the simulator is ready. A throw only
                    // means it is not listening yet.
                    if (loopbackRequest(port_, "GET", "/_control").status == 200) {
                        return;
                    }
                } catch (const std::runtime_error&) {
                    // not answering yet
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A constructor that throws runs no destructor, so the child is stopped and the folder
        // removed here.
        stop();
        throw std::runtime_error("provider simulator did not answer on /_control within 20 s");
    }

    ~ProviderSimulator() { stop(); }

    ProviderSimulator(const ProviderSimulator&) = delete;
    ProviderSimulator& operator=(const ProviderSimulator&) = delete;

    int port() const { return port_; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // POST /_control with a JSON object of changes; returns the new state (JSON).
    std::string control(const std::string& jsonChanges) const {
        return expectOk(loopbackRequest(port_, "POST", "/_control", jsonChanges), "POST /_control");
    }
    // GET /_control: the state as JSON.
    std::string state() const {
        return expectOk(loopbackRequest(port_, "GET", "/_control"), "GET /_control");
    }
    // GET /_requests: every file request so far, as JSON.
    std::string requests() const {
        return expectOk(loopbackRequest(port_, "GET", "/_requests"), "GET /_requests");
    }

  private:
    // Any status other than 200 becomes an exception carrying the body, so tests never parse an
    // error body as state.
    static std::string expectOk(LoopbackReply reply, const std::string& what) {
        if (reply.status != 200) {
            throw std::runtime_error("provider simulator: " + what + " answered " +
                                     std::to_string(reply.status) + ": " + reply.body);
        }
        return std::move(reply.body);
    }

    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // waitpid returns 0 while the child still runs. Any other value, the pid or -1, ends
            // the wait.
            while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    ::kill(pid_, SIGKILL);
                    ::waitpid(pid_, nullptr, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            pid_ = -1;
        }
        removeFolder();
    }

    void removeFolder() {
        // The error_code overload reports failure there instead of throwing, so cleanup cannot
        // throw from the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    pid_t pid_ = -1;
    int port_ = 0;
    std::filesystem::path folder_;
};

}  // namespace glidara::test
