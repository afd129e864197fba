#pragma once

// A flood of connections that never log in, for the tests of servers on the loopback network:
// `count` sockets from the given loopback addresses, each connected again at once whenever the
// server closes it or says anything after its greeting (the reason it closes it), on a thread of
// its own, until the flood is destroyed. Bounded: at most `perSecond` new connections a second
// and `maxReconnects` in all, and only to 127.0.0.1.

#include <QHostAddress>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace kvl::test {

class SilentFlood {
public:
    SilentFlood(quint16 port, const QStringList& from, int count, int perSecond = 2000,
                int maxReconnects = 60000)
        : port_(port), perTenth_(perSecond / 10), maxReconnects_(maxReconnects) {
        for (int i = 0; i < count; ++i)
            sockets_.push_back({-1, from[i % from.size()].toStdString(), 0});
        for (auto& s : sockets_)
            open(s);
        thread_ = std::thread([this] { run(); });
    }
    ~SilentFlood() {
        stop_ = true;
        thread_.join();
        for (auto& s : sockets_)
            if (s.fd >= 0)
                ::close(s.fd);
    }
    SilentFlood(const SilentFlood&) = delete;
    SilentFlood& operator=(const SilentFlood&) = delete;

    int reconnects() const { return reconnects_; }

private:
    struct Socket {
        int fd;
        std::string from;
        int reads = 0;
    };

    void open(Socket& s) {
        s.reads = 0;
        s.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s.fd < 0)
            return;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, s.from.c_str(), &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port_);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(s.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            (::connect(s.fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0 &&
             errno != EINPROGRESS)) {
            ::close(s.fd);
            s.fd = -1;
        }
    }

    void run() {
        std::vector<pollfd> polled;
        char sink[4096];
        while (!stop_) {
            polled.clear();
            for (const auto& s : sockets_)
                polled.push_back({s.fd, POLLIN, 0});
            if (::poll(polled.data(), polled.size(), 20) < 0)
                continue;
            for (size_t i = 0; i < polled.size(); ++i) {
                Socket& s = sockets_[i];
                if (s.fd < 0) {
                    reconnect(s);
                    continue;
                }
                if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                    continue;
                // The greeting is read and ignored; an end, an error or more words are the
                // server's closing.
                const ssize_t n = ::recv(s.fd, sink, sizeof sink, MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) ||
                    (n > 0 && ++s.reads > 1)) {
                    ::close(s.fd);
                    s.fd = -1;
                    reconnect(s);
                }
            }
        }
    }

    void reconnect(Socket& s) {
        const auto now = std::chrono::steady_clock::now();
        if (now - windowStart_ >= std::chrono::milliseconds(100)) {
            windowStart_ = now;
            inWindow_ = 0;
        }
        if (reconnects_ >= maxReconnects_ || inWindow_ >= perTenth_)
            return;
        ++inWindow_;
        ++reconnects_;
        open(s);
    }

    const quint16 port_;
    const int perTenth_;
    const int maxReconnects_;
    std::chrono::steady_clock::time_point windowStart_;
    int inWindow_ = 0;
    std::vector<Socket> sockets_;
    std::atomic<bool> stop_{false};
    std::atomic<int> reconnects_{0};
    std::thread thread_;
};

} // namespace kvl::test
