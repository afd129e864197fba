/*
 * Incoming bytes are gathered until the terminator, the finished command is recorded, and the
 * answer function is asked for a reply, which goes out through the transport's own Send. The base
 * class holds the command buffer, the record and the current answer; the derived classes only move
 * bytes, over a terminal or a socket. A mutex guards the record and the answer, since the terminal
 * peer works on a thread of its own while the test reads and replaces them.
 */
#pragma once
// Scripted decoders for the family tests: a peer that answers each command the reader under test
// sends (one command ends with `terminator`) and sends whatever the test tells it to, over a
// pseudo-terminal (its own thread) or TCP on 127.0.0.1 (the main thread, pumped by the tests).

#include "DecoderTestKit.h"

#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace kvl::decoders::testkit {

// Statuses that reported a decoder disconnected: of decoder `number`, or of any when 0.
inline size_t Disconnections(const Recorder& owner, int number = 0) {
    size_t n = 0;
    for (const auto& s : owner.Of(dkStatus))
        n += !s.connected && (number == 0 || s.nDeco == number);
    return n;
}

class Peer {
public:
    using Answer = std::function<QByteArray(const QByteArray& command)>;

    explicit Peer(char terminator) : terminator_(terminator) {}
    virtual ~Peer() = default;
    virtual void Send(const QByteArray& bytes) = 0;

    // Replaces the answers (the peer keeps answering on its own thread).
    void SetAnswer(Answer answer) {
        QMutexLocker l(&mutex_);
        answer_ = std::move(answer);
    }
    std::vector<QByteArray> Received() {
        QMutexLocker l(&mutex_);
        return received_;
    }
    // Commands are stored with their terminator, so the one asked for must include it.
    size_t Count(const QByteArray& command) {
        size_t n = 0;
        for (const QByteArray& c : Received())
            n += c == command;
        return n;
    }

protected:
    void OnBytes(const QByteArray& data) {
        for (char c : data) {
            // Works byte by byte because a read may hold several commands or part of one: after
            // "A\nB" the first is answered and "B" waits for its end.
            pending_.append(c);
            if (c != terminator_)
                continue;
            // The answer is copied under the lock and called outside it, so it may itself call
            // Received or SetAnswer; QMutex is not recursive by default and would deadlock. An
            // empty reply means silence.
            Answer answer;
            {
                QMutexLocker l(&mutex_);
                received_.push_back(pending_);
                answer = answer_;
            }
            const QByteArray reply = answer ? answer(pending_) : QByteArray();
            pending_.clear();
            if (!reply.isEmpty())
                Send(reply);
        }
    }

private:
    char terminator_;
    QByteArray pending_;
    QMutex mutex_;
    Answer answer_;
    std::vector<QByteArray> received_;
};

class PtyPeer : public Peer {
public:
    PtyPeer(int masterFd, Answer answer, char terminator = '\n') : Peer(terminator), fd_(masterFd) {
        // The answer is in place before the thread starts, so the first command already meets it.
        SetAnswer(std::move(answer));
        thread_ = std::thread([this] {
            char buf[1024];
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
                    const ssize_t n = ::read(fd_, buf, sizeof buf);
                    if (n > 0)
                        OnBytes(QByteArray(buf, n));
                }
            }
        });
    }
    ~PtyPeer() override {
        // Joined here and not in the base class, because the thread calls the virtual Send, which
        // needs this object whole.
        stop_ = true;
        thread_.join();
    }
    void Send(const QByteArray& bytes) override {
        // write may take only part of the bytes, so the rest is offered again; an error drops what
        // remains.
        qsizetype off = 0;
        while (off < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.constData() + off, bytes.size() - off);
            if (n <= 0)
                return;
            off += n;
        }
    }

private:
    int fd_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Has no thread: connections, commands and answers are handled while the test lets events run, so
// a test that blocks without doing so gets no reply.
class TcpPeer : public Peer {
public:
    explicit TcpPeer(Answer answer, char terminator = '\n') : Peer(terminator) {
        SetAnswer(std::move(answer));
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (auto* s = server.nextPendingConnection()) {
                if (socket)
                    socket->deleteLater();
                socket = s;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { OnBytes(s->readAll()); });
            }
        });
    }
    void Send(const QByteArray& bytes) override {
        // Before the first connection there is nowhere to send to and the bytes are dropped.
        if (socket)
            socket->write(bytes);
    }
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }

    QTcpServer server;
    QTcpSocket* socket = nullptr;
};

} // namespace kvl::decoders::testkit
