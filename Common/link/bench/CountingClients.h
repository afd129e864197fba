#pragma once

// Benchmark support: logged-in clients of a timing-link server, on a thread of their own, that
// count the messages reaching them; and the measure of a broadcast until every client has it.

#include "Common/link/LinkProtocol.h"

#include <benchmark/benchmark.h>

#include <QHostAddress>
#include <QStringList>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <functional>

namespace kvl::bench {

class CountingClients {
public:
    // Connects `count` clients of `kind` to the port and returns once all are logged in.
    CountingClients(int count, const QString& kind, LoginFormat format, quint16 port)
        : count_(count) {
        owner_ = new QObject;
        owner_->moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(owner_, [=, this] {
            for (int i = 0; i < count; ++i)
                open(kind, format, port);
        });
        while (loggedIn_ < count)
            QThread::msleep(1);
    }
    ~CountingClients() {
        QMetaObject::invokeMethod(
            owner_, [this] { delete owner_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    CountingClients(const CountingClients&) = delete;
    CountingClients& operator=(const CountingClients&) = delete;

    int count() const { return count_; }
    qint64 arrived() const { return arrived_; }

private:
    void open(const QString& kind, LoginFormat format, quint16 port) {
        auto* s = new QTcpSocket(owner_);
        QObject::connect(s, &QTcpSocket::connected, s, [s, kind, format] {
            s->write(
                EncodeClientLogin(kind, "-", LoginValue(QDateTime::currentDateTime()), format));
        });
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
            qsizetype n = s->readAll().count(LinkEtx);
            if (!s->property("in").toBool()) { // the first message is the login reply
                s->setProperty("in", true);
                ++loggedIn_;
                --n;
            }
            arrived_ += n;
        });
        s->connectToHost(QHostAddress::LocalHost, port);
    }

    int count_;
    QThread thread_;
    QObject* owner_ = nullptr;
    std::atomic<qint64> arrived_{0};
    std::atomic<int> loggedIn_{0};
};

// Each iteration broadcasts a lap message of about `state.range(0)` bytes (one JSON line) and
// waits until every client has received it.
inline void MeasureBroadcasts(benchmark::State& state, const CountingClients& clients,
                              const std::function<void(const QStringList&)>& broadcast) {
    const QString json =
        QStringLiteral("{\"drivers\":[%1]}").arg(QString(state.range(0), QChar('x')));
    const QStringList lines{"<NEW_LAPJS>", json, "<END_NEW_LAPJS>"};
    qint64 expected = clients.arrived();
    for (auto _ : state) {
        broadcast(lines);
        expected += clients.count();
        while (clients.arrived() < expected)
            QThread::yieldCurrentThread();
    }
    state.SetBytesProcessed(state.iterations() * clients.count() * json.size());
}

} // namespace kvl::bench
