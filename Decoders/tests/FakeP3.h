/*
 * Bytes from a transport enter at OnBytes, are cut into frames and parsed, and each parsed message
 * is stored and then answered according to its type. The base class knows no transport: answers
 * and the test's own messages leave through the send function, which each derived class sets in
 * its constructor. The TCP variant runs on the event loop, the terminal variant on its own thread,
 * so the list of received messages is guarded by a mutex.
 */
#pragma once
// A scripted P3 decoder for the tests: answers the requests of the reader under test and sends
// what the test tells it to, over TCP (127.0.0.1, port 0) or a pseudo-terminal.

#include "Decoders/P3Protocol.h"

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

class FakeP3 {
public:
    uint64_t decoderUs = 1000000000000ull; // what a time answer says
    // When false, time requests are still recorded but get no answer. Atomic because a test may
    // flip it while the terminal thread is answering.
    std::atomic<bool> answerTime{true};
    uint64_t challenge = 0x0123456789ABCDEFull;
    QByteArray afterTimeAnswer; // sent in the same write as a time answer
    std::function<void(const QByteArray&)> send;

    // Every message received, in order.
    std::vector<p3::Message> Received() {
        QMutexLocker l(&mutex_);
        // Returns a copy, so the caller can walk through it while more messages come in.
        return received_;
    }
    size_t CountOf(uint16_t type) {
        size_t n = 0;
        for (const auto& m : Received())
            n += m.type == type;
        return n;
    }

    void OnBytes(const QByteArray& data) {
        std::vector<p3::FrameReader::Item> items;
        // The reader keeps an unfinished frame between calls, so a message may arrive in several
        // pieces. Items without a frame and frames that do not parse are skipped without an
        // answer.
        reader_.Feed(data.constData(), data.size(), items);
        for (const auto& it : items) {
            if (it.frame.isEmpty())
                continue;
            const auto m = p3::ParseFrame(it.frame);
            if (!m)
                continue;
            {
                // The message is stored before it is answered, so a test that has seen the answer
                // also finds the request in Received. The lock ends before Answer so that it is
                // not held during a write.
                QMutexLocker l(&mutex_);
                received_.push_back(*m);
            }
            Answer(*m);
        }
    }

    void Send(const QByteArray& wire) {
        if (send)
            send(wire);
    }
    void SendMessage(uint16_t type, const std::vector<p3::Field>& fields) {
        Send(p3::Frame(type, fields));
    }

    // Only builds the frame, so a test can send it at once or put it in afterTimeAnswer. The
    // number and transponder take 4 bytes, the time in microseconds 8.
    static QByteArray Passing(uint32_t number, uint32_t transponder, uint64_t us) {
        using p3::FromInt;
        return p3::Frame(p3::mtPassing, {{0x01, FromInt(number, 4)},
                                         {0x03, FromInt(transponder, 4)},
                                         {0x04, FromInt(us, 8)},
                                         {0x05, FromInt(99, 2)},
                                         {0x06, FromInt(12, 2)}});
    }
    void SendStatus(int noise) { SendMessage(p3::mtStatus, {{0x01, p3::FromInt(noise, 2)}}); }

private:
    void Answer(const p3::Message& m) {
        using namespace p3;
        switch (m.type) {
        case mtGetTime:
            if (answerTime)
                Send(Frame(mtGetTime, {{0x01, FromInt(decoderUs, 8)}}) + afterTimeAnswer);
            break;
        case mtVersion:
            SendMessage(mtVersion, {{0x01, FromInt(0x42, 2)},
                                    {0x02, "P3 test"},
                                    {0x03, "1.0"},
                                    {0x04, FromInt(1700000000, 4)}});
            break;
        case mtInfo:
            SendMessage(mtInfo, {{0x01, "Finish"}, {0x02, FromInt(5, 1)}, {0x04, FromInt(2, 1)}});
            break;
        case mtAuth:
            // A request without field 0x02 gets the challenge; one that carries the field is
            // recorded and gets no reply.
            if (!m.Has(0x02))
                SendMessage(mtAuth, {{0x01, FromInt(challenge, 8)}});
            break;
        default:
            break;
        }
    }

    QMutex mutex_;
    std::vector<p3::Message> received_;
    p3::FrameReader reader_;
};

// Over TCP, on the main thread (the tests pump its events).
class FakeP3Server : public FakeP3 {
public:
    FakeP3Server() {
        // Port 0 lets the system pick a free port, which Host reads back.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (auto* s = server.nextPendingConnection()) {
                ++connections;
                // The newest connection replaces the one before, and later sends go to it alone.
                // deleteLater puts off the deletion until control is back in the event loop.
                if (socket)
                    socket->deleteLater();
                socket = s;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { OnBytes(s->readAll()); });
            }
        });
        send = [this](const QByteArray& b) {
            if (socket)
                socket->write(b);
        };
    }
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }

    QTcpServer server;
    QTcpSocket* socket = nullptr;
    int connections = 0;
};

// Over a pseudo-terminal master, on a thread of its own.
class FakeP3Pty : public FakeP3 {
public:
    explicit FakeP3Pty(int masterFd) : fd_(masterFd) {
        // Set before the thread starts, because the first bytes read may already need an answer.
        // The odd cast discards the result of write, which some C libraries warn about when
        // ignored.
        send = [this](const QByteArray& b) { (void)!::write(fd_, b.constData(), b.size()); };
        thread_ = std::thread([this] {
            char buf[1024];
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                // The 20 ms limit lets the loop look at stop_ regularly even when nothing arrives.
                if (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
                    const ssize_t n = ::read(fd_, buf, sizeof buf);
                    if (n > 0)
                        OnBytes(QByteArray(buf, n));
                }
            }
        });
    }
    ~FakeP3Pty() {
        // The thread uses members of this object and its base, so it must have ended before any of
        // them is destroyed. The descriptor is left open for its owner.
        stop_ = true;
        thread_.join();
    }

private:
    int fd_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace kvl::decoders::testkit
