#pragma once
// Fixtures for the decoder tests: an owner that records what the decoders hand over, a
// pseudo-terminal standing in for a serial decoder, and waits that keep events flowing.

#include "Decoders/ComPorts.h"
#include "Decoders/TDatiDecoder.h"

#include "Common/testmain/WaitUntil.h"
#include "Common/util/TickCount.h"
#include "Common/util/WindowMessage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace kvl::decoders::testkit {

using kvl::test::WaitUntil;

// Lets events run for a while (to show that something does NOT arrive).
inline void Settle(int ms = 150) {
    WaitUntil([] { return false; }, ms);
}

struct Received {
    int kind;
    TDatiDecoder rec;
    QStringList lines;
};

// The owner window of the decoders under test: copies every record during the call.
class Recorder {
public:
    Recorder()
        : port([this](const kvl::WindowMessage& m) -> qintptr {
              if (m.code != WM_DECODER_DATA)
                  return 0;
              Received r{static_cast<int>(m.wParam), {}, {}};
              if (r.kind == dkDiscovery)
                  r.lines = *reinterpret_cast<const QStringList*>(m.lParam);
              else if (r.kind == dkFailure)
                  r.lines << *reinterpret_cast<const QString*>(m.lParam);
              else
                  r.rec = *reinterpret_cast<const TDatiDecoder*>(m.lParam);
              got.push_back(r);
              if (onRecord)
                  onRecord(r);
              return 1;
          }) {}

    std::vector<TDatiDecoder> Of(int kind) const {
        std::vector<TDatiDecoder> out;
        for (const auto& r : got)
            if (r.kind == kind)
                out.push_back(r.rec);
        return out;
    }
    size_t Count(int kind) const { return Of(kind).size(); }
    bool WaitFor(int kind, size_t n, int limitMs = 5000) {
        return WaitUntil([&] { return Count(kind) >= n; }, limitMs);
    }

    kvl::MessagePort port;
    std::vector<Received> got;
    std::function<void(const Received&)> onRecord;
};

// A pseudo-terminal pair; the slave is bound to a COM number like a real serial port.
class Pty {
public:
    explicit Pty(int comNumber) {
        termios tio{};
        cfmakeraw(&tio);
        char name[256] = {};
        if (::openpty(&master, &slave, name, &tio, nullptr) != 0)
            return;
        path = QString::fromLocal8Bit(name);
        ComPorts::Bind(comNumber, path);
    }
    ~Pty() {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    bool Ok() const { return master >= 0; }
    void Write(const QByteArray& bytes) const {
        qsizetype off = 0;
        while (off < bytes.size()) {
            const ssize_t n = ::write(master, bytes.constData() + off, bytes.size() - off);
            if (n <= 0)
                return;
            off += n;
        }
    }
    // What the decoder wrote to the device so far.
    QByteArray Read() const {
        QByteArray out;
        const int flags = ::fcntl(master, F_GETFL);
        ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, n);
        }
        ::fcntl(master, F_SETFL, flags);
        return out;
    }

    int master = -1;
    int slave = -1;
    QString path;
};

// PC tick that the test moves forward (watchdogs, race clocks).
class FakeTicks {
public:
    FakeTicks() {
        kvl::SetTickSource([this] { return base_ + offset_.load(); });
    }
    ~FakeTicks() { kvl::SetTickSource({}); }
    void Advance(quint32 ms) { offset_ += ms; }

private:
    quint32 base_ = 1000000;
    std::atomic<quint32> offset_{0};
};

} // namespace kvl::decoders::testkit
