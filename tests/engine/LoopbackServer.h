/*
 * Serves canned HTTP answers to tests from inside the test process. One thread accepts connections
 * and starts a handler thread for each, which reads a whole request, records its target, answers
 * according to the path and closes the socket. The mutex guards the handler list and the recorded
 * targets, and an atomic flag tells the accept loop and the silent handlers to finish. A separate
 * helper finds a port where connecting fails.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of code that talks HTTP.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

inline std::string bigBody() {
    // 8 << 20 is 8,388,608 bytes. The letters repeat every 23 bytes, which does not divide a power
    // of two, so a 4096-byte block lost in the middle shifts the pattern by two letters and shows
    // up in a comparison.
    std::string body(8 << 20, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = char('a' + i % 23);
    return body;
}

// A small HTTP/1.1 server on 127.0.0.1 (a free port), one thread per connection:
//   /ok -> 200 "hello", /missing -> 404, /big -> 8 MiB, /echo -> the request it got,
//   /silent -> never answers.
class LoopbackServer {
public:
    LoopbackServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The zeroed address asks for port 0, so the system picks a free one. On failure no thread
        // starts and port_ stays 0.
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(listen_, 16) != 0)
            return;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        // The chosen port is known only after the bind, and url() needs it.
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        // Joined before the handlers, so that no new one can be added meanwhile.
        if (acceptor_.joinable()) acceptor_.join();
        ::close(listen_);
        std::lock_guard lock(mutex_);
        for (auto& t : handlers_) t.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The request targets ("/path?query") received so far, in order of arrival.
    std::vector<std::string> receivedTargets() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            // The 20 ms limit lets the loop look at stop_ again even when nobody connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            handlers_.emplace_back([this, fd] { serve(fd); });
        }
    }

    static std::optional<std::string> readRequest(int fd) {
        std::string in;
        char buf[4096];
        size_t headEnd;
        // A request may arrive in pieces, so the blank line is searched for in all the bytes so
        // far.
        while ((headEnd = in.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return std::nullopt;
            in.append(buf, size_t(n));
        }
        size_t length = 0;
        auto cl = in.find("Content-Length: ");
        // 16 is the length of "Content-Length: ". A match past the head belongs to the body and is
        // ignored; without the header the body counts as empty.
        if (cl != std::string::npos && cl < headEnd) length = std::stoul(in.substr(cl + 16));
        // The 4 is the blank line itself: with headEnd 100 and a length of 5, reading goes on
        // until 109 bytes are in.
        while (in.size() < headEnd + 4 + length) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return std::nullopt;
            in.append(buf, size_t(n));
        }
        return in;
    }

    void serve(int fd) {
        auto request = readRequest(fd);
        // "GET /ok HTTP/1.1" is cut after the first space and then before the next, which leaves
        // "/ok".
        std::string path = request ? request->substr(request->find(' ') + 1) : "";
        path = path.substr(0, path.find(' '));
        if (request) {
            // Recorded before the answer is sent, so a client that has its answer finds its target
            // in receivedTargets().
            std::lock_guard lock(mutex_);
            received_.push_back(path);
        }
        if (path == "/silent") {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else if (request) {
            // Targets are compared whole, query included: "/ok?x=1" gets status 200 with the body
            // "not here".
            int code = path == "/missing" ? 404 : 200;
            std::string body = path == "/ok"     ? "hello"
                               : path == "/big"  ? loopback::bigBody()
                               : path == "/echo" ? *request
                                                 : "not here";
            std::string head = "HTTP/1.1 " + std::to_string(code) +
                               (code == 200 ? " OK" : " Not Found") +
                               "\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n";
            sendAll(fd, head + body);
        }
        ::close(fd);
    }

    static void sendAll(int fd, const std::string& data) {
        for (size_t sent = 0; sent < data.size();) {
            // send() may take only part of a large body, so the loop goes on from what was sent.
            // MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE
            // that would end the test process.
            ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += size_t(n);
        }
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> handlers_;
    std::vector<std::string> received_;
};

// A loopback port nobody listens on (a server that is down).
inline int closedPort() {
    // The port is bound to learn a free number but never listened on, then released, so a
    // connection to it is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace loopback

using loopback::closedPort;
using loopback::LoopbackServer;
